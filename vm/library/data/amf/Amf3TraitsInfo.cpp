#include "vm/library/data/amf/Amf3TraitsInfo.h"

#include "memory/GC.h"

#include "vm/objects/ClassClosure.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace Nerith {

Amf3TraitsInfo::Amf3TraitsInfo(TXgc::GC* gc, Traits* traits, ClassClosure* classObject, String* alias,
                               bool dynamic, bool externalizable, uint32_t nameCapacity)
    : m_dynamic(dynamic), m_externalizable(externalizable), m_names(gc, nameCapacity) {
    m_traits.set(gc, this, traits);
    m_classObject.set(this, classObject);
    m_alias.set(this, alias);
}

Amf3TraitsInfo* Amf3TraitsInfo::create(TXgc::GC* gc, Traits* traits, ClassClosure* classObject, String* alias,
                                       bool dynamic, bool externalizable, uint32_t nameCapacity) {
    return new (gc, kAllocFlags)
        Amf3TraitsInfo(gc, traits, classObject, alias, dynamic, externalizable, nameCapacity);
}

bool Amf3TraitsInfo::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_traits.get());
    gc->markReachable(m_classObject.value());
    gc->markReachable(m_alias.value());
    m_names.traceExact(gc);
    return false;
}

}  // namespace Nerith
