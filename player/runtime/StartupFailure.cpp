#include "player/runtime/StartupFailure.h"

#include <cstdio>

namespace startupfailure {

namespace {

// Set and called on the main thread only, around a run.
Handler g_handler;

}  // namespace

void setHandler(Handler handler) {
    g_handler = std::move(handler);
}

void report(const StartupFailure& failure) {
    if (g_handler) {
        g_handler(failure);
        return;
    }
    std::fprintf(stderr, "start-up stopped: %s: %s\n", failure.file.c_str(), failure.reason.c_str());
}

}  // namespace startupfailure
