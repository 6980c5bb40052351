// Looking before repairing: what the engine finds in one file and would write, nothing written.
#pragma once

#include <atomic>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AudioVerdict.h"
#include "EngineRun.h"
#include "RepairSettings.h"

namespace kestrune::cli {

struct Inspection {
    std::string source;
    EngineOutcome engine;                 // the engine's dry run: result record, chunk chain, unreadable ranges
    std::vector<std::string> log;         // its log lines: what it looked at and what it decided
    std::optional<AudioVerdict> verdict;  // of the audio in the source, read as the format found says
    std::vector<std::string> errors;      // why it cannot be inspected or repaired

    bool AudioFound() const { return engine.audioWritten; }
    // Where the audio lies and how it is encoded, as a repair would read it.
    AudioSpan Span() const;
};

// Runs the engine's dry run on the source with the run's format options.
Inspection InspectFile(const std::string& source, const RepairSettings& settings, const std::atomic<bool>& stop);

// Inspects every source in turn and prints each; the exit status: 0 when audio was found in all.
int RunInspections(const RepairSettings& settings, const std::atomic<bool>& stop, std::ostream& out);

// Several lines: the source, then one indented line per finding.
std::string InspectText(const Inspection& inspection);
// One JSON object on one line.
std::string InspectJson(const Inspection& inspection);

}  // namespace kestrune::cli
