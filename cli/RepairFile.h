// One file of a run, from the checks before the repair to the placed output.
#pragma once

#include <atomic>
#include <string>

#include "Console.h"
#include "FileResult.h"
#include "RepairSettings.h"

namespace kestrune::cli {

// Checks the source and the output, repairs, places the output and reads its header back.
// Nothing is written when a check fails, and the source is never touched.
FileResult RepairFile(const std::string& source, const RepairSettings& settings, Console& console, const std::atomic<bool>& stop);

}  // namespace kestrune::cli
