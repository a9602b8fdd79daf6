#include "vm/exec/NativeInvocation.h"

#include <cstdio>
#include <cstdlib>

#include "memory/GCHeap.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/numbers/MathUtils.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/types/ScopeChain.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

namespace {

[[noreturn]] void coercionFailed(Toplevel* toplevel, TaggedValue value, Traits* type) {
    AvmCore* core = toplevel->core();
    toplevel->throwTypeError(kErrorCoercionFailed, core->errorArgFromValue(value),
                             core->errorArgFromTraits(type));
}

// Types whose values are objects of exactly the type (no script subclass
// can exist: the classes are final or their subclasses are other builtins).
bool acceptsOnlyExactType(BuiltinType builtin) {
    switch (builtin) {
        case kBuiltinMath:
        case kBuiltinMethodClosure:
        case kBuiltinQName:
        case kBuiltinVector:
        case kBuiltinVectorDouble:
        case kBuiltinVectorInt:
        case kBuiltinVectorUint:
        case kBuiltinXMLList:
        case kBuiltinXML:
            return true;
        default:
            return false;
    }
}

NativeArgument objectPointer(TaggedValue value) {
    return reinterpret_cast<NativeArgument>(pointerOf(value));
}

}  // namespace

void checkArgumentCount(Toplevel* toplevel, MethodInfo* method, MethodSignature* signature, uint32_t argc) {
    const uint32_t required = uint32_t(signature->requiredParamCount());
    const uint32_t declared = uint32_t(signature->paramCount());
    if (argc >= required && (argc <= declared || signature->takesAnyArgs()))
        return;
    AvmCore* core = toplevel->core();
    toplevel->throwArgumentError(kErrorArgumentCountMismatch, core->errorArgFromMethod(method),
                                 core->intToString(int32_t(required)), core->unsignedToText(argc));
}

uint32_t argumentSizeOfType(const Traits*) {
    return uint32_t(sizeof(NativeArgument));
}

uint32_t argumentAreaSize(MethodSignature* signature, uint32_t argc) {
    const uint32_t declared = uint32_t(signature->paramCount());
    const uint64_t extra = argc > declared ? uint64_t(argc - declared) : 0;
    const uint64_t bytes = uint64_t(signature->argumentAreaSize()) + extra * sizeof(NativeArgument);
    if (bytes > UINT32_MAX)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    return uint32_t(bytes);
}

NativeArgument unboxReceiver(TaggedValue receiver, const Traits* type) {
    switch (type != nullptr ? type->builtinType() : kBuiltinAny) {
        case kBuiltinAny:
        case kBuiltinObject:
        case kBuiltinVoid:
            return receiver;
        case kBuiltinBoolean:
            return AvmCore::valueToBoolean(receiver) ? 1 : 0;
        case kBuiltinInt:
            return nativeResultWord(isIntegerValue(receiver) ? integerOf(receiver)
                                                             : saturatingDoubleToInt32(doubleOf(receiver)));
        case kBuiltinUint:
            return nativeResultWord(isIntegerValue(receiver) ? uint32_t(integerOf(receiver))
                                                             : saturatingDoubleToUint32(doubleOf(receiver)));
        case kBuiltinNumber:
            return nativeResultWord(isIntegerValue(receiver) ? double(integerOf(receiver))
                                                             : doubleOf(receiver));
        default:
            return objectPointer(receiver);
    }
}

NativeArgument coerceAndUnboxArgument(Toplevel* toplevel, TaggedValue value, Traits* type) {
    if (type == nullptr)
        return value;
    AvmCore* core = toplevel->core();
    const BuiltinType builtin = type->builtinType();
    switch (builtin) {
        case kBuiltinAny:
            return value;
        case kBuiltinObject:
            return value == kUndefinedValue ? kNullObjectValue : value;
        case kBuiltinBoolean:
            return AvmCore::valueToBoolean(value) ? 1 : 0;
        case kBuiltinInt:
            return nativeResultWord(core->valueToInt32(value));
        case kBuiltinUint:
            return nativeResultWord(uint32_t(core->valueToInt32(value)));
        case kBuiltinNumber:
            // Numbers, the usual arguments, without the general conversion.
            if (isDoubleValue(value))
                return nativeResultWord(doubleOf(value));
            if (isIntegerValue(value))
                return nativeResultWord(double(integerOf(value)));
            return nativeResultWord(core->valueToNumber(value));
        case kBuiltinString:
            return isNullOrUndefined(value) ? 0
                                            : reinterpret_cast<NativeArgument>(core->valueToString(value));
        case kBuiltinNamespace:
            if (isNullOrUndefined(value))
                return 0;
            if (isNamespaceValue(value))
                return objectPointer(value);
            coercionFailed(toplevel, value, type);
        case kBuiltinNull:
        case kBuiltinVoid:
            return 0;
        default:
            break;
    }
    if (isNullOrUndefined(value))
        return 0;
    if (isObjectValue(value)) {
        Traits* actual = static_cast<ScriptInstance*>(pointerOf(value))->traits();
        if (acceptsOnlyExactType(builtin) ? actual == type : actual->subtypeof(type))
            return objectPointer(value);
    }
    coercionFailed(toplevel, value, type);
}

