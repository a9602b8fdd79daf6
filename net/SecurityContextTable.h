// SecurityContextTable: every security context and security domain of a
// player. The player embeds it, and as part of the player's root it keeps
// its contexts and domains alive. It holds the application's context, made
// on first use, and the list of the player's domain records; the contexts
// of URLs come with networking.
#pragma once

#include "net/SecurityContext.h"

class CorePlayer;
class CTGlobals;
class SandboxDomain;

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
    // A new domain record of the player, inside `enclosing` (none for a top
    // domain), entered in the table.
    SandboxDomain* newSandboxDomain(TXgc::GC* gc, SecurityContext::SandboxType type,
                                    SandboxDomain* enclosing);
    // The first record of the player's list (the rest through
    // SandboxDomain::nextInTable).
    SandboxDomain* firstSandboxDomain() const { return m_domains; }
    // Every record forgets what script made for it (the script core ends).
    void clearScriptCaches();
    // Forgets every context and domain (the player's stop).
    void reset();

    CorePlayer* owner() const { return m_owner; }
    CTGlobals* globals() const { return m_globals; }

private:
    CorePlayer* m_owner;
    CTGlobals* m_globals;
    SecurityContext* m_applicationContext = nullptr;
    SandboxDomain* m_domains = nullptr;
};
