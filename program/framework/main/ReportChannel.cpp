// Spin-then-sleep hand-over of reports.
#include "main/ReportChannel.h"

#include <algorithm>
#include <thread>

namespace mendo {
namespace {

constexpr int kSpinMaxUs = 50;

inline void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until the predicate holds or the spin time is over; true when it holds. The spin time adapts:
// it doubles (up to 50 us) while spins pay off and halves while they do not, so on a busy machine,
// where the other thread is waiting for a core, neither thread burns the time it needs.
template <typename Predicate> bool SpinFor(std::atomic<int>& budgetUs, Predicate holds)
{
    const int budget = budgetUs.load(std::memory_order_relaxed);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(budget);
    for (int i = 0;; ++i) {
        if (holds()) {
            budgetUs.store(std::min(kSpinMaxUs, budget * 2 + 1), std::memory_order_relaxed);
            return true;
        }
        if ((i & 63) == 63 && std::chrono::steady_clock::now() > until) {
            budgetUs.store(budget / 2, std::memory_order_relaxed);
            return false;
        }
        Relax();
    }
}

}  // namespace

void TReportChannel::Send(std::uint32_t code, void* param)
{
    m_code = code;
    m_param = param;
    {
        std::lock_guard lock(m_mutex);
        m_state.store(kPosted, std::memory_order_release);
    }
    m_posted.notify_one();
    const auto handled = [this] { return m_state.load(std::memory_order_acquire) == kHandled; };
    if (!SpinFor(m_sendSpinUs, handled))
        for (int state; (state = m_state.load(std::memory_order_acquire)) != kHandled;)
            m_state.wait(state, std::memory_order_acquire);  // posted, then in handling: sleep through both
    m_state.store(kIdle, std::memory_order_relaxed);
}

void TReportChannel::WaitForReport(std::chrono::microseconds timeout)
{
    // A wake must end the wait: a bare notify would only re-test "posted" and sleep on to the timeout.
    const auto ready = [this] { return m_state.load(std::memory_order_acquire) == kPosted || m_woken.exchange(false); };
    if (SpinFor(m_waitSpinUs, ready))
        return;
    std::unique_lock lock(m_mutex);
    m_posted.wait_for(lock, timeout, ready);
}

void TReportChannel::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_posted.notify_all();
}

}  // namespace mendo
