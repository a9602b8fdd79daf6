// SecurityContextTable: every security context of a player. The player
// embeds it, and as part of the player's root it keeps its contexts alive.
// It holds the application's context, made on first use; the contexts of
// URLs come with networking.
#pragma once

class CorePlayer;
class CTGlobals;
class SecurityContext;

namespace TXgc {
class GC;
}

class SecurityContextTable {
public:
    SecurityContextTable(CorePlayer* owner, CTGlobals* globals) : m_owner(owner), m_globals(globals) {}
    SecurityContextTable(const SecurityContextTable&) = delete;
    SecurityContextTable& operator=(const SecurityContextTable&) = delete;

    // The application's context, made in the collector on first use.
    SecurityContext* getApplicationContext(TXgc::GC* gc);
    // Forgets every context (the player's stop).
    void reset();

    CorePlayer* owner() const { return m_owner; }
    CTGlobals* globals() const { return m_globals; }

private:
    CorePlayer* m_owner;
    CTGlobals* m_globals;
    SecurityContext* m_applicationContext = nullptr;
};
