#include "vm/library/ArrayClass.h"

#include "memory/GC.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/types/DispatchTable.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

ArrayClass::ArrayClass(DispatchTable* classTable) : ClassClosure(classTable, createArrayInstance) {
    ClassClosure* objectClass = toplevel()->objectClass();
    if (objectClass == nullptr)
        notBuiltYet("the Array class before the toplevel has its Object class (ObjectClass)");
    setPrototype(ArrayObject::create(instanceTable(), objectClass->prototype(), 0));
}

ClassClosure* ArrayClass::createClassClosure(DispatchTable* classTable) {
    TXgc::GC* gc = TXgc::GC::gcOf(classTable);
    return new (gc, classTable->traits()->totalSize()) ArrayClass(classTable);
}

ArrayClass* ArrayClass::ofToplevel(Toplevel* toplevel) {
    return static_cast<ArrayClass*>(toplevel->builtinClass(kBuiltinClassArray));
}

// ---- Making arrays ----

ArrayObject* ArrayClass::newArray(uint32_t capacity) {
    return ArrayObject::create(instanceTable(), prototype(), capacity);
}

ArrayObject* ArrayClass::newArrayFromValues(const TaggedValue* values, uint32_t count) {
    return ArrayObject::createFromValues(instanceTable(), prototype(), values, count);
}

ScriptInstance* ArrayClass::createArrayInstance(ClassClosure* cls) {
    return ArrayObject::create(cls->instanceTable(), cls->prototype(), 0);
}

TaggedValue ArrayClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

// ---- Natives of the generic algorithms ----

TaggedValue ArrayClass::_pop(TaggedValue) {
    nativeNotImplemented(toplevel(), "Array._pop");
}

TaggedValue ArrayClass::_reverse(TaggedValue) {
    nativeNotImplemented(toplevel(), "Array._reverse");
}

ScriptInstance* ArrayClass::_concat(TaggedValue, ScriptInstance*) {
    nativeNotImplemented(toplevel(), "Array._concat");
}

TaggedValue ArrayClass::_shift(TaggedValue) {
    nativeNotImplemented(toplevel(), "Array._shift");
}

ScriptInstance* ArrayClass::_slice(TaggedValue, double, double) {
    nativeNotImplemented(toplevel(), "Array._slice");
}

uint32_t ArrayClass::_unshift(TaggedValue, ScriptInstance*) {
    nativeNotImplemented(toplevel(), "Array._unshift");
}

ScriptInstance* ArrayClass::_splice(TaggedValue, ScriptInstance*) {
    nativeNotImplemented(toplevel(), "Array._splice");
}

TaggedValue ArrayClass::_sort(TaggedValue, ScriptInstance*) {
    nativeNotImplemented(toplevel(), "Array._sort");
}

TaggedValue ArrayClass::_sortOn(TaggedValue, TaggedValue, TaggedValue) {
    nativeNotImplemented(toplevel(), "Array._sortOn");
}

int32_t ArrayClass::_indexOf(TaggedValue, TaggedValue, int32_t) {
    nativeNotImplemented(toplevel(), "Array._indexOf");
}

int32_t ArrayClass::_lastIndexOf(TaggedValue, TaggedValue, int32_t) {
    nativeNotImplemented(toplevel(), "Array._lastIndexOf");
}

bool ArrayClass::_every(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "Array._every");
}

ScriptInstance* ArrayClass::_filter(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "Array._filter");
}

void ArrayClass::_forEach(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "Array._forEach");
}

ScriptInstance* ArrayClass::_map(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "Array._map");
}

bool ArrayClass::_some(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "Array._some");
}

}  // namespace Nerith
