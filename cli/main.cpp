// kestrune-cli: repairs damaged WAV files from the command line, several at once.
#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "Console.h"
#include "RepairFile.h"

namespace {

std::atomic<bool> g_stop{false};

extern "C" void RequestStop(int)
{
    g_stop.store(true);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace kestrune::cli;
    RepairSettings settings;
    if (const auto exitCode = ParseCommandLine(argc, argv, settings, std::cout, std::cerr))
        return *exitCode;

    // The first Ctrl-C stops the repairs at the engine's next stop query; nothing half-done is placed.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);

    Console console(!settings.quiet);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> allRepaired{true};
    auto worker = [&] {
        for (std::size_t i = next++; i < settings.sources.size(); i = next++) {
            const FileResult result = RepairFile(settings.sources[i], settings, console, g_stop);
            if (!result.repaired)
                allRepaired = false;
            if (settings.json)
                console.Out(JsonLine(result));
            if (!result.repaired)
                console.Err("kestrune-cli: " + FailureLine(result));
            else if (!settings.json && !settings.quiet)
                console.Out(SummaryLine(result));
        }
    };
    const std::size_t threads = std::min<std::size_t>(settings.jobs, settings.sources.size());
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    return allRepaired ? kExitAllRepaired : kExitSomeFailed;
}
