// The stop queries and percentages of the byte scan, for the scan itself and for sources read by their chunks.
#pragma once

#include <cstdint>

namespace kstrn {

class CCommunicator;

// The scan asks whether to stop at least once per this many offsets examined.
inline constexpr std::uint64_t kOffsetsPerStopQuery = 65536;

// Reports, in order, the percentages that single steps from position `from` to each position up to `to`
// would have reported: one binary search per change of percentage, not one report per offset.
void ReportStepPercents(CCommunicator& comm, std::uint64_t from, std::uint64_t to, std::uint64_t length);

// Gives the reports the byte scan gives on its way to chunks found some other way, so that a source read
// through its intact chunk chain reports exactly as the scan would have on finding the same chunks.
class ScanReplay {
public:
    ScanReplay(CCommunicator& comm, std::uint64_t length) : m_comm(comm), m_length(length) {}

    // Passes the offsets from the position up to `to` as the scan passes offsets where nothing is found,
    // asking the stop query where the scan would. False when asked to stop.
    bool PassTo(std::uint64_t to);
    // Steps over a found chunk header as the scan does, reporting the percentage of where it lands.
    void StepOver(std::uint64_t bytes);

private:
    CCommunicator& m_comm;
    std::uint64_t m_length;
    std::uint64_t m_position = 0;
    std::uint64_t m_nextStopQuery = 0;
};

}  // namespace kstrn
