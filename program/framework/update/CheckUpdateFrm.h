// The please-wait dialog that runs the update check once it is on screen and closes by itself at the end.
#pragma once

#include <memory>

#include "controls/SkinMessageBox.h"
#include "update/UpdateDialog.h"

class QLabel;
class QPushButton;

namespace mendo {

class TWebUpdate;

// Close (and Escape) ends the check at once and silently.
class TCheckUpdateForm : public TUpdateDialog {
    Q_OBJECT
public:
    TCheckUpdateForm(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, const SkinMessageBox* skinMessage);
    ~TCheckUpdateForm() override;

    // The user installs the new version: the program is to end once this dialog has closed.
    bool InstallerStarted() const;

    // Close, Escape: the check ends at once, silently.
    void reject() override;

protected:
    void AfterShow() override;

private:
    QLabel* imgIcon;
    QLabel* labMsg;
    QPushButton* btnClose;
    std::unique_ptr<TWebUpdate> FWebUpdate;
};

}  // namespace mendo
