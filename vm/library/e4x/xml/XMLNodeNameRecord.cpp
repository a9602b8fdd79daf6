#include "vm/library/e4x/xml/XMLNodeNameRecord.h"

#include "memory/GCBase.h"
#include "vm/names/Namespace.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

namespace Nerith {

XMLNodeNameRecord* XMLNodeNameRecord::create(TXgc::GC* gc, String* name, Namespace* ns,
                                             ScriptInstance* notification) {
    return new (gc, kAllocFlags) XMLNodeNameRecord(name, ns, notification);
}

XMLNodeNameRecord::XMLNodeNameRecord(String* name, Namespace* ns, ScriptInstance* notification)
    : m_name(nullptr), m_namespace(nullptr), m_notification(nullptr) {
    setName(name);
    setNamespace(ns);
    setNotification(notification);
}

XMLNodeNameRecord::~XMLNodeNameRecord() {
    TXgc::GCBase::clearRCField(&m_notification);
    TXgc::GCBase::clearRCField(&m_namespace);
    TXgc::GCBase::clearRCField(&m_name);
}

void XMLNodeNameRecord::setName(String* name) {
    TXgc::GCBase::of(this)->writeBarrierRC(this, &m_name, name);
}

void XMLNodeNameRecord::setNamespace(Namespace* ns) {
    TXgc::GCBase::of(this)->writeBarrierRC(this, &m_namespace, ns);
}

void XMLNodeNameRecord::setNotification(ScriptInstance* function) {
    TXgc::GCBase::of(this)->writeBarrierRC(this, &m_notification, function);
}

uint64_t XMLNodeNameRecord::memorySize() const {
    uint64_t size = TXgc::GCBase::itemSize(this);
    if (m_name != nullptr)
        size += m_name->memorySize();
    if (m_namespace != nullptr)
        size += m_namespace->sizeInBytes();
    if (m_notification != nullptr)
        size += m_notification->memorySize();
    return size;
}

bool XMLNodeNameRecord::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_name);
    gc->markReachable(m_notification);
    gc->markReachable(m_namespace);
    return false;
}

}  // namespace Nerith
