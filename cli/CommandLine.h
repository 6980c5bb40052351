// Parsing of kestrune-cli's command line.
#pragma once

#include <optional>
#include <ostream>

#include "RepairSettings.h"

namespace kestrune::cli {

inline constexpr int kExitAllRepaired = 0;
inline constexpr int kExitSomeFailed = 1;
inline constexpr int kExitUsage = 2;

// Fills settings from argv; returns an exit status when the run ends here (help, version, a usage error).
std::optional<int> ParseCommandLine(int argc, char** argv, RepairSettings& settings, std::ostream& out, std::ostream& err);

}  // namespace kestrune::cli
