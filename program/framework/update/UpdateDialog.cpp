// The common frame of the update's dialogs.
#include "update/UpdateDialog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStyle>

#include "MendoUtils.h"
#include "controls/DialogLook.h"
#include "controls/NamedWidget.h"
#include "main/MendoMain.h"

namespace mendo {
namespace {

constexpr int kIconSize = 32;

}  // namespace

// CustomizeWindowHint with only WindowTitleHint keeps the caption but shows none of the
// caption-bar buttons.
TUpdateDialog::TUpdateDialog(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, int clientWidth, int clientHeight)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    ApplyDialogLook(*this, formSkinData, ctrlSkinData, bsFormSkinData, bsCtrlSkinData);
    // A fixed size, so the client area the subclasses lay out by coordinates cannot be resized.
    setFixedSize(clientWidth, clientHeight);

    AddHelpKey(this);
}

void TUpdateDialog::showEvent(QShowEvent* event)
{
    // The base handler runs first, so the dialog is shown before the event is posted.
    QDialog::showEvent(event);
    // Later showings, after a hide, post nothing, so AfterShow runs at most once per dialog.
    if (FShown)
        return;
    FShown = true;
    // The event is posted rather than AfterShow called here, so the event loop can paint the
    // dialog before AfterShow runs; customEvent receives it.
    QCoreApplication::postEvent(this, new QEvent(TMendoMainForm::kAfterShowEvent));
}

void TUpdateDialog::customEvent(QEvent* event)
{
    if (event->type() == TMendoMainForm::kAfterShowEvent)
        AfterShow();
}

QLabel* TUpdateDialog::MakeHtmlLabel(const char* name)
{
    auto* label = MakeNamed<QLabel>(name, this);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Every activated link goes to OpenWebAddress, whatever its text.
    connect(label, &QLabel::linkActivated, this, [](const QString& href) { OpenWebAddress(href); });
    return label;
}

QLabel* TUpdateDialog::MakeInformationIcon(int x, int y)
{
    auto* icon = MakeNamed<QLabel>("imgIcon", this);
    icon->setGeometry(x, y, kIconSize, kIconSize);
    // The icon comes from the current style, scaled to 32 by 32.
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(kIconSize, kIconSize));
    return icon;
}

}  // namespace mendo
