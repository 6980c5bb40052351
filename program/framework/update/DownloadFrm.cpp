// The installer's download dialog: progress text, the abort question, the transfer it owns.
#include "update/DownloadFrm.h"

#include <QLabel>
#include <QPushButton>

#include "MendoUtils.h"
#include "controls/NamedWidget.h"
#include "text/MendoStrings.h"
#include "update/DownloadTransfer.h"

namespace mendo {

// The transfer has the dialog as its parent and is deleted with it. Its length is required, so an
// answer without a Content-Length fails.
TDownloadForm::TDownloadForm(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData, const SkinMessageBox* skinMessage,
                             const QUrl& url, const QString& fileName, qint64 maxBytes)
    : TUpdateDialog(owner, formSkinData, ctrlSkinData, 534, 142), imgIcon(MakeInformationIcon(26, 18)), labMsg(MakeHtmlLabel("labMsg")),
      btnAbort(MakeNamed<QPushButton>("btnAbort", SAbortCaption, this)), FSkinMessage(skinMessage), FURL(url),
      FTransfer(new TDownloadTransfer(url, fileName, maxBytes, true, this))
{
    setWindowTitle(SDownloadFormTitle);
    labMsg->move(82, 10);
    labMsg->setFixedWidth(420);
    btnAbort->setGeometry(197, 77, 150, 33);
    btnAbort->setDefault(true);
    connect(btnAbort, &QPushButton::clicked, this, &TDownloadForm::btnAbortClick);
    connect(FTransfer, &TDownloadTransfer::Progress, this, &TDownloadForm::UpdateProgress);
    connect(FTransfer, &TDownloadTransfer::Finished, this, [this](bool succeeded) {
        FIsSuccess = succeeded;
        // Every end of the transfer, a cancel included, closes the dialog: Accepted on success,
        // Rejected otherwise.
        done(succeeded ? Accepted : Rejected);
    });
    // Shows zero bytes before any data has arrived.
    UpdateProgress(0);
}

TDownloadForm::~TDownloadForm() = default;

void TDownloadForm::UpdateProgress(qint64 progress)
{
    // The address comes from the server: shown as text, never as markup.
    labMsg->setText(FormatText(SDownloadProgress, {FURL.toString().toHtmlEscaped(), progress}));
    // The width is fixed at 420, so the height is recomputed for the wrapped text.
    labMsg->resize(labMsg->width(), labMsg->heightForWidth(labMsg->width()));
}

void TDownloadForm::AfterShow()
{
    // The transfer starts only once the dialog is on screen.
    FTransfer->Start();
}

void TDownloadForm::reject()
{
    btnAbortClick();
}

void TDownloadForm::btnAbortClick()
{
    // Once the transfer has ended, Abort and Escape do nothing and no question is asked.
    if (FTransfer->IsFinished())
        return;
    if (FSkinMessage->MessageDlg(SAbortDownloadPrompt, SkinMessageBox::Kind::Information, SkinMessageBox::Yes | SkinMessageBox::No) !=
        SkinMessageBox::Answer::Yes)
        return;
    // Cancel finishes the transfer as failed, and its Finished signal closes the dialog as
    // rejected.
    FTransfer->Cancel();
}

}  // namespace mendo
