// One file of a run, from the checks before the repair to the placed output.
#pragma once

#include <atomic>
#include <string>

#include "Console.h"
#include "FileResult.h"
#include "RepairSettings.h"
#include "RunPlan.h"

namespace kestrune::cli {

// Why a source cannot be repaired (or inspected) before the engine is asked, or empty.
std::string SourceProblem(const std::string& source);

// Checks the source and the output, repairs, places the output and reads its header back.
// Nothing is written when a check fails (or the run's plan refused the file), and the source is never touched.
FileResult RepairFile(const PlannedFile& file, const RepairSettings& settings, Console& console, const std::atomic<bool>& stop);

}  // namespace kestrune::cli
