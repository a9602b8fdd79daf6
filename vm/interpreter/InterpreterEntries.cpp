#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/NativeInvocation.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/types/Traits.h"

namespace Nerith {

TaggedValue coerceToType(Toplevel* toplevel, TaggedValue value, Traits* type) {
    if (type == nullptr)
        return value;
    switch (type->builtinType()) {
        case kBuiltinAny:
            return value;
        case kBuiltinVoid:
            return kUndefinedValue;
        default:
            break;
    }
    return boxNativeResult(toplevel->core(), coerceAndUnboxArgument(toplevel, value, type), type);
}

TaggedValue interpreterInvokeEntry(MethodEnv* env, uint32_t argc, TaggedValue* argv) {
    MethodInfo* method = env->method();
    Toplevel* toplevel = env->toplevel();
    MethodSignature* signature = method->signature();
    checkArgumentCount(toplevel, method, signature, argc);
    const uint32_t declared = uint32_t(signature->paramCount());
    for (uint32_t p = 1; p <= argc && p <= declared; p++)
        argv[p] = coerceToType(toplevel, argv[p], signature->paramType(int32_t(p)));
    return Interpreter::invoke(env, argc, argv);
}

NativeArgument interpreterTypedEntry(MethodEnv* env, uint32_t argc, NativeArgument* args) {
    MethodInfo* method = env->method();
    Toplevel* toplevel = env->toplevel();
    AvmCore* core = toplevel->core();
    MethodSignature* signature = method->signature();
    ArgumentBuffer list(core->gc(), uint32_t((uint64_t(argc) + 1) * sizeof(TaggedValue)));
    TaggedValue* argv = list.words();
    argv[0] = boxNativeResult(core, args[0], signature->receiverType());
    const uint32_t declared = uint32_t(signature->paramCount());
    for (uint32_t p = 1; p <= argc; p++)
        argv[p] = p <= declared ? boxNativeResult(core, args[p], signature->paramType(int32_t(p))) : args[p];
    const TaggedValue result = Interpreter::invoke(env, argc, argv);
    return coerceAndUnboxArgument(toplevel, result, signature->returnType());
}

}  // namespace Nerith
