#include "vm/names/Multiname.h"

#include "memory/GCBase.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"

namespace Nerith {

using TXgc::GCBase;

Multiname::Multiname(Namespace* ns, String* name)
    : m_name(name), m_namespaceOrSet(reinterpret_cast<uintptr_t>(ns)), m_flags(kQName) {}

Multiname::Multiname(NamespaceSet* set, String* name)
    : m_name(name), m_namespaceOrSet(reinterpret_cast<uintptr_t>(set)), m_flags(kNsset) {}

Namespace* Multiname::firstNamespace(uint32_t i) const {
    if (!isNsset())
        return ns();
    const NamespaceSet* set = namespaceSet();
    return set != nullptr && i < set->count() ? set->namespaceAt(i) : nullptr;
}

uint32_t Multiname::namespaceCount() const {
    if (isNsset())
        return m_namespaceOrSet != 0 ? namespaceSet()->count() : 0;
    return m_namespaceOrSet != 0 ? 1 : 0;
}

void Multiname::setNamespace(Namespace* ns) {
    m_namespaceOrSet = reinterpret_cast<uintptr_t>(ns);
    m_flags &= ~kNsset;
}

void Multiname::setNamespaceSet(NamespaceSet* set) {
    m_namespaceOrSet = reinterpret_cast<uintptr_t>(set);
    m_flags |= kNsset;
}

void Multiname::setTypeParameter(uint32_t index) {
    m_flags |= kTypeParam;
    m_typeParameter = index;
}

bool Multiname::matches(const Multiname* q) const {
    if (q != nullptr && ((m_flags ^ q->m_flags) & kAttr) != 0)
        return false;
    if (isAnyName()) {
        if (!isQName())
            return true;
    } else if (q == nullptr || m_name != q->m_name) {
        return false;
    }
    if (isAnyNamespace())
        return true;
    const Namespace* target = q != nullptr ? q->firstNamespace() : nullptr;
    if (target == nullptr)
        return false;
    // The same URI string and kind: versions of one namespace match.
    const uintptr_t key = target->uriAndKind();
    if (!isNsset()) {
        const Namespace* own = ns();
        return own != nullptr && own->uriAndKind() == key;
    }
    for (uint32_t i = 0; i < namespaceCount(); i++) {
        if (namespaceSet()->namespaceAt(i)->uriAndKind() == key)
            return true;
    }
    return false;
}

// ---- HeapMultiname ----

void HeapMultiname::set(const Multiname& value) {
    GCBase::writeBarrierRCFindContainer(&m_value.m_name, value.m_name);
    void* field = &m_value.m_namespaceOrSet;
    const void* target = reinterpret_cast<const void*>(value.m_namespaceOrSet);
    const bool wasSet = m_value.isNsset();
    const bool isSet = value.isNsset();
    // A field that changes kind is released by its old kind first: a set
    // holds no count to drop, a namespace does.
    if (wasSet != isSet) {
        if (wasSet)
            m_value.m_namespaceOrSet = 0;
        else
            GCBase::clearRCField(field);
    }
    if (isSet)
        GCBase::writeBarrierFindContainer(field, target);
    else
        GCBase::writeBarrierRCFindContainer(field, target);
    m_value.m_flags = value.m_flags;
    m_value.m_typeParameter = value.m_typeParameter;
}

HeapMultiname::~HeapMultiname() {
    TXgc::GCBase::clearRCField(&m_value.m_name);
    if (m_value.isNsset())
        m_value.m_namespaceOrSet = 0;
    else
        TXgc::GCBase::clearRCField(&m_value.m_namespaceOrSet);
}

void HeapMultiname::traceExact(TXgc::GCBase* gc) const {
    if (m_value.m_name != nullptr)
        gc->markReachable(m_value.m_name);
    if (m_value.m_namespaceOrSet != 0)
        gc->markReachable(reinterpret_cast<const void*>(m_value.m_namespaceOrSet));
}

bool Multiname::isPlainPublicName() const {
    if (isAttr() || isRuntime() || m_name == nullptr)
        return false;
    if (isNsset())
        return namespaceSet()->containsAnyPublic();
    const Namespace* single = ns();
    return single != nullptr && single->isPublic();
}

}  // namespace Nerith
