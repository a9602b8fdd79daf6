// DebuggerSettings: where the debugger connection goes, as the player's
// settings store keeps it between runs.
#pragma once

#include <cstdint>
#include <string>

struct DebuggerSettings {
    // The debugger runs on this machine.
    bool debuggerLocalhost = true;
    // The debugger's machine when it is not this one (UTF-8).
    std::string debuggerMachine;
    // Do not ask again where the debugger is.
    bool debuggerDontShow = false;
    // The player waits for the debugger to connect instead of connecting.
    bool debuggerListenForConnection = false;
    int32_t debuggerPort = 0;
};