void unboxArguments(Toplevel* toplevel, MethodSignature* signature, uint32_t argc, const TaggedValue* argv,
                    NativeArgument* args) {
    args[0] = unboxReceiver(argv[0], signature->receiverType());
    const uint32_t declared = uint32_t(signature->paramCount());
    for (uint32_t p = 1; p <= declared; p++) {
        const TaggedValue value = p <= argc ? argv[p] : signature->defaultValueOfParam(int32_t(p));
        args[p] = coerceAndUnboxArgument(toplevel, value, signature->paramType(int32_t(p)));
    }
    for (uint32_t p = declared + 1; p <= argc; p++)
        args[p] = argv[p];
}

ArgumentBuffer::ArgumentBuffer(TXgc::GC* gc, uint32_t bytes) : m_words(m_local) {
    if (bytes > sizeof(m_local)) {
        m_heap.emplace(gc, bytes);
        m_words = m_heap->as<NativeArgument>();
    }
}

TaggedValue boxNativeResult(AvmCore* core, NativeArgument word, const Traits* returnType) {
    switch (returnType != nullptr ? returnType->builtinType() : kBuiltinAny) {
        case kBuiltinAny:
        case kBuiltinObject:
        case kBuiltinVoid:
            return word;
        case kBuiltinNumber:
            return core->doubleToValue(nativeArgumentAs<double>(word));
        case kBuiltinBoolean:
            return booleanValue(word != 0);
        case kBuiltinInt:
            return core->intToValue(nativeArgumentAs<int32_t>(word));
        case kBuiltinUint:
            return core->uintToValue(nativeArgumentAs<uint32_t>(word));
        case kBuiltinNamespace:
            return word | kTagNamespace;
        case kBuiltinString:
            return word | kTagString;
        default:
            return word | kTagObject;
    }
}

TaggedValue aotCallAndBox(MethodEnv* env, TypedEntry entry, Traits* returnType, uint32_t argc,
                          NativeArgument* args) {
    const NativeArgument word = entry(env, argc, args);
    return boxNativeResult(env->method()->core(), word, returnType);
}

namespace {

// ToNumber of a result word: a Number, int or uint result without a box.
double nativeResultToNumber(AvmCore* core, NativeArgument word, const Traits* returnType) {
    switch (returnType != nullptr ? returnType->builtinType() : kBuiltinAny) {
        case kBuiltinNumber:
            return nativeArgumentAs<double>(word);
        case kBuiltinInt:
            return nativeArgumentAs<int32_t>(word);
        case kBuiltinUint:
            return nativeArgumentAs<uint32_t>(word);
        default:
            return core->valueToNumber(boxNativeResult(core, word, returnType));
    }
}

// The adapter's call: the count checked, the arguments unboxed into an
// area, the typed entry called; its result word, of `returnType`.
NativeArgument callTypedEntry(MethodEnv* env, uint32_t argc, TaggedValue* argv, Traits*& returnType) {
    MethodInfo* method = env->method();
    Toplevel* toplevel = env->toplevel();
    method->resolveTypes(toplevel);
    MethodSignature* signature = method->signature();
    checkArgumentCount(toplevel, method, signature, argc);

    ArgumentBuffer area(method->core()->gc(), argumentAreaSize(signature, argc));
    NativeArgument* args = area.words();
    unboxArguments(toplevel, signature, argc, argv, args);
    returnType = signature->returnType();
    return ExecutionManager::typedEntryOf(env)(env, argc, args);
}

}  // namespace

