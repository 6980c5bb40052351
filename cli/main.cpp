// kestrune-cli: repairs damaged WAV files from the command line, several at once.
#include <atomic>
#include <iostream>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "InspectFile.h"
#include "RepairFile.h"
#include "RunPlan.h"
#include "StopSignals.h"

namespace {

std::atomic<bool> g_stop{false};

}  // namespace

int main(int argc, char** argv)
{
    using namespace kestrune::cli;
    RepairSettings settings;
    if (const auto exitCode = ParseCommandLine(argc, argv, settings, std::cout, std::cerr))
        return *exitCode;

    // Must come before RunInspections and before the worker pool, since only threads started after
    // the signal mask is set inherit it.
    StopOnSignals(g_stop);
    if (settings.inspect)
        return RunInspections(settings, g_stop, std::cout);
    const std::vector<PlannedFile> plan = PlanRun(settings);

    Console console(!settings.quiet);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> allRepaired{true};
    auto worker = [&] {
        // Each fetch-and-increment of the shared counter hands out one index, so every planned
        // file is taken by exactly one worker; a worker stops once it draws an index past the end.
        for (std::size_t i = next++; i < plan.size(); i = next++) {
            const FileResult result = RepairFile(plan[i], settings, console, g_stop);
            // Only ever changes from true to false, so one failed file anywhere gives
            // kExitSomeFailed.
            if (!result.repaired)
                allRepaired = false;
            if (settings.json)
                console.Out(JsonLine(result));
            if (!result.repaired) {
                console.Err("kestrune-cli: " + FailureLine(result));
            } else if (!settings.json) {
                for (const std::string& warning : WarningLines(result))
                    console.Err("kestrune-cli: warning: " + warning);
                if (!settings.quiet)
                    console.Out(SummaryLine(result));
            }
        }
    };
    // The calling thread is always a worker too, so extra threads start from t = 1: with --jobs 4
    // and 2 sources one extra thread starts; with one source none do.
    const std::size_t threads = std::min<std::size_t>(settings.jobs, settings.sources.size());
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    return allRepaired ? kExitAllRepaired : kExitSomeFailed;
}
