// The main window's start of the automatic update check: after the first showing, never inside a run.
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <utility>

#include "main/MendoMain.h"
#include "update/CheckUpdateFrm.h"

namespace mendo {

void TMendoMainForm::CheckUpdateAfterShow()
{
    if (!chkAutoUpdate->isChecked() || FEndAfterCommandLine || FCloseWhenIdle)
        return;
    // A repair shown before its window's first showing (one named on the command line) comes first.
    if (FInRepair || FInBatchRepair) {
        FUpdateCheckWaiting = true;
        return;
    }
    // A question or error box of the window is open: the check follows once it has closed.
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        connect(modal, &QDialog::finished, this, &TMendoMainForm::CheckUpdateAfterShow,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    TCheckUpdateForm form(this, &bsDialogSkinData, &bsSkinData, &bsSkinMessage);
    form.exec();
    // The desktop's installer replaces the program: it ends once the dialog has gone.
    if (form.InstallerStarted())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void TMendoMainForm::RunEnded()
{
    if (std::exchange(FUpdateCheckWaiting, false))
        QMetaObject::invokeMethod(this, &TMendoMainForm::CheckUpdateAfterShow, Qt::QueuedConnection);
}

}  // namespace mendo
