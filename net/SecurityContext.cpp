#include "net/SecurityContext.h"

#include <cstring>

#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "memory/SystemMalloc.h"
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

SecurityContext::~SecurityContext() {
    TXgc::systemFree(m_url);
}

void SecurityContext::setUrl(const char* url) {
    TXgc::systemFree(m_url);
    m_url = nullptr;
    if (url == nullptr)
        return;
    const size_t length = strlen(url);
    m_url = static_cast<char*>(TXgc::systemMalloc(length + 1));
    memcpy(m_url, url, length + 1);
}
