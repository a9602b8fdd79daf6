// MethodEnv: access to the base type's members (super.x, super.m()) and
// the initializing store, each decided by the kind of the name's binding.
#include "vm/core/AvmCore.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/DispatchTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/MethodClosure.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith {

namespace {

// The binding of `name` in the type of `vtable` (none without a table).
Binding bindingIn(DispatchTable* vtable, const Multiname* name, Traits** declarer) {
    *declarer = nullptr;
    if (vtable == nullptr)
        return kBindingNone;
    return vtable->traits()->getTraitsBindings()->findBindingAndDeclarer(*name, declarer);
}

// What super access works on: the base type's table (none for a type
// without base) and the name's binding there.
struct SuperTarget {
    DispatchTable* base;
    Binding binding;
    // The base type, for the errors that name it.
    Traits* baseType() const { return base != nullptr ? base->traits() : nullptr; }
};

// The preamble every super access shares: the receiver must be an object
// (null and undefined raise their own errors) and the name must bind to one
// member of the base type.
SuperTarget superTarget(MethodEnv* env, TaggedValue receiver, const Multiname* name) {
    if (isNullOrUndefined(receiver))
        env->throwNullCheckFailure(receiver);
    DispatchTable* base = env->dispatchTable()->base();
    Traits* declarer;
    const Binding binding = bindingIn(base, name, &declarer);
    if (binding == kBindingAmbiguous)
        env->toplevel()->throwReferenceError(kErrorAmbiguousBinding, name);
    return {base, binding};
}

}  // namespace

TaggedValue MethodEnv::callSuper(const Multiname* name, uint32_t argc, TaggedValue* argv) {
    const TaggedValue receiver = argv[0];
    const SuperTarget target = superTarget(this, receiver, name);
    DispatchTable* base = target.base;
    const Binding binding = target.binding;
    Toplevel* top = toplevel();
    TaggedValue function;
    switch (bindingKind(binding)) {
        case BindingKind::Method:
            return base->methodEnv(methodIdOf(binding))->invoke(argc, argv);
        case BindingKind::Variable:
        case BindingKind::Constant:
            function = scriptObjectOf(receiver)->getSlotValue(slotIdOf(binding));
            break;
        case BindingKind::Getter:
        case BindingKind::GetterSetter: {
            TaggedValue getterArgs[1] = {receiver};
            function = base->methodEnv(getterIdOf(binding))->invoke(0, getterArgs);
            break;
        }
        case BindingKind::Setter:
            top->throwReferenceError(kErrorReadOfWriteOnlyProperty, name, target.baseType());
        default:
            top->throwReferenceError(kErrorMethodNotFound, name, target.baseType());
    }
    // The value is called as any value is: what is not a function is
    // reported as "value", not by the member's name.
    return top->callValue(function, argc, argv);
}

TaggedValue MethodEnv::getSuper(TaggedValue receiver, const Multiname* name) {
    const SuperTarget target = superTarget(this, receiver, name);
    DispatchTable* base = target.base;
    const Binding binding = target.binding;
    Toplevel* top = toplevel();
    switch (bindingKind(binding)) {
        case BindingKind::Method:
            return base->methodEnv(methodIdOf(binding))->closureOver(receiver);
        case BindingKind::Variable:
        case BindingKind::Constant:
            return scriptObjectOf(receiver)->getSlotValue(slotIdOf(binding));
        case BindingKind::Getter:
        case BindingKind::GetterSetter: {
            TaggedValue getterArgs[1] = {receiver};
            return base->methodEnv(getterIdOf(binding))->invoke(0, getterArgs);
        }
        case BindingKind::Setter:
            top->throwReferenceError(kErrorReadOfWriteOnlyProperty, name, target.baseType());
        default:
            top->throwReferenceError(kErrorPropertyNotFound, name, target.baseType());
    }
}

void MethodEnv::setSuper(TaggedValue receiver, const Multiname* name, TaggedValue value) {
    const SuperTarget target = superTarget(this, receiver, name);
    DispatchTable* base = target.base;
    const Binding binding = target.binding;
    Toplevel* top = toplevel();
    switch (bindingKind(binding)) {
        case BindingKind::Method:
            top->throwReferenceError(kErrorCannotAssignToMethod, name, target.baseType());
        case BindingKind::Variable:
            scriptObjectOf(receiver)->storeSlotValue(slotIdOf(binding), value);
            return;
        case BindingKind::Constant:
        case BindingKind::Getter:
            top->throwReferenceError(kErrorWriteToReadOnlyProperty, name, target.baseType());
        case BindingKind::Setter:
        case BindingKind::GetterSetter: {
            TaggedValue setterArgs[2] = {receiver, value};
            base->methodEnv(setterIdOf(binding))->invoke(1, setterArgs);
            return;
        }
        default:
            top->throwReferenceError(kErrorCannotCreateProperty, name, target.baseType());
    }
}

void MethodEnv::initProperty(TaggedValue receiver, const Multiname* name, TaggedValue value,
                             DispatchTable* vtable) {
    Traits* declarer;
    const Binding binding = isObjectValue(receiver) ? bindingIn(vtable, name, &declarer) : kBindingNone;
    if (binding != kBindingAmbiguous && isConstantBinding(binding)) {
        // Only the declaring type's initializer writes its constants.
        if (declarer == nullptr || declarer->initializer() != m_method)
            toplevel()->throwReferenceError(kErrorWriteToReadOnlyProperty, name, vtable->traits());
        scriptObjectOf(receiver)->storeSlotValue(slotIdOf(binding), value);
        return;
    }
    toplevel()->setProperty(receiver, name, value, vtable);
}

}  // namespace Nerith
