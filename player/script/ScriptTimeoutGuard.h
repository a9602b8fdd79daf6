// ScriptTimeoutGuard: one deadline for a stretch of player work that runs
// script more than once (the queued-actions pass, the pending script
// initializers). It arms the core's time-out unless something armed it
// already, and disarms it on leaving when it armed it.
#pragma once

#include "player/script/PlayerAvmCore.h"

namespace PlayerScript {

class ScriptTimeoutGuard {
public:
    // Without a core the guard does nothing.
    explicit ScriptTimeoutGuard(PlayerAvmCore* core)
        : m_core(core), m_armed(core != nullptr && core->armScriptTimeout()) {}
    ~ScriptTimeoutGuard() {
        if (m_armed)
            m_core->disarmScriptTimeout();
    }
    ScriptTimeoutGuard(const ScriptTimeoutGuard&) = delete;
    ScriptTimeoutGuard& operator=(const ScriptTimeoutGuard&) = delete;

private:
    PlayerAvmCore* const m_core;
    const bool m_armed;
};

}  // namespace PlayerScript
