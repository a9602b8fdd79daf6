// Runtime: the application runtime around the player, as the platform shell
// and the player see it. The player keeps a link to its runtime host
// (CorePlayer::runtimeHost).
#pragma once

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

protected:
    Runtime() = default;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
};
