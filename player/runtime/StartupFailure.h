// Why the application's start stopped: the file at fault (a native path)
// and the reason, in words for the user. The start reports it once, where
// it stops; what follows is the embedder's: the runner prints it and ends
// the run with a failure. With no handler set the report goes to standard
// error.
#pragma once

#include <functional>
#include <string>

struct StartupFailure {
    std::string file;
    std::string reason;
};

namespace startupfailure {

using Handler = std::function<void(const StartupFailure&)>;

// Replaces the handler (an empty one: standard error).
void setHandler(Handler handler);

// Reports the failure, unless one was reported since the handler was set:
// the first report says the most, what follows it only echoes it.
void report(const StartupFailure& failure);

}  // namespace startupfailure
