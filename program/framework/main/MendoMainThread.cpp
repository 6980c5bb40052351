// The repair job's thread and its callback.
#include "main/MendoMainThread.h"

#include "CountLine.h"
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
    if (FMainForm)
        SendPendingLine();
}

void TMendoMainThread::SendPendingLine()
{
    if (FPendingLine.empty())
        return;
    FMainForm->GetHFormWnd().Send(KSTRN_REPORT_LOG_LINE, FPendingLine.data());
    FPendingLine.clear();
}

bool HandleRepairReport(TMendoMainThread* thread, std::uint32_t code, void* param)
{
    constexpr auto kCountEvery = std::chrono::milliseconds(30);
    if (!thread->FMainForm)
        return code == KSTRN_REPORT_STOP_QUERY && thread->isInterruptionRequested();
    if (code == KSTRN_REPORT_STOP_QUERY) {
        if (!thread->FPendingLine.empty() && std::chrono::steady_clock::now() - thread->FPendingSince >= kCountEvery)
            thread->SendPendingLine();
        return thread->isInterruptionRequested();
    }
    if (code == KSTRN_REPORT_LOG_LINE) {
        const std::u16string_view line(static_cast<const char16_t*>(param));
        if (thread->FPendingLine.empty() || !kestrune::SameCountLine<char16_t>(thread->FPendingLine, line)) {
            thread->SendPendingLine();
            thread->FPendingSince = std::chrono::steady_clock::now();
        }
        thread->FPendingLine.assign(line);
        return false;
    }
    // Every other report comes after the lines before it, in order.
    thread->SendPendingLine();
    thread->FMainForm->GetHFormWnd().Send(code, param);
    return false;
}

std::int32_t KSTRN_CALL RepairCallback(std::uint32_t code, void* param, void* userData)
{
    TMendoMainThread* thread = *static_cast<TMendoMainThread**>(userData);
    return HandleRepairReport(thread, code, param) ? -1 : 0;
}

}  // namespace mendo
