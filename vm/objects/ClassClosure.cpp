// Class objects: construction, the prototype, and the choice of the routine
// that creates a class's instances.
#include "vm/objects/ClassClosure.h"

#include "memory/GCBase.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/types/BuiltinTraits.h"
#include "vm/types/ScopeChain.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

// Object's class object, which plain objects and lazy prototypes come from.
ClassClosure* objectClassOf(const ScriptInstance* object) {
    ClassClosure* objectClass = object->toplevel()->objectClass();
    if (objectClass == nullptr)
        notBuiltYet("plain objects before the toplevel has its Object class (ObjectClass)");
    return objectClass;
}

}  // namespace

ClassClosure::ClassClosure(DispatchTable* classTable) : ClassClosure(classTable, inheritedCreator(classTable)) {}

ClassClosure::ClassClosure(DispatchTable* classTable, InstanceCreator creator)
    : ScriptInstance(classTable, nullptr) {
    DispatchTable* instances = instanceTable();
    m_instanceCreator = specializeCreator(instances, creator);
    instances->setCreateInstance(reinitPrototype);
}

ClassClosure::~ClassClosure() = default;

ClassClosure* ClassClosure::createClassObject(DispatchTable* classTable) {
    const InstanceCreator creator = chooseInstanceCreator(classTable);
    Traits* classType = classTable->traits();
    TXgc::GC* gc = TXgc::GCBase::gcOf(classTable);
    auto* cls = new (gc, classType->totalSize()) ClassClosure(classTable, creator);
    cls->createDefaultPrototype();
    return cls;
}

// ---- Prototype and instances ----

DispatchTable* ClassClosure::instanceTable() const {
    return dispatchTable()->instanceTable();
}

Traits* ClassClosure::instanceTraits() const {
    DispatchTable* instances = instanceTable();
    return instances != nullptr ? instances->traits() : nullptr;
}

void ClassClosure::setPrototype(ScriptInstance* prototype) {
    m_prototype.set(this, prototype);
    // The next instance made looks for a prototype again.
    if (prototype == nullptr)
        instanceTable()->setCreateInstance(reinitPrototype);
}

void ClassClosure::createDefaultPrototype() {
    setPrototype(createPlainInstance(objectClassOf(this)));
}

void ClassClosure::initPrototypeConstructor() {
    const TaggedValue name = stringValue(core()->constant(kStrConstructor));
    ScriptInstance* prototype = m_prototype;
    prototype->setNamedProperty(name, toValue());
    prototype->setNamedPropertyEnumerable(name, false);
}

ScriptInstance* ClassClosure::createPlainInstance(ClassClosure* cls) {
    return ScriptInstance::createPlain(cls->instanceTable(), cls->prototype());
}

ScriptInstance* ClassClosure::throwNotInstantiable(ClassClosure* cls) {
    cls->raiseNotInstantiable();
}

ScriptInstance* ClassClosure::reinitPrototype(ClassClosure* cls) {
    if (cls->m_prototype == nullptr)
        cls->m_prototype.set(cls, objectClassOf(cls)->prototype());
    cls->instanceTable()->setCreateInstance(cls->m_instanceCreator);
    return cls->m_instanceCreator(cls);
}

InstanceCreator ClassClosure::chooseInstanceCreator(DispatchTable* classTable) {
    DispatchTable* instances = classTable->instanceTable();
    if (instances == nullptr || instances->base() == nullptr)
        return createPlainInstance;

    // A class is made with its base class object as the innermost captured
    // scope.
    ScopeChain* scope = classTable->scope();
    const TaggedValue baseValue =
        scope != nullptr && scope->size() != 0 ? scope->scope(scope->size() - 1) : kUndefinedValue;
    ClassClosure* base = isObjectValue(baseValue)
                             ? static_cast<ScriptInstance*>(pointerOf(baseValue))->asClassClosure()
                             : nullptr;
    if (base == nullptr)
        classTable->toplevel()->throwVerifyError(kErrorCorruptAbc);

    Traits* baseInstances = base->instanceTraits();
    if (baseInstances != nullptr && (baseInstances->flags() & Traits::kFlagPlainCreator) != 0)
        return createPlainInstance;
    // Array's creators depend on the derived class (whether it is dynamic)
    // and not on the classes between it and Array.
    Traits* derived = instances->traits();
    Traits* arrayType = derived->core()->builtinTraits().arrayType;
    if (arrayType != nullptr && derived->subtypeof(arrayType))
        return classTable->toplevel()->builtinClass(kBuiltinClassArray)->derivedInstanceCreator(derived);
    return base->derivedInstanceCreator(derived);
}

InstanceCreator ClassClosure::inheritedCreator(DispatchTable* classTable) {
    // A new instance table copies its base table's hook, which is the base
    // class's prototype trampoline until that class has made an instance
    // through it. The trampoline hands over to the creator of the class it
    // is called for, so taking it as this class's own creator would make it
    // hand over to itself forever.
    const InstanceCreator creator = classTable->instanceTable()->createInstance();
    return creator == reinitPrototype ? chooseInstanceCreator(classTable) : creator;
}

InstanceCreator ClassClosure::derivedInstanceCreator(Traits*) {
    return m_instanceCreator;
}

InstanceCreator ClassClosure::specializeCreator(DispatchTable* instanceTable, InstanceCreator creator) {
    // The fast and exact Array creators are chosen here once the Array
    // class and its creators exist.
    Traits* type = instanceTable->traits();
    Traits* base = type->base();
    if (base != nullptr && (base->flags() & Traits::kFlagRestrictedSubclassing) != 0 &&
        base->pool() != type->pool())
        return throwNotInstantiable;
    return creator;
}

// ---- The prototype property ----

TaggedValue ClassClosure::prototypeValue() const {
    ScriptInstance* prototype = m_prototype;
    return prototype != nullptr ? prototype->toValue() : kUndefinedValue;
}

TaggedValue ClassClosure::get_prototype() {
    return prototypeValue();
}

void ClassClosure::setPrototypeValue(TaggedValue value) {
    if (isNullOrUndefined(value)) {
        setPrototype(nullptr);
        return;
    }
    if (!isObjectValue(value))
        toplevel()->throwTypeError(kErrorPrototypeNotVanillaObject);
    setPrototype(static_cast<ScriptInstance*>(pointerOf(value)));
}

}  // namespace Nerith
