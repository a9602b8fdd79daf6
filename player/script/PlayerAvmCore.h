// PlayerAvmCore: the player's script VM core, one per player. It loads the
// player class library next to the core library, gives each security
// domain of loaded content its toplevel, and answers the VM's questions
// about the embedding player.
//
// Like every core it is made with `new` and is a collector root over its
// own extent.
#pragma once

#include <cstdint>

#include "vm/core/AvmCore.h"

class CorePlayer;

namespace Nerith {
class PoolObject;
class Domain;
}  // namespace Nerith

namespace PlayerScript {

class PlayerToplevel;

class PlayerAvmCore : public Nerith::AvmCore {
public:
    // Loads the core library and the player class library.
    // `debuggingAllowed`: a debugger object is made for the core.
    PlayerAvmCore(CorePlayer* player, bool debuggingAllowed);
    ~PlayerAvmCore() override;

    CorePlayer* player() const { return m_player; }
    bool isDebuggingAllowed() const { return m_debuggingAllowed; }

    // The player class library as this core parsed it, and its domain
    // (over the core library's).
    Nerith::PoolObject* playerLibraryPool() const { return m_playerLibraryPool; }
    Nerith::Domain* playerLibraryDomain() const { return m_playerLibraryDomain; }

    // ---- Uncaught-error listeners ----
    // How many "uncaughtError" listeners are registered anywhere: while
    // none is, no uncaught-error event is built.
    void incrementUncaughtErrorListeners() { m_uncaughtErrorListeners++; }
    void decrementUncaughtErrorListeners() { m_uncaughtErrorListeners--; }
    bool hasUncaughtErrorListeners() const { return m_uncaughtErrorListeners > 0; }

    // ---- Operations of the VM core ----
    Nerith::Toplevel* createToplevel(Nerith::PoolEnv* env) override;
    int32_t defaultApiVersion() override;
    void interrupt(Nerith::MethodEnv* env, Nerith::InterruptKind kind) override;
    void stackOverflow(Nerith::MethodEnv* env) override;

private:
    void initPlayerLibrary();

    CorePlayer* const m_player;
    const bool m_debuggingAllowed;
    Nerith::PoolObject* m_playerLibraryPool = nullptr;
    Nerith::Domain* m_playerLibraryDomain = nullptr;
    int32_t m_uncaughtErrorListeners = 0;
};

}  // namespace PlayerScript
