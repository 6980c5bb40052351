// A signal thread with sigwait: no handler runs on a repair thread, and nothing waits on a stuck one.
#include "StopSignals.h"

#include <csignal>
#include <pthread.h>
#include <thread>

namespace kestrune::cli {

void StopOnSignals(std::atomic<bool>& stop)
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads started from here on inherit the mask; only the signal thread takes these signals.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, &stop] {
        int signal = 0;
        sigwait(&signals, &signal);
        stop.store(true);
        sigwait(&signals, &signal);
        // Ended by the signal itself, so the shell sees how the process ended.
        std::signal(signal, SIG_DFL);
        pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        raise(signal);
    }).detach();
}

}  // namespace kestrune::cli
