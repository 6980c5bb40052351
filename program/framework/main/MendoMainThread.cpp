// The repair job's thread and its callback.
#include "main/MendoMainThread.h"

#include <utility>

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
    // Success is any nonzero engine result; whatever HandleRepairReport still holds back is handed
    // over afterwards, so the window ends on the engine's last values.
    FSuccessful = RepairFile(FSrcFile, FDstFile, &FOptionsStruct) != 0;
    if (FMainForm)
        SendPending();
}

void TMendoMainThread::SendPending()
{
    if (FPendingPercent >= 0)
        SendPercent(static_cast<std::uint8_t>(std::exchange(FPendingPercent, -1)));
    if (FPendingLine.empty())
        return;
    // The pointer points into FPendingLine, so the line is cleared only after Send has returned;
    // the held percentage above goes first.
    FMainForm->GetHFormWnd().Send(KSTRN_REPORT_LOG_LINE, FPendingLine.data());
    FPendingLine.clear();
}

void TMendoMainThread::SendPercent(std::uint8_t percent)
{
    FPercentSentAt = std::chrono::steady_clock::now();
    FMainForm->GetHFormWnd().Send(KSTRN_REPORT_PROGRESS, &percent);
}

bool HandleRepairReport(TMendoMainThread* thread, std::uint32_t code, void* param)
{
    constexpr auto kReportEvery = std::chrono::milliseconds(30);
    if (!thread->FMainForm)
        return code == KSTRN_REPORT_STOP_QUERY && thread->isInterruptionRequested();
    const auto now = std::chrono::steady_clock::now();
    if (code == KSTRN_REPORT_STOP_QUERY) {
        // A stop query hands over what is held: a count line held 30 ms goes with any held
        // percentage; otherwise a held percentage goes alone once 30 ms have passed since the last
        // one sent.
        if (!thread->FPendingLine.empty() && now - thread->FPendingSince >= kReportEvery)
            thread->SendPending();
        else if (thread->FPendingPercent >= 0 && now - thread->FPercentSentAt >= kReportEvery)
            thread->SendPercent(static_cast<std::uint8_t>(std::exchange(thread->FPendingPercent, -1)));
        return thread->isInterruptionRequested();
    }
    if (code == KSTRN_REPORT_PROGRESS) {
        const std::uint8_t percent = *static_cast<const std::uint8_t*>(param);
        // Example: with 10 sent at 0 ms, 11 at 12 ms and 12 at 20 ms are only held, the later
        // replacing the earlier; 13 at 31 ms is sent at once. 100 never waits.
        if (percent < 100 && now - thread->FPercentSentAt < kReportEvery) {
            thread->FPendingPercent = percent;
            return false;
        }
        thread->FPendingPercent = -1;
        thread->SendPercent(percent);
        return false;
    }
    if (code == KSTRN_REPORT_LOG_LINE) {
        const std::u16string_view line(static_cast<const char16_t*>(param));
        // A line that is not the same count line as the held one first pushes out the held one,
        // keeping the order, and restarts its 30 ms; a repeat only replaces the held text.
        if (thread->FPendingLine.empty() || !kestrune::SameCountLine<char16_t>(thread->FPendingLine, line)) {
            thread->SendPending();
            thread->FPendingSince = now;
        }
        thread->FPendingLine.assign(line);
        return false;
    }
    // Every other report comes after the lines before it, in order.
    thread->SendPending();
    thread->FMainForm->GetHFormWnd().Send(code, param);
    return false;
}

std::int32_t KSTRN_CALL RepairCallback(std::uint32_t code, void* param, void* userData)
{
    TMendoMainThread* thread = *static_cast<TMendoMainThread**>(userData);
    return HandleRepairReport(thread, code, param) ? -1 : 0;
}

}  // namespace mendo
