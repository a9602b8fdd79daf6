#include "vm/library/collections/VectorClass.h"

#include "memory/GCBase.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Domain.h"
#include "vm/core/Toplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArraySort.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/types/DispatchTable.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/Traits.h"
#include "vm/types/VectorTypes.h"

namespace Nerith {

namespace {

// Vectors are made only by their class's construct, never by the generic
// creator.
ScriptInstance* refuseGenericCreation(ClassClosure* cls) {
    cls->toplevel()->throwTypeError(kErrorCorruptAbc);
}

TypedVectorClass* builtinVectorClass(Toplevel* toplevel, uint32_t id) {
    return static_cast<TypedVectorClass*>(toplevel->builtinClass(id));
}

// The class table of Vector.<T>: over the types that VectorTypes.h makes
// (those a declaration of Vector.<T> finds too), tables derived from
// Vector.<*>'s, so that they share its methods and initializer, linked over
// Vector.<*>'s scopes.
DispatchTable* instantiateTables(Toplevel* toplevel, TypedVectorClass* objectVectors, Traits* elementType) {
    TXgc::GC* gc = toplevel->core()->gc();
    DispatchTable* baseClassTable = objectVectors->dispatchTable();
    DispatchTable* baseInstanceTable = objectVectors->instanceTable();
    Traits* classType = vectorClassTypeFor(toplevel, elementType);

    DispatchTable* instanceTable = DispatchTable::create(toplevel, classType->instanceTraits(), baseInstanceTable);
    instanceTable->setInitializer(baseInstanceTable->initializer());
    DispatchTable* classTable = DispatchTable::create(toplevel, classType, baseClassTable);
    classTable->setInstanceTable(instanceTable);
    ScopeChain* classScope = baseClassTable->scope();
    ScopeChain* instanceScope = baseInstanceTable->scope();
    classTable->bindMethods(classScope->forDispatchTable(gc, classTable, classScope->poolEnv(), nullptr));
    instanceTable->bindMethods(
        instanceScope->forDispatchTable(gc, instanceTable, instanceScope->poolEnv(), nullptr));
    return classTable;
}

}  // namespace

// ---- The unapplied class ----

VectorClass::VectorClass(DispatchTable* classTable) : ClassClosure(classTable, refuseGenericCreation) {}

ClassClosure* VectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<VectorClass>(classTable);
}

TaggedValue VectorClass::construct(uint32_t, TaggedValue*) {
    toplevel()->throwTypeError(kErrorConstructOfNonConstructor);
}

TaggedValue VectorClass::applyTypeArguments(uint32_t argc, TaggedValue* argv) {
    AvmCore* vm = core();
    if (argc != 1)
        toplevel()->throwTypeError(kErrorTypeParameterCountMismatch,
                                   vm->newStringFromCString("__AS3__.vec::Vector"), vm->intToString(1),
                                   vm->intToString(int32_t(argc)));
    const TaggedValue type = argv[1];
    if (isNullOrUndefined(type) && type != kUndefinedValue)
        return getTypedVectorClass(toplevel(), nullptr)->toValue();
    ClassClosure* elementClass = isObjectValue(type) ? scriptObjectOf(type)->asClassClosure() : nullptr;
    if (elementClass == nullptr || elementClass->instanceTraits() == nullptr)
        toplevel()->throwVerifyError(kErrorCorruptAbc);
    return getTypedVectorClass(toplevel(), elementClass)->toValue();
}

TypedVectorClass* VectorClass::getTypedVectorClass(Toplevel* toplevel, ClassClosure* elementClass) {
    if (elementClass == nullptr)
        return builtinVectorClass(toplevel, kBuiltinClassVectorObject);
    Traits* elementType = elementClass->instanceTraits();
    if (elementType == nullptr)
        toplevel->throwVerifyError(kErrorCorruptAbc);
    switch (elementType->builtinType()) {
        case kBuiltinInt:
            return builtinVectorClass(toplevel, kBuiltinClassVectorInt);
        case kBuiltinUint:
            return builtinVectorClass(toplevel, kBuiltinClassVectorUint);
        case kBuiltinNumber:
            return builtinVectorClass(toplevel, kBuiltinClassVectorDouble);
        default:
            break;
    }
    Domain* domain = vectorTypesDomain(elementType);
    if (ClassClosure* known = domain->getParameterizedType(elementClass))
        return static_cast<TypedVectorClass*>(known);
    TypedVectorClass* objectVectors = builtinVectorClass(toplevel, kBuiltinClassVectorObject);
    DispatchTable* classTable = instantiateTables(toplevel, objectVectors, elementType);
    auto* cls =
        new (toplevel->gc(), classTable->traits()->totalSize()) ObjectVectorClass(classTable, elementClass);
    cls->setPrototype(objectVectors->prototype());
    cls->setDelegate(toplevel->builtinClass(kBuiltinClassClass)->prototype());
    domain->setParameterizedType(elementClass, cls);
    return cls;
}

ScriptInstance* VectorClass::newVector(Toplevel* toplevel, ClassClosure* elementClass, uint32_t length) {
    return getTypedVectorClass(toplevel, elementClass)->newVector(length, false);
}

// ---- The typed classes ----

