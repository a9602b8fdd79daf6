// QORRuntimeHooks: the runtime host's answers to the script core (see
// player/script/RuntimeHooks.h). Every hook that runs script does it inside
// a script try block and answers null when a script error ends it.
#pragma once

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "player/script/RuntimeHooks.h"

namespace Nerith {
class RegExpObject;
}

namespace PlayerScript {
class PlayerAvmCore;
class PlayerToplevel;
}  // namespace PlayerScript

class QORRuntimeHooks final : public PlayerScript::RuntimeHooks {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize;

    // Hooks of `core` whose errors are made on `toplevel` (the runtime's).
    static QORRuntimeHooks* create(PlayerScript::PlayerAvmCore* core, PlayerScript::PlayerToplevel* toplevel);

    Nerith::Exception* checkPermission(Nerith::String* permission, Nerith::String* callingDomain) override;
    Nerith::String* applicationId() override;
    Nerith::String* applicationIdentity() override;
    Nerith::String* urlToNativePath(Nerith::String* url) override;
    Nerith::String* resolveAppUrl(Nerith::String* relative, Nerith::String* base) override;
    Nerith::String* applicationStorageRoot() override;
    Nerith::String* runtimeStorageDirectory() override;
    void setTrustApplicationDomain(bool trust) override { m_trustApplicationDomain = trust; }
    uint32_t getFlags() override { return m_trustApplicationDomain ? 1u : 0u; }
    // From the runtime bundle's interface-text file (UITextReader): null
    // for a key it does not hold.
    Nerith::String* interfaceText(Nerith::String* key) override;

private:
    QORRuntimeHooks(PlayerScript::PlayerAvmCore* core, PlayerScript::PlayerToplevel* toplevel)
        : m_core(core), m_toplevel(toplevel) {}

    // The permissions of the "application" domain.
    static bool isApplicationPermission(const Nerith::String* permission);
    // The URL begins with "app:/" or "app-storage:/", in any letter case
    // (a regular expression made on first use).
    bool isApplicationUrl(Nerith::String* url);

    PlayerScript::PlayerAvmCore* const m_core;
    TXgc::GCMember<PlayerScript::PlayerToplevel> m_toplevel;
    // Counted: a script object that only a plain member referred to would
    // be reaped at its zero count.
    TXgc::RCMember<Nerith::RegExpObject> m_applicationUrlPattern;
    bool m_trustApplicationDomain = false;
};
