#include "net/SecurityContext.h"

#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "net/SandboxDomain.h"

SecurityContext* SecurityContext::create(TXgc::GC* gc, SandboxDomain* domain) {
    return new (gc, kAllocFlags) SecurityContext(domain);
}

SecurityContext* SecurityContext::createApplicationContext(TXgc::GC* gc) {
    return create(gc, SandboxDomain::create(gc, kApplication, nullptr));
}

SecurityContext::SecurityContext(SandboxDomain* domain) {
    m_domain = domain;
}

SecurityContext::SandboxType SecurityContext::getSandboxType() const {
    return m_domain->type();
}

ScriptPlayer* SecurityContext::getScriptPlayer() const {
    return m_content != nullptr ? m_content->getAs<ScriptPlayer>() : nullptr;
}

void SecurityContext::setScriptPlayer(ScriptPlayer* content) {
    m_content = content != nullptr ? TXgc::GCBase::of(this)->getWeakRef(content) : nullptr;
}
