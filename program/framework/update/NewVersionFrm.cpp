// The release-notes dialog of the update check.
#include "update/NewVersionFrm.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "MendoUtils.h"
#include "controls/NamedWidget.h"
#include "text/MendoStrings.h"
#include "update/Version.h"

namespace mendo {

// The dialog's client area is 693 by 525 and every widget sits at fixed coordinates inside it, so
// moving or resizing one widget may mean moving the others. The two prompts come from
// MakeHtmlLabel, so they render rich text.
TNewVersionForm::TNewVersionForm(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, const QString& newVerStr)
    : TUpdateDialog(owner, formSkinData, ctrlSkinData, 693, 525), labNewVersionPrompt(MakeHtmlLabel("labNewVersionPrompt")),
      txtWhatsNew(MakeNamed<QPlainTextEdit>("txtWhatsNew", this)), labUpgradePrompt(MakeHtmlLabel("labUpgradePrompt")),
      btnYes(MakeNamed<QPushButton>("btnYes", SYesCaption, this)), btnNo(MakeNamed<QPushButton>("btnNo", SNoCaption, this))
{
    setWindowTitle(SNewVersionFormTitle);
    labNewVersionPrompt->setGeometry(20, 12, 645, 30);
    labNewVersionPrompt->setText(FormatText(SNewVersionAvailablePrompt, {DisplayVersion(newVerStr).toHtmlEscaped()}));

    txtWhatsNew->setGeometry(20, 47, 645, 330);
    txtWhatsNew->setReadOnly(true);
    txtWhatsNew->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtWhatsNew->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtWhatsNew->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text colour is set to black on the control's own palette, whatever palette the skins
    // give the dialog.
    QPalette black = txtWhatsNew->palette();
    black.setColor(QPalette::Text, Qt::black);
    txtWhatsNew->setPalette(black);

    // Two sunken horizontal lines three pixels apart form a double separator between the release
    // notes and the upgrade question.
    for (const int y : {400, 403}) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        line->setGeometry(20, y, 645, 2);
    }

    labUpgradePrompt->setGeometry(20, 421, 645, 30);
    labUpgradePrompt->setText(SUpgradePrompt);

    btnYes->setGeometry(118, 461, 150, 33);
    btnYes->setDefault(true);
    btnNo->setGeometry(420, 461, 150, 33);
    connect(btnYes, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
}

void TNewVersionForm::SetWhatsNew(const QString& text)
{
    // A text of only blanks counts as none. Any other text is shown untrimmed, as plain text, so
    // no markup in it is interpreted.
    txtWhatsNew->setPlainText(text.trimmed().isEmpty() ? SNoWhatsNewInfoAvailable : text);
}

}  // namespace mendo
