#include "vm/library/collections/ArrayClass.h"

#include <algorithm>

#include "memory/GCBase.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/library/collections/LegacySealedArrayObject.h"
#include "vm/library/collections/ListCompatibilityFlags.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/Traits.h"

namespace Nerith {

ArrayClass::ArrayClass(DispatchTable* classTable) : ClassClosure(classTable, createArrayInstance) {
    ClassClosure* objectClass = toplevel()->objectClass();
    if (objectClass == nullptr)
        notBuiltYet("the Array class before the toplevel has its Object class (ObjectClass)");
    setPrototype(ArrayObject::create(instanceTable(), objectClass->prototype(), 0));
}

ClassClosure* ArrayClass::createClassClosure(DispatchTable* classTable) {
    TXgc::GC* gc = TXgc::GCBase::gcOf(classTable);
    return new (gc, classTable->traits()->totalSize()) ArrayClass(classTable);
}

ArrayClass* ArrayClass::ofToplevel(Toplevel* toplevel) {
    return static_cast<ArrayClass*>(toplevel->builtinClass(kBuiltinClassArray));
}

// ---- Making arrays ----

ArrayObject* ArrayClass::newArray(uint32_t capacity) {
    // The capacity is a hint, often computed from lengths a script set:
    // beyond a bound the list grows as elements arrive instead.
    return ArrayObject::create(instanceTable(), prototype(), std::min(capacity, kCapacityHintLimit));
}

const ScriptInstance::TableRoom& ArrayClass::roomForNames(uint32_t names) {
    if (!m_namedRoom || m_namedRoomNames != names) {
        m_namedRoom.emplace(sizeof(ArrayObject), instanceTable()->traits(), names);
        m_namedRoomNames = names;
    }
    return *m_namedRoom;
}

ArrayObject* ArrayClass::newArrayWithNames(const TaggedValue* values, uint32_t count, const TaggedValue* namePairs,
                                           uint32_t names) {
    return ArrayObject::createWithNames(instanceTable(), prototype(), values, count, roomForNames(names),
                                        namePairs, names);
}

ArrayObject* ArrayClass::newArrayFromValues(const TaggedValue* values, uint32_t count) {
    return ArrayObject::createFromValues(instanceTable(), prototype(), values, count);
}

ScriptInstance* ArrayClass::createArrayInstance(ClassClosure* cls) {
    return ArrayObject::create(cls->instanceTable(), cls->prototype(), 0);
}

ScriptInstance* ArrayClass::createLegacySealedArrayInstance(ClassClosure* cls) {
    return LegacySealedArrayObject::create(cls->instanceTable(), cls->prototype());
}

TaggedValue ArrayClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

InstanceCreator ArrayClass::derivedInstanceCreator(Traits* derived) {
    if (!derived->isDynamic() && (core()->currentCompatibilityFlags() & kCompatSealedArrayStrict) == 0)
        return createLegacySealedArrayInstance;
    return createArrayInstance;
}

}  // namespace Nerith
