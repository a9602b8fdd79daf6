// PlayerCodeContext: on whose behalf player content code runs: besides the
// VM's domain environment and compatibility flags, the content (movie) the
// code came with, its security context and the player's compatibility
// flags. Every block of content code runs in one, and player code pushes
// one around work it does for a content.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "player/script/PlayerCompatibilityFlags.h"
#include "vm/core/CodeContext.h"

class ScriptPlayer;
class SecurityContext;

namespace PlayerScript {

class PlayerAvmCore;

class PlayerCodeContext final : public Nerith::CodeContext {
public:
    static constexpr uint32_t kKind = kEmbedderKind;

    // A context for code of `content` (none for code of no content) at
    // compatibility level `level`, in `securityContext`, seeing the names
    // of the player's API version.
    static PlayerCodeContext* create(PlayerAvmCore* core, Nerith::DomainEnv* domainEnv, int32_t level,
                                     ScriptPlayer* content, SecurityContext* securityContext);
    // The context as a player context; null for any other kind.
    static PlayerCodeContext* from(Nerith::CodeContext* context) {
        return context != nullptr && context->kind() == kKind ? static_cast<PlayerCodeContext*>(context)
                                                              : nullptr;
    }

    ScriptPlayer* content() const { return m_content; }
    SecurityContext* securityContext() const { return m_securityContext; }
    PlayerCompatibilityFlags playerFlags() const { return m_playerFlags; }

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

private:
    PlayerCodeContext(Nerith::DomainEnv* domainEnv, uint32_t vmFlags, int32_t apiVersion,
                      PlayerCompatibilityFlags playerFlags, ScriptPlayer* content,
                      SecurityContext* securityContext);

    const PlayerCompatibilityFlags m_playerFlags;
    TXgc::GCMember<ScriptPlayer> m_content;
    TXgc::GCMember<SecurityContext> m_securityContext;
};

}  // namespace PlayerScript
