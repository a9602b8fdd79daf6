#include "vm/library/objects/ObjectClass.h"

#include "vm/names/ApiVersions.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith {

// Its instances are plain objects; every class without an engine instance
// of its own inherits that creator.
ObjectClass::ObjectClass(DispatchTable* classTable) : ClassClosure(classTable, createPlainInstance) {
    toplevel()->setObjectClass(this);
    // Made while the prototype is still none, so it delegates to nothing.
    setPrototype(createEmptyObject());
}

ClassClosure* ObjectClass::createClassClosure(DispatchTable* classTable) {
    return new (TXgc::GCBase::gcOf(classTable), classTable->traits()->totalSize()) ObjectClass(classTable);
}

ScriptInstance* ObjectClass::createEmptyObject(uint32_t capacity) {
    return createPlain(instanceTable(), prototype(), capacity);
}

TaggedValue ObjectClass::call(uint32_t argc, TaggedValue* argv) {
    return construct(argc, argv);
}

TaggedValue ObjectClass::construct(uint32_t argc, TaggedValue* argv) {
    // The argument itself, not a copy or a conversion.
    if (argc != 0 && !isNullOrUndefined(argv[1]))
        return argv[1];
    return createEmptyObject()->toValue();
}

String* ObjectClass::propertyName(String* name) {
    AvmCore* vm = core();
    return vm->internString(name != nullptr ? name : vm->constant(kStrNull));
}

namespace {

bool hasPublicBinding(Traits* type, String* name) {
    AvmCore* vm = type->core();
    return type->getTraitsBindings()->findBinding(name, vm->currentPublicNamespace()) != kBindingNone;
}

}  // namespace

bool ObjectClass::_hasOwnProperty(TaggedValue o, String* name) {
    name = propertyName(name);
    if (isNullOrUndefined(o))
        return false;
    if (hasPublicBinding(toplevel()->traitsOfValue(o), name))
        return true;
    // Own dynamic properties only: the delegate chain is not asked.
    return isObjectValue(o) && scriptObjectOf(o)->hasNamedProperty(stringValue(name));
}

bool ObjectClass::_propertyIsEnumerable(TaggedValue o, String* name) {
    name = propertyName(name);
    if (isNamespaceValue(o)) {
        AvmCore* vm = core();
        return name == vm->constant(kStrUri) || name == vm->constant(kStrPrefix);
    }
    if (!isObjectValue(o))
        return false;
    return scriptObjectOf(o)->isNamedPropertyEnumerable(stringValue(name));
}

void ObjectClass::_setPropertyIsEnumerable(TaggedValue o, String* name, bool enumerable) {
    name = propertyName(name);
    if (isObjectValue(o)) {
        scriptObjectOf(o)->setNamedPropertyEnumerable(stringValue(name), enumerable);
        return;
    }
    const Multiname property(core()->publicNamespaceFor(kApiVersionNewest), name);
    toplevel()->throwReferenceError(kErrorCannotCreateProperty, &property, traits());
}

bool ObjectClass::_isPrototypeOf(TaggedValue o, TaggedValue V) {
    if (isNullOrUndefined(V))
        return false;
    for (ScriptInstance* proto = toplevel()->toPrototype(V); proto != nullptr; proto = proto->delegate()) {
        if (proto->toValue() == o)
            return true;
    }
    return false;
}

String* ObjectClass::_toString(TaggedValue o) {
    if (isObjectValue(o))
        return scriptObjectOf(o)->formatObjectText();
    AvmCore* vm = core();
    Traits* type = toplevel()->traitsOfValue(o);
    String* prefix = vm->concatStrings(vm->newStringFromCString("[object "), type->name());
    return vm->concatStrings(prefix, vm->newStringFromCString("]"));
}

}  // namespace Nerith
