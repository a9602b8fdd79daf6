// NativeInvocation: how a call in the VM's generic form (tagged values,
// argv[0] the receiver) reaches a native handler or a compiled function,
// whose parameters have native types.
//
// The generic entry of every native and compiled method is
// nativeInvokeAdapter: it checks the argument count, coerces and unboxes
// the receiver and the arguments into the native argument area
// (NativeBinding.h) and calls the method's typed entry, the generated thunk
// or invoker that reads the area and calls the handler or function with
// native arguments; the native result word is boxed by the declared return
// type.
//
// Unboxing by the builtin type of the declared type (TraitsKinds.h):
//   untyped, Object       the tagged value (Object: undefined becomes null)
//   Boolean, int, uint    ToBoolean 0/1, ToInt32, ToInt32 read unsigned
//   Number                ToNumber, the double's bits
//   String                null for null and undefined, else ToString
//   Namespace             null for null and undefined, a namespace, else
//                         TypeError 1034
//   null, void            0
//   Math, MethodClosure, QName, XML, XMLList and the Vector types other
//   than Vector.<*>       null for null and undefined, an object of exactly
//                         the type, else TypeError 1034
//   any other class       null for null and undefined, an object of the
//                         type or a subtype, else TypeError 1034
//
// The helpers at the end are what generated thunks and invokers call; glue
// links with the VM library.
#pragma once

#include <cstdint>
#include <optional>

#include "memory/GCStackMemory.h"
#include "vm/abc/NativeBinding.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class MethodEnv;
class MethodInfo;
class MethodSignature;
class Toplevel;
class Traits;

// ---- The argument count ----
// ArgumentError 1063 (the method's printed name, the required count, argc)
// when argc is below the required parameters, or above the declared ones
// and the signature takes no extra arguments.
void checkArgumentCount(Toplevel* toplevel, MethodInfo* method, MethodSignature* signature, uint32_t argc);

// ---- The native argument area ----
// Bytes an argument of the declared type takes: one host word for every
// type, a Number's double included.
uint32_t argumentSizeOfType(const Traits* type);
// Bytes of the area of a call with argc arguments: the signature's, plus a
// word per argument beyond the declared ones. Beyond the 32-bit range it is
// the collector's too-large abort.
uint32_t argumentAreaSize(MethodSignature* signature, uint32_t argc);

// The receiver in the native form of its declared type.
NativeArgument unboxReceiver(TaggedValue receiver, const Traits* type);
// An argument coerced to its declared type (null: untyped) in native form;
// TypeError 1034 through the toplevel when it cannot be.
NativeArgument coerceAndUnboxArgument(Toplevel* toplevel, TaggedValue value, Traits* type);
// Fills the area of a call whose count was checked: the receiver, every
// declared parameter (the default where the argument is missing), then the
// tagged extra arguments.
void unboxArguments(Toplevel* toplevel, MethodSignature* signature, uint32_t argc, const TaggedValue* argv,
                    NativeArgument* args);

// Room for an argument area or a tagged argument list of `bytes`: on the
// machine stack up to 4000 bytes, above that in the collector's stack
// memory; both are scanned conservatively.
class ArgumentBuffer {
public:
    ArgumentBuffer(TXgc::GC* gc, uint32_t bytes);
    ArgumentBuffer(const ArgumentBuffer&) = delete;
    ArgumentBuffer& operator=(const ArgumentBuffer&) = delete;

    NativeArgument* words() const { return m_words; }

private:
    static constexpr uint32_t kStackBytes = 4000;
    NativeArgument m_local[kStackBytes / sizeof(NativeArgument)];
    std::optional<TXgc::GCAllocaScope> m_heap;
    NativeArgument* m_words;
};

// ---- Calling and boxing ----
// Calls `entry` with the area and boxes its result word by the declared
// return type (null: untyped).
TaggedValue aotCallAndBox(MethodEnv* env, TypedEntry entry, Traits* returnType, uint32_t argc,
                          NativeArgument* args);
TaggedValue boxNativeResult(AvmCore* core, NativeArgument word, const Traits* returnType);

// The generic entry of native and compiled methods.
TaggedValue nativeInvokeAdapter(MethodEnv* env, uint32_t argc, TaggedValue* argv);
// The same call, answering ToNumber of the result without boxing it.
double nativeInvokeForNumber(MethodEnv* env, uint32_t argc, TaggedValue* argv);

// ---- A call repeated with the same function, receiver and argument count ----
// What the adapter checks and reads of a signature, done once for a method
// called many times on one receiver with `argc` arguments (a sort's
// comparator): the receiver is unboxed once, and each call only unboxes
// its arguments and calls the typed entry. A Number or untyped parameter
// given a number takes it without the general coercion; every other
// argument goes through coerceAndUnboxArgument, as in the adapter, so the
// call does what nativeInvokeForNumber does.
class RepeatedNativeCall {
public:
    static constexpr uint32_t kMaxArguments = 4;

    // Empty unless the environment's method takes the adapter and declares
    // exactly `argc` parameters (at most kMaxArguments). `receiver` is the
    // one the method runs on in every call.
    static std::optional<RepeatedNativeCall> prepare(MethodEnv* env, TaggedValue receiver, uint32_t argc);

    // nativeInvokeForNumber(env, argc, argv) with argv the receiver, then
    // the argc values of `args`. When the method's entries have changed
    // since the call was prepared, the call takes the method's own entry.
    double invokeForNumber(const TaggedValue* args) const;

private:
    // How a parameter takes its argument.
    enum class ParameterKind : uint8_t { Number, Any, Coerced };

    RepeatedNativeCall() = default;
    // The call through the method's generic entry.
    double invokeThroughMethod(const TaggedValue* args) const;
    // The argument of parameter `index` (from 0) coerced to its type, in
    // native form.
    [[gnu::noinline]] NativeArgument coerceArgument(uint32_t index, TaggedValue value) const;
    // ToNumber of a result word other than a Number's.
    [[gnu::noinline]] double resultToNumber(NativeArgument word) const;

    MethodEnv* m_env = nullptr;
    MethodInfo* m_method = nullptr;
    Toplevel* m_toplevel = nullptr;
    TaggedValue m_receiver = 0;
    NativeArgument m_receiverWord = 0;
    const Traits* m_returnType = nullptr;
    // The result word is a Number's, read in place.
    bool m_returnsNumber = false;
    uint32_t m_argc = 0;
    Traits* m_paramTypes[kMaxArguments] = {};
    ParameterKind m_paramKinds[kMaxArguments] = {};
};

// ---- For generated thunks and invokers ----
// The handler the block's native table gave the environment's method.
NativeHandler nativeHandlerOfMethod(MethodEnv* env);
// The compiled function of the environment's method, as its type F.
uintptr_t compiledFunctionWord(MethodEnv* env);
template <class F>
F compiledFunctionOfMethod(MethodEnv* env) {
    return reinterpret_cast<F>(compiledFunctionWord(env));
}
// The object a package function's handler runs on: the environment's
// Toplevel (the engine's toplevel class derives from it as its first base).
void* nativeToplevelObject(MethodEnv* env);
// The object the handler of an instance method runs on when the receiver
// is no engine object: the class object of the method's declaring class.
void* nativeDeclaringClassObject(MethodEnv* env);

}  // namespace Nerith
