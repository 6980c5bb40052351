// Ctrl-C and termination for kestrune-cli: the first stops the repairs, a second ends the process.
#pragma once

#include <atomic>

namespace kestrune::cli {

// Call before any other thread starts. SIGINT and SIGTERM are then taken by a thread of their own, so they
// arrive even while a read of a dying disk holds every repair thread: the first sets `stop` (the repairs
// end at the engine's next stop query and place nothing half-done), a second ends the process at once.
void StopOnSignals(std::atomic<bool>& stop);

}  // namespace kestrune::cli
