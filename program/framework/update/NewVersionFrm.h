// The offer of a newer version: its release notes and the question whether to upgrade.
#pragma once

#include "update/UpdateDialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace mendo {

// Yes accepts the dialog, No (and Escape) rejects it.
class TNewVersionForm : public TUpdateDialog {
    Q_OBJECT
public:
    // newVerStr: the offered version as the server wrote it; shown with "." between its parts.
    TNewVersionForm(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, const QString& newVerStr);

    // The release notes as plain text; without any, a note says there are none.
    void SetWhatsNew(const QString& text);

private:
    QLabel* labNewVersionPrompt;
    QPlainTextEdit* txtWhatsNew;
    QLabel* labUpgradePrompt;
    QPushButton* btnYes;
    QPushButton* btnNo;
};

}  // namespace mendo
