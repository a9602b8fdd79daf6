#include "vm/library/ArrayClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

ArrayClass::ArrayClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* ArrayClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ArrayClass>(classTable);
}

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

uint32_t ArrayObject::get_length() {
    nativeNotImplemented(toplevel(), "Array/get length");
}

void ArrayObject::set_length(uint32_t) {
    nativeNotImplemented(toplevel(), "Array/set length");
}

TaggedValue ArrayObject::AS3_pop() {
    nativeNotImplemented(toplevel(), "Array/pop");
}

uint32_t ArrayObject::AS3_push(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Array/push");
}

uint32_t ArrayObject::AS3_unshift(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "Array/unshift");
}

}  // namespace Nerith
