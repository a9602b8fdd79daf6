// Amf3TraitsInfo: what the object codec knows of one class it has met: the
// class alias it travels under, whether it is dynamic or externalizable, and
// its sealed property names in stream order. A writer makes one per class it
// writes (keyed by the class's Traits), a reader one per traits record it
// reads (with the class found for the alias). Index i of a codec's list is
// traits reference i.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCList.h"
#include "memory/RCMember.h"

namespace Nerith {

class ClassClosure;
class String;
class Traits;

class Amf3TraitsInfo final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // `traits` is the writer's class (null on the reader's side),
    // `classObject` the reader's (null on the writer's); the names start
    // empty with room for `nameCapacity`.
    static Amf3TraitsInfo* create(TXgc::GC* gc, Traits* traits, ClassClosure* classObject, String* alias,
                                  bool dynamic, bool externalizable, uint32_t nameCapacity);

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    Traits* traits() const { return m_traits; }
    ClassClosure* classObject() const { return m_classObject.value(); }
    String* alias() const { return m_alias.value(); }
    bool isDynamic() const { return m_dynamic; }
    bool isExternalizable() const { return m_externalizable; }
    TXgc::RCList<String>& names() { return m_names; }

private:
    Amf3TraitsInfo(TXgc::GC* gc, Traits* traits, ClassClosure* classObject, String* alias, bool dynamic,
                   bool externalizable, uint32_t nameCapacity);

    TXgc::GCMember<Traits> m_traits;
    TXgc::RCMember<ClassClosure> m_classObject;
    TXgc::RCMember<String> m_alias;
    bool m_dynamic;
    bool m_externalizable;
    TXgc::RCList<String> m_names;
};

}  // namespace Nerith
