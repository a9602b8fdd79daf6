// The class alias registry, which the object encoders name classes by, and
// the registry of objects shared between workers.
//
// Each alias has its own table from a registration key to the class: a
// domain environment (held weakly, so that aliases of an unloaded domain go
// with it) or this toplevel, whose entry answers when no script runs and
// survives the domains.
#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"
#include "vm/core/DomainEnv.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/PoolEnv.h"
#include "vm/core/Toplevel.h"
#include "vm/values/ValueHashtableHolder.h"
#include "vm/strings/VmString.h"

namespace Nerith {

namespace {

constexpr uint32_t kInitialCapacity = 8;

// A registration or traits key: the weak table holds it by weak reference,
// so it is never counted as an object word.
TaggedValue keyOf(const void* object) {
    return reinterpret_cast<uintptr_t>(object) | kTagObject;
}

ClassClosure* classOf(TaggedValue value) {
    return isObjectValue(value) ? scriptObjectOf(value)->asClassClosure() : nullptr;
}

// A shared-object id as a table key. A number box is keyed by its identity,
// so an id beyond the integer values is keyed by its interned text.
TaggedValue sharedObjectKey(AvmCore* core, int32_t id) {
    return fitsIntegerValue(id) ? integerValue(id) : stringValue(core->internInt(id));
}

}  // namespace

DomainEnv* Toplevel::runningDomainEnv() const {
    for (CallFrameRecord* record = m_core->frameListHead(); record != nullptr; record = record->next()) {
        if (MethodEnv* env = record->methodEnv())
            return env->poolEnv()->domainEnv();
    }
    return nullptr;
}

ValueHashtableWeakKeys* Toplevel::aliasTable(String* alias, bool create) {
    if (m_aliasRegistry.get() == nullptr) {
        if (!create)
            return nullptr;
        m_aliasRegistry = PlainValueHashtableHolder::create(gc(), kInitialCapacity);
    }
    const TaggedValue name = stringValue(m_core->internString(alias));
    const TaggedValue index = m_aliasRegistry->table().get(name);
    if (kindOf(index) == kTagInteger)
        return m_aliasTables.get(uint32_t(integerOf(index)));
    if (!create)
        return nullptr;
    ValueHashtableWeakKeys* table = ValueHashtableWeakKeys::create(gc(), kInitialCapacity);
    m_aliasTables.add(table);
    m_aliasRegistry->table().add(name, integerValue(int32_t(m_aliasTables.length() - 1)));
    return table;
}

void Toplevel::registerClassAlias(String* alias, ClassClosure* cls) {
    if (cls == nullptr)
        throwNullParameterError("classObject");
    if (alias == nullptr)
        throwNullParameterError("aliasName");
    if (alias->length() == 0)
        throwArgumentErrorName(kErrorEmptyStringParameter, "aliasName");
    alias = m_core->internString(alias);
    ValueHashtableWeakKeys* table = aliasTable(alias, true);
    DomainEnv* domainEnv = classAliasDomainEnv();
    // Without a domain environment the toplevel's own entry is the one
    // being replaced.
    const TaggedValue registrationKey = domainEnv != nullptr ? keyOf(domainEnv) : keyOf(this);
    if (m_classToAlias.get() == nullptr)
        m_classToAlias = ValueHashtableWeakKeys::create(gc(), kInitialCapacity);
    if (ClassClosure* previous = classOf(table->get(registrationKey)))
        m_classToAlias->remove(keyOf(previous->instanceTraits()));
    if (domainEnv != nullptr)
        table->add(keyOf(domainEnv), cls->toValue());
    m_classToAlias->add(keyOf(cls->instanceTraits()), stringValue(alias));
    table->add(keyOf(this), cls->toValue());
}

TaggedValue Toplevel::lookupAlias(String* alias) {
    ValueHashtableWeakKeys* table = aliasTable(alias, false);
    if (table == nullptr)
        return kUndefinedValue;
    if (DomainEnv* running = runningDomainEnv()) {
        for (uint32_t i = 0; i < running->baseCount(); ++i) {
            const TaggedValue found = table->get(keyOf(running->baseAt(i)));
            if (classOf(found) != nullptr)
                return found;
        }
    }
    return table->get(keyOf(this));
}

ClassClosure* Toplevel::getClassByAlias(String* alias) {
    if (alias == nullptr)
        throwNullParameterError("aliasName");
    if (alias->length() == 0)
        throwArgumentErrorName(kErrorEmptyStringParameter, "aliasName");
    ClassClosure* cls = classOf(lookupAlias(alias));
    if (cls == nullptr)
        throwReferenceErrorString(kErrorClassNotFound, alias);
    return cls;
}

String* Toplevel::getAliasOfClass(Traits* instanceTraits) {
    if (m_classToAlias.get() != nullptr) {
        const TaggedValue alias = m_classToAlias->get(keyOf(instanceTraits));
        if (kindOf(alias) == kTagString && !isNull(alias))
            return stringOf(alias);
    }
    return m_core->emptyString();
}

ClassClosure* Toplevel::getClassOfAlias(String* alias) {
    if (ClassClosure* cls = classOf(lookupAlias(alias)))
        return cls;
    return m_objectClass.value();
}

void Toplevel::registerSharedObject(int32_t id, ScriptInstance* object) {
    if (m_sharedObjects.get() == nullptr)
        m_sharedObjects = PlainValueHashtableHolder::create(gc(), kInitialCapacity);
    ValueHashtable& table = m_sharedObjects->table();
    const TaggedValue key = sharedObjectKey(m_core, id);
    if (!table.contains(key))
        table.add(key, object->toValue());
}

ScriptInstance* Toplevel::lookupSharedObject(int32_t id) {
    if (m_sharedObjects.get() == nullptr)
        return nullptr;
    const TaggedValue found = m_sharedObjects->table().get(sharedObjectKey(m_core, id));
    return isObjectValue(found) ? scriptObjectOf(found) : nullptr;
}

}  // namespace Nerith
