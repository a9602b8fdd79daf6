// Runtime: the application runtime around the player, as the platform shell
// and the player see it. The player keeps a link to its runtime host
// (CorePlayer::runtimeHost).
#pragma once

#include <cstdint>

class Runtime {
public:
    virtual ~Runtime() = default;

    // At launch: makes the platform globals and the player and sets the
    // player up as an application. Paths are NUL-terminated UTF-16; the
    // debugger host may be null.
    virtual void start(const char16_t* applicationFolder, const char16_t* contentPath, bool debuggerMode,
                       bool debugBuiltIn, const char16_t* debuggerHost) = 0;
    // Inside the set-up's script try block: the embedder's own core
    // settings.
    virtual void configureCore(bool debuggerMode, bool debugBuiltIn) = 0;
    // The application ends with the code: the shell's delegate takes it and
    // leaves its system-initiated exit sequence; the process ends later, in
    // its termination handler. Both entries do the same.
    virtual void exit(int32_t code) = 0;
    virtual void exitAlt(int32_t code) = 0;
    virtual void setExitCode(int32_t code) = 0;
    // Script kept the application: the delegate leaves its system-initiated
    // exit sequence without an exit code.
    virtual void cancelSystemExit() = 0;

protected:
    Runtime() = default;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
};
