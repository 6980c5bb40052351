// The repair job's thread and its callback.
#include "main/MendoMainThread.h"

#include "main/MendoMain.h"

namespace mendo {

TMendoMainThread::TMendoMainThread(TMendoMainForm* mainForm, const QString& srcFile, const QString& dstFile)
    : FMainForm(mainForm), FSrcFile(srcFile), FDstFile(dstFile)
{
    if (FMainForm)
        FMainForm->GetRepairOptionsStruct(FOptionsStruct);
}

void TMendoMainThread::run()
{
    FSuccessful = RepairFile(FSrcFile, FDstFile, &FOptionsStruct) != 0;
}

bool HandleRepairReport(TMendoMainThread* thread, std::uint32_t code, void* param)
{
    if (code == KSTRN_REPORT_STOP_QUERY)
        return thread->isInterruptionRequested();
    if (thread->FMainForm)
        thread->FMainForm->GetHFormWnd().Send(code, param);
    return false;
}

std::int32_t KSTRN_CALL RepairCallback(std::uint32_t code, void* param, void* userData)
{
    TMendoMainThread* thread = *static_cast<TMendoMainThread**>(userData);
    return HandleRepairReport(thread, code, param) ? -1 : 0;
}

}  // namespace mendo
