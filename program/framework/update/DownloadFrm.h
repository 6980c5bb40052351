// The dialog that downloads the installer: the bytes received so far, and Abort.
#pragma once

#include <QUrl>

#include "controls/SkinMessageBox.h"
#include "update/UpdateDialog.h"

class QLabel;
class QPushButton;

namespace mendo {

class TDownloadTransfer;

// Starts the download once it is on screen and closes itself when the download has ended, also
// after an abort. The user cannot close it otherwise; Escape is Abort.
class TDownloadForm : public TUpdateDialog {
    Q_OBJECT
public:
    TDownloadForm(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, const SkinMessageBox* skinMessage,
                  const QUrl& url, const QString& fileName, qint64 maxBytes);
    ~TDownloadForm() override;

    // The file arrived whole.
    bool IsSuccess() const { return FIsSuccess; }
    // Shows the number of bytes received.
    void UpdateProgress(qint64 progress);

    // Escape: the Abort button.
    void reject() override;

protected:
    void AfterShow() override;

private:
    // Asks; on Yes the transfer ends at once and the dialog closes.
    void btnAbortClick();

    QLabel* imgIcon;
    QLabel* labMsg;
    QPushButton* btnAbort;
    const SkinMessageBox* FSkinMessage;
    QUrl FURL;
    bool FIsSuccess = false;
    TDownloadTransfer* FTransfer;
};

}  // namespace mendo
