#include "vm/library/VectorClass.h"

#include "vm/library/NativeClassCreation.h"
#include "vm/library/NativeNotImplemented.h"

namespace Nerith {

VectorClass::VectorClass(DispatchTable* classTable) : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* VectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<VectorClass>(classTable);
}

ObjectVectorClass::ObjectVectorClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* ObjectVectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectVectorClass>(classTable);
}

bool ObjectVectorClass::_every(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object._every");
}

void ObjectVectorClass::_forEach(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object._forEach");
}

bool ObjectVectorClass::_some(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object._some");
}

TaggedValue ObjectVectorClass::_sort(TaggedValue, ScriptInstance*) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object._sort");
}

ScriptInstance* ObjectVectorObject::newThisType() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/newThisType");
}

uint32_t ObjectVectorObject::get_length() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/get length");
}

void ObjectVectorObject::set_length(uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/set length");
}

bool ObjectVectorObject::get_fixed() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/get fixed");
}

void ObjectVectorObject::set_fixed(bool) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/set fixed");
}

uint32_t ObjectVectorObject::AS3_push(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/push");
}

void ObjectVectorObject::_reverse() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/_reverse");
}

void ObjectVectorObject::_spliceHelper(uint32_t, uint32_t, uint32_t, TaggedValue, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/_spliceHelper");
}

uint32_t ObjectVectorObject::AS3_unshift(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/unshift");
}

TaggedValue ObjectVectorObject::_filter(ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/_filter");
}

TaggedValue ObjectVectorObject::_map(ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/_map");
}

TaggedValue ObjectVectorObject::AS3_pop() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/pop");
}

TaggedValue ObjectVectorObject::AS3_shift() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$object/shift");
}

IntVectorClass::IntVectorClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* IntVectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<IntVectorClass>(classTable);
}

bool IntVectorClass::_every(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int._every");
}

void IntVectorClass::_forEach(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int._forEach");
}

bool IntVectorClass::_some(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int._some");
}

TaggedValue IntVectorClass::_sort(TaggedValue, ScriptInstance*) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int._sort");
}

ScriptInstance* IntVectorObject::newThisType() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/newThisType");
}

uint32_t IntVectorObject::get_length() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/get length");
}

void IntVectorObject::set_length(uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/set length");
}

bool IntVectorObject::get_fixed() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/get fixed");
}

void IntVectorObject::set_fixed(bool) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/set fixed");
}

uint32_t IntVectorObject::AS3_push(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/push");
}

void IntVectorObject::_reverse() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/_reverse");
}

void IntVectorObject::_spliceHelper(uint32_t, uint32_t, uint32_t, TaggedValue, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/_spliceHelper");
}

uint32_t IntVectorObject::AS3_unshift(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/unshift");
}

TaggedValue IntVectorObject::_filter(ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/_filter");
}

TaggedValue IntVectorObject::_map(ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/_map");
}

int32_t IntVectorObject::AS3_pop() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/pop");
}

int32_t IntVectorObject::AS3_shift() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$int/shift");
}

UIntVectorClass::UIntVectorClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* UIntVectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<UIntVectorClass>(classTable);
}

bool UIntVectorClass::_every(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint._every");
}

void UIntVectorClass::_forEach(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint._forEach");
}

bool UIntVectorClass::_some(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint._some");
}

TaggedValue UIntVectorClass::_sort(TaggedValue, ScriptInstance*) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint._sort");
}

ScriptInstance* UIntVectorObject::newThisType() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/newThisType");
}

uint32_t UIntVectorObject::get_length() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/get length");
}

void UIntVectorObject::set_length(uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/set length");
}

bool UIntVectorObject::get_fixed() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/get fixed");
}

void UIntVectorObject::set_fixed(bool) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/set fixed");
}

uint32_t UIntVectorObject::AS3_push(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/push");
}

void UIntVectorObject::_reverse() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/_reverse");
}

void UIntVectorObject::_spliceHelper(uint32_t, uint32_t, uint32_t, TaggedValue, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/_spliceHelper");
}

uint32_t UIntVectorObject::AS3_unshift(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/unshift");
}

TaggedValue UIntVectorObject::_filter(ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/_filter");
}

TaggedValue UIntVectorObject::_map(ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/_map");
}

uint32_t UIntVectorObject::AS3_pop() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/pop");
}

uint32_t UIntVectorObject::AS3_shift() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$uint/shift");
}

DoubleVectorClass::DoubleVectorClass(DispatchTable* classTable)
    : ClassClosure(classTable, constructNotImplemented) {}

ClassClosure* DoubleVectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<DoubleVectorClass>(classTable);
}

bool DoubleVectorClass::_every(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double._every");
}

void DoubleVectorClass::_forEach(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double._forEach");
}

bool DoubleVectorClass::_some(TaggedValue, ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double._some");
}

TaggedValue DoubleVectorClass::_sort(TaggedValue, ScriptInstance*) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double._sort");
}

ScriptInstance* DoubleVectorObject::newThisType() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/newThisType");
}

uint32_t DoubleVectorObject::get_length() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/get length");
}

void DoubleVectorObject::set_length(uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/set length");
}

bool DoubleVectorObject::get_fixed() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/get fixed");
}

void DoubleVectorObject::set_fixed(bool) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/set fixed");
}

uint32_t DoubleVectorObject::AS3_push(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/push");
}

void DoubleVectorObject::_reverse() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/_reverse");
}

void DoubleVectorObject::_spliceHelper(uint32_t, uint32_t, uint32_t, TaggedValue, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/_spliceHelper");
}

uint32_t DoubleVectorObject::AS3_unshift(TaggedValue*, uint32_t) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/unshift");
}

TaggedValue DoubleVectorObject::_filter(ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/_filter");
}

TaggedValue DoubleVectorObject::_map(ScriptInstance*, TaggedValue) {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/_map");
}

double DoubleVectorObject::AS3_pop() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/pop");
}

double DoubleVectorObject::AS3_shift() {
    nativeNotImplemented(toplevel(), "__AS3__.vec.Vector$double/shift");
}

}  // namespace Nerith
