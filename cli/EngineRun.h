// One repair through the engine's exported entry, with the reports gathered for the command line.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "RepairSettings.h"
#include "kstrn.h"

namespace kestrune::cli {

class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    virtual void OnProgress(int percent) = 0;
    // Log lines come after every 4096 bytes copied; they are passed on only when wanted.
    virtual bool WantsLogLines() const = 0;
    virtual void OnLogLine(const std::string& line) = 0;
};

struct EngineOutcome {
    bool audioWritten = false;        // the engine's result
    std::string temporaryOutput;      // the engine's KSTRN<n>.WAV, empty when none was reported
    std::uint64_t bytesWritten = 0;   // audio bytes, header not counted
    std::vector<std::string> errors;  // the engine's texts for the user
    std::uint32_t formatSource = 0;   // KSTRN_FORMAT_*: how the engine found the format it wrote
    TRepairResult found{};            // all the engine tells of what it found
    // Of an inspection only: the chunk chain from byte 12 and the ranges that could not be read (offset, length).
    std::vector<TChunkReport> chunks;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> unreadable;
};

// The name a script reads for how the format was found (KSTRN_FORMAT_*): "chunk", "record", "sample",
// "defaults", "w64" or "audio"; empty when the engine did not say.
std::string FormatSourceName(std::uint32_t source);

// Runs the engine on one source bound for destination; `stop` ends the repair at the engine's next stop query.
EngineOutcome RunEngine(const std::string& source, const std::string& destination, const RepairSettings& settings, EngineObserver& observer,
                        const std::atomic<bool>& stop);

}  // namespace kestrune::cli
