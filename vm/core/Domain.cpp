#include "vm/core/Domain.h"

#include <new>

#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/ClassClosure.h"
#include "vm/values/TaggedValue.h"
#include "vm/values/ValueHashtableHolder.h"

namespace Nerith {

using TXgc::GC;
using TXgc::GCMember;
using TXgc::GCWeakRef;

namespace {

// Initial capacities: most domains define a handful of names and
// instantiate one or two Vector types.
constexpr uint32_t kTableCapacity = 8;
constexpr uint32_t kParameterizedTypesCapacity = 2;

TaggedValue objectValueOf(ClassClosure* object) {
    return reinterpret_cast<uintptr_t>(static_cast<ScriptInstance*>(object)) | kTagObject;
}

// A collected object that is no script value, tagged as a plain collected
// reference: the table keeps it alive and compares it by address.
TaggedValue plainReferenceOf(const void* object) {
    return reinterpret_cast<uintptr_t>(object) | kTagDouble;
}

}  // namespace

Domain* Domain::create(AvmCore* core, Domain* base) {
    static_assert(alignof(GCMember<Domain>) <= alignof(Domain));
    const uint32_t baseCount = base != nullptr ? base->baseCount() + 1 : 1;
    void* memory = core->gc()->allocExtra(sizeof(Domain), baseCount * sizeof(GCMember<Domain>), kAllocFlags);
    Domain* domain = ::new (memory) Domain(core, baseCount);
    domain->bases()[0] = domain;
    for (uint32_t i = 1; i < baseCount; i++)
        domain->bases()[i] = base->baseAt(i - 1);
    return domain;
}

Domain::Domain(AvmCore* core, uint32_t baseCount) : m_core(core), m_baseCount(baseCount) {
    GC* gc = core->gc();
    for (uint32_t i = 0; i < baseCount; i++)
        ::new (&bases()[i]) GCMember<Domain>();
    m_definedTypes = MultinameTypeTable::create(gc, kTableCapacity);
    m_typeCache = MultinameTypeTable::create(gc, kTableCapacity);
    m_definedScripts = MultinameScriptTable::create(gc, kTableCapacity);
    m_scriptCache = MultinameScriptTable::create(gc, kTableCapacity);
    m_vectorTypes = PlainValueHashtableHolder::create(gc, kParameterizedTypesCapacity);
    m_parameterizedTypes = PlainValueHashtableHolder::create(gc, kParameterizedTypesCapacity);
}

bool Domain::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_definedTypes);
    gc->markReachable(m_typeCache);
    gc->markReachable(m_definedScripts);
    gc->markReachable(m_scriptCache);
    gc->markReachable(m_vectorTypes);
    gc->markReachable(m_parameterizedTypes);
    for (uint32_t i = 0; i < m_baseCount; i++)
        gc->markReachable(bases()[i]);
    return false;
}

Traits* Domain::vectorClassType(Traits* element) const {
    const TaggedValue stored = m_vectorTypes->table().get(plainReferenceOf(element));
    return kindOf(stored) == kTagDouble ? static_cast<Traits*>(pointerOf(stored)) : nullptr;
}

void Domain::setVectorClassType(Traits* element, Traits* vectorClassType) {
    m_vectorTypes->table().add(plainReferenceOf(element), plainReferenceOf(vectorClassType));
}

// The table maps the key class (held strongly) to the GCWeakRef of the
// instantiation, tagged as a plain collected reference: the table keeps the
// weak reference alive, not its referent.
ClassClosure* Domain::getParameterizedType(ClassClosure* key) const {
    if (key == nullptr)
        return nullptr;
    const TaggedValue stored = m_parameterizedTypes->table().get(objectValueOf(key));
    if (kindOf(stored) != kTagDouble)
        return nullptr;
    void* referent = static_cast<GCWeakRef*>(pointerOf(stored))->get();
    return referent != nullptr ? static_cast<ClassClosure*>(static_cast<ScriptInstance*>(referent)) : nullptr;
}

void Domain::setParameterizedType(ClassClosure* key, ClassClosure* value) {
    if (key == nullptr || value == nullptr)
        return;
    GCWeakRef* ref = m_core->gc()->getWeakRef(static_cast<ScriptInstance*>(value));
    m_parameterizedTypes->table().add(objectValueOf(key), plainReferenceOf(ref));
}

}  // namespace Nerith
