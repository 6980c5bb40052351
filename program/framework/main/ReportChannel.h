// The hand-over of engine reports from the repair job's thread to the window's thread, one at a time.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace mendo {

// Stands for the window that receives the engine's reports: Send on the job thread returns only once
// the window's thread has handled the report, so every pointer in it stays valid while it is handled.
// Both sides spin briefly before they sleep: a repair sends a log line for every 4096 bytes, and a
// hand-over through the event queue (tens of microseconds each) would cost more than the repair.
class TReportChannel {
public:
    // Job thread: delivers one report and waits until it has been handled.
    void Send(std::uint32_t code, void* param);

    // Window thread: handles the report that waits, if any; true when one was handled. The report
    // is taken before it is handled, so a wait nested in the handler never handles it twice, and it
    // counts as handled even when the handler throws, so the job thread never waits for ever.
    template <typename Handler> bool HandlePending(Handler&& handle)
    {
        int posted = kPosted;
        if (!m_state.compare_exchange_strong(posted, kHandling, std::memory_order_acquire))
            return false;
        const struct Release {
            TReportChannel& channel;
            ~Release()
            {
                channel.m_state.store(kHandled, std::memory_order_release);
                channel.m_state.notify_one();
            }
        } release{*this};
        handle(m_code, m_param);
        return true;
    }

    // Window thread: returns when a report waits, or after the timeout.
    void WaitForReport(std::chrono::microseconds timeout);
    // Window thread: wakes a WaitForReport early (the job has ended).
    void Wake();

private:
    static constexpr int kIdle = 0;
    static constexpr int kPosted = 1;
    static constexpr int kHandling = 2;
    static constexpr int kHandled = 3;

    std::atomic<int> m_state{kIdle};
    std::atomic<bool> m_woken{false};
    std::atomic<int> m_sendSpinUs{50};  // how long each side spins before it sleeps, adapted as it goes
    std::atomic<int> m_waitSpinUs{50};  // a Wake not yet taken by a wait: one before the wait counts too
    std::uint32_t m_code = 0;
    void* m_param = nullptr;
    std::mutex m_mutex;  // only for the window thread's sleep
    std::condition_variable m_posted;
};

}  // namespace mendo