TypedVectorClass::TypedVectorClass(DispatchTable* classTable, ClassClosure* elementClass)
    : ClassClosure(classTable, refuseGenericCreation) {
    m_elementClass.set(this, elementClass);
}

ClassClosure* TypedVectorClass::elementClass() const {
    ScriptInstance* element = m_elementClass.value();
    return element != nullptr ? element->asClassClosure() : nullptr;
}

bool TypedVectorClass::traceExact(TXgc::GCBase* gc, size_t cursor) {
    if (cursor == 0)
        gc->markReachable(m_elementClass.value());
    return ClassClosure::traceExact(gc, cursor);
}

TaggedValue TypedVectorClass::coerceElement(TaggedValue value) {
    ClassClosure* element = elementClass();
    if (element == nullptr)
        return value == kUndefinedValue ? kNullObjectValue : value;
    return element->coerce(value);
}

template <class Object>
ScriptInstance* TypedVectorClass::makeVector(uint32_t length, bool fixed) {
    if (length > kMaxVectorLength)
        toplevel()->throwError(kErrorOutOfMemory);
    DispatchTable* vtable = instanceTable();
    auto* vector = new (gc(), vtable->traits()->totalSize()) Object(vtable, prototype());
    vector->setVectorClass(this);
    if (length != 0)
        vector->setLength(length);
    // Last, so that a fixed vector can be made with its length.
    vector->setFixed(fixed);
    return vector;
}

ScriptInstance* TypedVectorClass::newFromObject(ScriptInstance* source, uint32_t length) {
    ScriptInstance* vector = newVector(length, false);
    for (uint32_t i = 0; i < length; i++)
        vector->setIndexedProperty(i, source->getIndexedProperty(i));
    return vector;
}

TaggedValue TypedVectorClass::construct(uint32_t argc, TaggedValue* argv) {
    AvmCore* vm = core();
    if (argc > 2)
        toplevel()->throwArgumentError(kErrorArgumentCountMismatch, vm->valueToString(toValue()),
                                       vm->intToString(2), vm->intToString(int32_t(argc)));
    // ToInt32 taken as unsigned: -1 asks for 2^32 - 1 elements, which is
    // refused with Error 1000 like every length past the limit.
    const uint32_t length = argc >= 1 ? uint32_t(vm->valueToInt32(argv[1])) : 0;
    const bool fixed = argc >= 2 && AvmCore::valueToBoolean(argv[2]);
    return newVector(length, fixed)->toValue();
}

TaggedValue TypedVectorClass::call(uint32_t argc, TaggedValue* argv) {
    if (argc != 1)
        toplevel()->throwArgumentError(kErrorClassCoercionArgumentCount, core()->intToString(int32_t(argc)));
    const TaggedValue value = argv[1];
    if (isObjectValue(value) && scriptObjectOf(value)->dispatchTable()->traits() == instanceTraits())
        return value;
    if (!isObjectValue(value))
        toplevel()->throwCoercionError(value, instanceTraits());
    ScriptInstance* source = scriptObjectOf(value);
    return newFromObject(source, source->getLengthValue())->toValue();
}

bool TypedVectorClass::_every(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject) {
    return ArrayClass::ofToplevel(toplevel())->_every(o, callback, thisObject);
}

void TypedVectorClass::_forEach(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject) {
    ArrayClass::ofToplevel(toplevel())->_forEach(o, callback, thisObject);
}

bool TypedVectorClass::_some(TaggedValue o, ScriptInstance* callback, TaggedValue thisObject) {
    return ArrayClass::ofToplevel(toplevel())->_some(o, callback, thisObject);
}

TaggedValue TypedVectorClass::_sort(TaggedValue o, ScriptInstance* args) {
    return arraysort::sort(toplevel(), o, args);
}

ObjectVectorClass::ObjectVectorClass(DispatchTable* classTable, ClassClosure* elementClass)
    : TypedVectorClass(classTable, elementClass) {}

ClassClosure* ObjectVectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<ObjectVectorClass>(classTable);
}

ScriptInstance* ObjectVectorClass::newVector(uint32_t length, bool fixed) {
    return makeVector<ObjectVectorObject>(length, fixed);
}

IntVectorClass::IntVectorClass(DispatchTable* classTable) : TypedVectorClass(classTable, nullptr) {}

ClassClosure* IntVectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<IntVectorClass>(classTable);
}

ScriptInstance* IntVectorClass::newVector(uint32_t length, bool fixed) {
    return makeVector<IntVectorObject>(length, fixed);
}

UIntVectorClass::UIntVectorClass(DispatchTable* classTable) : TypedVectorClass(classTable, nullptr) {}

ClassClosure* UIntVectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<UIntVectorClass>(classTable);
}

ScriptInstance* UIntVectorClass::newVector(uint32_t length, bool fixed) {
    return makeVector<UIntVectorObject>(length, fixed);
}

DoubleVectorClass::DoubleVectorClass(DispatchTable* classTable) : TypedVectorClass(classTable, nullptr) {}

ClassClosure* DoubleVectorClass::createClassClosure(DispatchTable* classTable) {
    return createNativeClassObject<DoubleVectorClass>(classTable);
}

ScriptInstance* DoubleVectorClass::newVector(uint32_t length, bool fixed) {
    return makeVector<DoubleVectorObject>(length, fixed);
}

}  // namespace Nerith
