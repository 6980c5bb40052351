// Percentages of the scan's walk and the replay of its reports.
#include "ScanProgress.h"

#include <algorithm>

#include "CCommunicator.h"

namespace kstrn {

// Relies on PercentOf never falling as the position grows, which the binary search below needs.
void ReportStepPercents(CCommunicator& comm, std::uint64_t from, std::uint64_t to, std::uint64_t length)
{
    if (length == 0)
        return;
    // Position from was reported by the step that reached it; when from equals to, nothing is
    // reported.
    std::uint64_t x = from + 1;
    while (x <= to) {
        const std::uint64_t percent = PercentOf(x, length);
        comm.ReportPercent(static_cast<std::uint8_t>(percent));
        // Every position up to to shares this percentage, so no later one can differ.
        if (PercentOf(to, length) == percent)
            break;
        std::uint64_t lo = x + 1, hi = to;  // find the first position with a higher percentage
        while (lo < hi) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            if (PercentOf(mid, length) > percent)
                hi = mid;
            else
                lo = mid + 1;
        }
        x = lo;
    }
}

// m_nextStopQuery starts at 0, so the first call queries at once; from 0 to 100000 it queries at 0
// and at 65536 and reports the percentages on the way to each.
bool ScanReplay::PassTo(std::uint64_t to)
{
    for (;;) {
        if (m_position >= m_nextStopQuery) {
            if (m_comm.QueryStop())
                return false;
            m_nextStopQuery = m_position + kOffsetsPerStopQuery;
        }
        if (m_position >= to)
            return true;
        const std::uint64_t next = std::min(to, m_nextStopQuery);
        ReportStepPercents(m_comm, m_position, next, m_length);
        m_position = next;
    }
}

void ScanReplay::StepOver(std::uint64_t bytes)
{
    m_position += bytes;
    if (m_length != 0)
        m_comm.ReportPercent(static_cast<std::uint8_t>(PercentOf(m_position, m_length)));
}

}  // namespace kstrn
