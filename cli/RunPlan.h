// The whole run checked before any repair starts: each source's output, and the outputs that would clash.
#pragma once

#include <string>
#include <vector>

#include "RepairSettings.h"

namespace kestrune::cli {

struct PlannedFile {
    std::string source;
    std::string output;
    std::string problem;  // why this file is refused before anything runs; empty when it may go ahead
};

// An output that is also a source of the run, or the output of two sources, is refused for every
// file involved, even with --overwrite: one repair would destroy another's source or result.
std::vector<PlannedFile> PlanRun(const RepairSettings& settings);

}  // namespace kestrune::cli
