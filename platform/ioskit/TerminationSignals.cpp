#include "platform/ioskit/TerminationSignals.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <atomic>
#include <cstddef>

namespace ioskit {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// Set from the handler: only a lock-free atomic may be.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

struct sigaction g_previous[std::size(kSignals)];

void noteTermination(int) {
    g_requested.store(true, std::memory_order_relaxed);
}

}  // namespace

TerminationSignals::TerminationSignals() {
    // SDL would otherwise take these signals whenever it starts a subsystem
    // and finds no handler (as after the first one here), and turn them into
    // quit events that only a window's event pump ever reads: a headless
    // run, or one whose main thread is busy, would never end.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    g_requested.store(false, std::memory_order_relaxed);
    struct sigaction action = {};
    action.sa_handler = &noteTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < std::size(kSignals); i++)
        sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationSignals::~TerminationSignals() {
    for (size_t i = 0; i < std::size(kSignals); i++)
        sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool TerminationSignals::requested() {
    return g_requested.load(std::memory_order_relaxed);
}

}  // namespace ioskit
