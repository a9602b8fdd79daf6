#include "player/script/PlayerCodeContext.h"

#include "memory/GCBase.h"
#include "player/script/PlayerAvmCore.h"

namespace PlayerScript {

PlayerCodeContext* PlayerCodeContext::create(PlayerAvmCore* core, Nerith::DomainEnv* domainEnv, int32_t level,
                                             ScriptPlayer* content, SecurityContext* securityContext) {
    return new (core->gc(), kAllocFlags)
        PlayerCodeContext(domainEnv, core->createCompatibilityFlags(level), core->defaultApiVersion(),
                          PlayerCompatibilityFlags::forLevel(level), content, securityContext);
}

PlayerCodeContext::PlayerCodeContext(Nerith::DomainEnv* domainEnv, uint32_t vmFlags, int32_t apiVersion,
                                     PlayerCompatibilityFlags playerFlags, ScriptPlayer* content,
                                     SecurityContext* securityContext)
    : CodeContext(domainEnv, vmFlags, apiVersion, kKind), m_playerFlags(playerFlags) {
    m_content = content;
    m_securityContext = securityContext;
}

bool PlayerCodeContext::traceExact(TXgc::GCBase* gc, size_t cursor) {
    CodeContext::traceExact(gc, cursor);
    gc->markReachable(m_content.get());
    gc->markReachable(m_securityContext.get());
    return false;
}

}  // namespace PlayerScript
