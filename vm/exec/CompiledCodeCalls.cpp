// Support functions of compiled code: late-bound calls and constructs,
// super calls, type application, definition and scope lookups, and the
// method environments that direct calls go through (receiver, primitive
// and interface dispatch).
//
// The call-like functions take a count that includes argv[0] (the receiver
// or the type factory); the VM is called with the arguments after it.
#include "vm/core/AvmCore.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/objects/ClassClosure.h"
#include "vm/exec/CompiledCodeRecords.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/Multiname.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

// Method `slot` of the instance table of builtin class `classId`, the class
// whose methods a primitive of that kind calls.
MethodEnv* builtinInstanceMethod(CallFrameRecord* rec, uint32_t classId, uint32_t slot) {
    return aotToplevelOfRecord(rec)->builtinClass(classId)->instanceTable()->methodEnv(slot);
}

}  // namespace

// ---- Calls -------------------------------------------------------------------

TaggedValue aotCallProperty(CallFrameRecord* rec, const Multiname* name, uint32_t count, TaggedValue* argv) {
    Toplevel* toplevel = aotToplevelOfRecord(rec);
    const TaggedValue receiver = argv[0];
    return toplevel->callPropertyWithBinding(receiver, name, count - 1, argv,
                                             toplevel->dispatchTableOfValue(receiver));
}

// The name is looked up on the receiver, but what is found is called with
// a null receiver. A method keeps its own receiver (it is bound to the
// object it was found on), and an object's own dynamic lookup calls with
// the object, as every call of a dynamic property does; a value held in a
// slot or returned by a getter, or found on a primitive's prototype, is
// called with null.
TaggedValue aotCallPropertyNullReceiver(CallFrameRecord* rec, const Multiname* name, uint32_t count,
                                        TaggedValue* argv) {
    Toplevel* toplevel = aotToplevelOfRecord(rec);
    const TaggedValue receiver = argv[0];
    DispatchTable* vtable = toplevel->dispatchTableOfValue(receiver);
    const Binding binding = toplevel->getBinding(vtable != nullptr ? vtable->traits() : nullptr, name);
    switch (bindingKind(binding)) {
        case BindingKind::Variable:
        case BindingKind::Constant:
        case BindingKind::Getter:
        case BindingKind::GetterSetter: {
            const TaggedValue function = toplevel->getProperty(receiver, name, vtable);
            if (!isObjectValue(function))
                toplevel->throwTypeError(kErrorCallOfNonFunction,
                                         toplevel->core()->errorArgFromMultiname(name));
            argv[0] = kNullObjectValue;
            return scriptObjectOf(function)->call(count - 1, argv);
        }
        case BindingKind::None:
            if (!isObjectValue(receiver)) {
                const TaggedValue function = toplevel->getProperty(receiver, name, vtable);
                argv[0] = kNullObjectValue;
                return toplevel->callValue(function, count - 1, argv);
            }
            break;
        case BindingKind::Method:
        case BindingKind::Setter:
            break;
    }
    return toplevel->callPropertyWithBinding(receiver, name, count - 1, argv, vtable);
}

TaggedValue aotCall(CallFrameRecord* rec, TaggedValue function, uint32_t count, TaggedValue* argv) {
    return aotToplevelOfRecord(rec)->callValue(function, count - 1, argv);
}

TaggedValue aotConstruct(CallFrameRecord* rec, TaggedValue classValue, uint32_t count, TaggedValue* argv) {
    return aotToplevelOfRecord(rec)->constructValue(classValue, count - 1, argv);
}

TaggedValue aotCallSuper(CallFrameRecord* rec, const Multiname* name, uint32_t count, TaggedValue* argv) {
    return aotRunningMethodOfRecord(rec)->callSuper(name, count - 1, argv);
}

TaggedValue aotApplyType(CallFrameRecord* rec, uint32_t count, TaggedValue* argv) {
    const TaggedValue factory = argv[0];
    if (!isObjectValue(factory))
        aotToplevelOfRecord(rec)->throwTypeError(kErrorTypeApplicationOnNonParameterizedType);
    return scriptObjectOf(factory)->applyTypeArguments(count - 1, argv);
}

ScriptInstance* aotFindDefinition(const Multiname* name, MethodEnv* env) {
    return env->findDefinition(name);
}

TaggedValue aotFindPropStrict(const Multiname* name, MethodEnv* env, int32_t withBase, uint32_t depth,
                              TaggedValue* scopeBase) {
    const TaggedValue* firstWith = withBase >= 0 ? scopeBase + withBase : nullptr;
    return env->findProperty(env->scope(), scopeBase, depth, name, true, firstWith);
}

// ---- Dispatch lookups --------------------------------------------------------

MethodEnv* aotReceiverMethod(CallFrameRecord* rec, uint32_t slot, TaggedValue receiver) {
    DispatchTable* vtable = aotToplevelOfRecord(rec)->dispatchTableOfValue(receiver);
    if (vtable == nullptr)
        notBuiltYet("a primitive's methods in an environment without builtin classes");
    return vtable->methodEnv(slot);
}

MethodEnv* aotStringMethod(CallFrameRecord* rec, uint32_t slot) {
    return builtinInstanceMethod(rec, kBuiltinClassString, slot);
}

MethodEnv* aotNumberMethod(CallFrameRecord* rec, uint32_t slot) {
    return builtinInstanceMethod(rec, kBuiltinClassNumber, slot);
}

MethodEnv* aotNamespaceMethod(CallFrameRecord* rec, uint32_t slot) {
    return builtinInstanceMethod(rec, kBuiltinClassNamespace, slot);
}

TaggedValue aotCallInterfaceMethod(MethodInfo* interfaceMethod, ScriptInstance* receiver, uint32_t argc,
                                   TaggedValue* argv) {
    return ExecutionManager::callInterfaceMethod(receiver->dispatchTable(), interfaceMethod, argc, argv);
}

}  // namespace Nerith