std::optional<RepeatedNativeCall> RepeatedNativeCall::prepare(MethodEnv* env, TaggedValue receiver,
                                                              uint32_t argc) {
    MethodInfo* method = env->method();
    if (method->invokeEntry() != &nativeInvokeAdapter || argc > kMaxArguments)
        return std::nullopt;
    Toplevel* toplevel = env->toplevel();
    method->resolveTypes(toplevel);
    MethodSignature* signature = method->signature();
    // A method that takes any count (an untyped function among them) gets
    // the same area from the adapter when the call brings exactly the
    // declared parameters: no extra arguments follow them.
    if (uint32_t(signature->paramCount()) != argc || uint32_t(signature->requiredParamCount()) > argc)
        return std::nullopt;
    RepeatedNativeCall call;
    call.m_env = env;
    call.m_method = method;
    call.m_toplevel = toplevel;
    call.m_receiver = receiver;
    // The receiver and its type are the same in every call, and unboxing
    // reads nothing else.
    call.m_receiverWord = unboxReceiver(receiver, signature->receiverType());
    call.m_returnType = signature->returnType();
    call.m_returnsNumber = call.m_returnType != nullptr && call.m_returnType->builtinType() == kBuiltinNumber;
    call.m_argc = argc;
    for (uint32_t p = 1; p <= argc; p++) {
        Traits* type = signature->paramType(int32_t(p));
        const BuiltinType builtin = type != nullptr ? type->builtinType() : kBuiltinAny;
        call.m_paramTypes[p - 1] = type;
        call.m_paramKinds[p - 1] = builtin == kBuiltinNumber ? ParameterKind::Number
                                   : builtin == kBuiltinAny  ? ParameterKind::Any
                                                             : ParameterKind::Coerced;
    }
    return call;
}

double RepeatedNativeCall::invokeThroughMethod(const TaggedValue* args) const {
    TaggedValue argv[kMaxArguments + 1];
    argv[0] = m_receiver;
    for (uint32_t p = 1; p <= m_argc; p++)
        argv[p] = args[p - 1];
    return m_env->invokeForNumber(m_argc, argv);
}

double RepeatedNativeCall::invokeForNumber(const TaggedValue* args) const {
    if (m_method->invokeEntry() != &nativeInvokeAdapter) [[unlikely]]
        return invokeThroughMethod(args);
    NativeArgument words[kMaxArguments + 1];
    words[0] = m_receiverWord;
    // A number for a Number and any value for an untyped parameter are
    // taken here; the rest out of line, so that this path stays short.
    for (uint32_t p = 0; p < m_argc; p++) {
        const TaggedValue value = args[p];
        if (m_paramKinds[p] == ParameterKind::Number && isDoubleValue(value))
            words[p + 1] = nativeResultWord(doubleOf(value));
        else if (m_paramKinds[p] == ParameterKind::Number && isIntegerValue(value))
            words[p + 1] = nativeResultWord(double(integerOf(value)));
        else if (m_paramKinds[p] == ParameterKind::Any)
            words[p + 1] = value;
        else
            words[p + 1] = coerceArgument(p, value);
    }
    // The environment's installed entry, read as typedEntryOf reads it.
    const uintptr_t installed = m_env->entry();
    const TypedEntry entry =
        installed != 0 ? reinterpret_cast<TypedEntry>(installed) : ExecutionManager::typedEntryOf(m_env);
    const NativeArgument word = entry(m_env, m_argc, words);
    if (m_returnsNumber)
        return nativeArgumentAs<double>(word);
    return resultToNumber(word);
}

NativeArgument RepeatedNativeCall::coerceArgument(uint32_t index, TaggedValue value) const {
    return coerceAndUnboxArgument(m_toplevel, value, m_paramTypes[index]);
}

double RepeatedNativeCall::resultToNumber(NativeArgument word) const {
    return nativeResultToNumber(m_toplevel->core(), word, m_returnType);
}

TaggedValue nativeInvokeAdapter(MethodEnv* env, uint32_t argc, TaggedValue* argv) {
    Traits* returnType = nullptr;
    const NativeArgument word = callTypedEntry(env, argc, argv, returnType);
    return boxNativeResult(env->method()->core(), word, returnType);
}

double nativeInvokeForNumber(MethodEnv* env, uint32_t argc, TaggedValue* argv) {
    Traits* returnType = nullptr;
    const NativeArgument word = callTypedEntry(env, argc, argv, returnType);
    return nativeResultToNumber(env->method()->core(), word, returnType);
}

NativeHandler nativeHandlerOfMethod(MethodEnv* env) {
    MethodInfo* method = env->method();
    return NativeHandler{method->implementation(), method->adjustment()};
}

uintptr_t compiledFunctionWord(MethodEnv* env) {
    return env->method()->implementation();
}

void* nativeToplevelObject(MethodEnv* env) {
    return env->toplevel();
}

void* nativeDeclaringClassObject(MethodEnv* env) {
    // An instance method's scope chain ends with its class object.
    ScopeChain* scope = env->scope();
    if (scope == nullptr || scope->size() == 0 || !isObjectValue(scope->scope(scope->size() - 1))) {
        std::fprintf(stderr, "a native instance method runs in a scope without its class object\n");
        std::abort();
    }
    return pointerOf(scope->scope(scope->size() - 1));
}

}  // namespace Nerith
