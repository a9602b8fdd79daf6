#include "legacy/ScopeLink.h"

#include "legacy/LegacyHost.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "memory/GC.h"

ScopeLink::ScopeLink(ScriptObject* object, ScopeLink* next, int32_t value1, int32_t value2)
    : m_value1(value1), m_value2(value2) {
    m_handle = object->getScriptObjectHandle();
    m_next = next;
    if (value2 == 0)
        m_object = object;
}

int ScopeLink::length() const {
    int links = 0;
    for (const ScopeLink* link = this; link != nullptr; link = link->m_next)
        links++;
    return links;
}

ScriptThread* ScopeLink::findTimeline() const {
    LegacyHost* host = hostOf(this);
    for (const ScopeLink* link = this; link != nullptr; link = link->m_next) {
        ScriptObject* object = link->m_handle.get() != nullptr ? link->m_handle->getScriptObject() : nullptr;
        ScriptThread* timeline = object != nullptr ? object->getScriptThread() : nullptr;
        if (timeline != nullptr && !host->isGlobalContent(timeline))
            return timeline;
    }
    return nullptr;
}

ScopeLink* ScriptObject::newScopeLink(ScopeLink* next, int32_t value1, int32_t value2) {
    if (next != nullptr && next->length() >= ScopeLink::kMaxLinks)
        return next;
    return new (TXgc::GCBase::gcOf(this)) ScopeLink(this, next, value1, value2);
}
