// The please-wait dialog of the update check.
#include "update/CheckUpdateFrm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include "controls/NamedWidget.h"
#include "text/MendoStrings.h"
#include "update/WebUpdate.h"

namespace mendo {

// The fixed size is 369 by 131. The update checker gets the addresses of the dialog's own skin
// data, so it has to die with the dialog, which the unique_ptr ensures.
TCheckUpdateForm::TCheckUpdateForm(QWidget* owner, const SkinData* formSkinData, const SkinData* ctrlSkinData,
                                   const SkinMessageBox* skinMessage)
    : TUpdateDialog(owner, formSkinData, ctrlSkinData, 369, 131), imgIcon(MakeInformationIcon(20, 20)), labMsg(MakeHtmlLabel("labMsg")),
      btnClose(MakeNamed<QPushButton>("btnClose", SCloseCaption, this)),
      FWebUpdate(std::make_unique<TWebUpdate>(this, &bsFormSkinData, &bsCtrlSkinData, skinMessage))
{
    setWindowTitle(SCheckUpdateFormTitle);
    labMsg->setGeometry(66, 20, 285, 48);
    labMsg->setText(SCheckUpdatePrompt);
    // Centred: (369 - 114) / 2 = 127.
    btnClose->setGeometry((369 - 114) / 2, 82, 114, 33);
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &TCheckUpdateForm::reject);
}

TCheckUpdateForm::~TCheckUpdateForm() = default;

bool TCheckUpdateForm::InstallerStarted() const
{
    return FWebUpdate->InstallerStarted();
}

void TCheckUpdateForm::AfterShow()
{
    // Painted in full before the check holds the thread.
    QCoreApplication::processEvents();
    // The check runs to its end on this thread, and then the dialog closes as accepted.
    FWebUpdate->CheckUpdate();
    accept();
}

void TCheckUpdateForm::reject()
{
    // The check is cancelled before the dialog closes, so it ends silently.
    FWebUpdate->Cancel();
    QDialog::reject();
}

}  // namespace mendo
