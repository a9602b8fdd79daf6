// TerminationSignals: while one is alive, SIGTERM and SIGINT ask the run to
// end instead of killing the process. The run loop's owner sees the request
// on its next turn and ends the run the way closing the window does, so the
// runtime is torn down as on any other end. The handler is then gone: a
// second signal ends the process at once, for a run that can no longer take
// a turn. One lives at a time.
#pragma once

namespace ioskit {

class TerminationSignals {
public:
    // Installs the handlers; a request left by an earlier one is forgotten.
    TerminationSignals();
    // Puts back the handlers found.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // A signal asked the run to end.
    static bool requested();
};

}  // namespace ioskit
