// The framework's message dialog: skins, icon, message label, Close button, help key and the layout on showing.
#include "dialogs/MendoMgfm.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "MendoUtils.h"
#include "controls/DialogLook.h"
#include "controls/NamedWidget.h"
#include "text/MendoStrings.h"

namespace mendo {
namespace {

constexpr int kClientWidth = 637;
constexpr int kIconSize = 32;
constexpr int kMessageWidth = 546;
constexpr int kButtonWidth = 132;
constexpr int kButtonHeight = 30;
constexpr int kMessageToButtons = 16;
constexpr int kHeightAllowance = 80;  // the window's margins around the message and the button row

}  // namespace

TMendoMsgForm::TMendoMsgForm(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, const QString& /*message*/)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), imgIcon(MakeNamed<QLabel>("imgIcon", this)),
      labMsg(MakeNamed<QLabel>("labMsg", this)), btnClose(MakeNamed<QPushButton>("btnClose", SCloseCaption, this))
{
    ApplyDialogLook(*this, formSkinData, ctrlSkinData, bsFormSkinData, bsCtrlSkinData);
    setWindowTitle(QStringLiteral("Information"));

    imgIcon->setGeometry(21, 21, kIconSize, kIconSize);
    imgIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(kIconSize, kIconSize));

    labMsg->move(71, 7);
    labMsg->setFixedWidth(kMessageWidth);
    labMsg->setTextFormat(Qt::RichText);
    labMsg->setWordWrap(true);
    connect(labMsg, &QLabel::linkActivated, this, &TMendoMsgForm::labMsgLinkClick);

    btnClose->setGeometry((kClientWidth - kButtonWidth) / 2, 0, kButtonWidth, kButtonHeight);
    connect(btnClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Escape and the window manager reject the dialog; the callers know only Close's result.
    connect(this, &QDialog::rejected, this, [this] { setResult(mrCancel); });

    AddHelpKey(this);
}

void TMendoMsgForm::showEvent(QShowEvent* event)
{
    labMsg->resize(labMsg->width(), labMsg->heightForWidth(labMsg->width()));
    btnClose->move(btnClose->x(), labMsg->y() + labMsg->height() + kMessageToButtons);
    setFixedSize(kClientWidth, labMsg->height() + btnClose->height() + kHeightAllowance);
    QDialog::showEvent(event);
}

void TMendoMsgForm::labMsgLinkClick(const QString& href)
{
    // The texts come from language files anyone can edit: a link may lead to a web page, never to a file, program or script.
    OpenWebAddress(href);
}

}  // namespace mendo
