#include "player/runtime/StartupFailure.h"

#include <cstdio>

namespace startupfailure {

namespace {

// Set and called on the main thread only, around a run.
Handler g_handler;
bool g_reported = false;

}  // namespace

void setHandler(Handler handler) {
    g_handler = std::move(handler);
    g_reported = false;
}

void report(const StartupFailure& failure) {
    if (g_reported)
        return;
    g_reported = true;
    if (g_handler) {
        g_handler(failure);
        return;
    }
    std::fprintf(stderr, "start-up stopped: %s: %s\n", failure.file.c_str(), failure.reason.c_str());
}

}  // namespace startupfailure
