#include "vm/objects/FunctionObject.h"

#include <algorithm>
#include <new>

#include "CoreLibraryConstants.h"
#include "memory/GCBase.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/DispatchTable.h"
#include "vm/exec/MethodEnv.h"
#include "vm/exec/NativeInvocation.h"
#include "vm/abc/MethodInfo.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"

namespace Nerith {

using TXgc::GC;

FunctionObject::FunctionObject(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env)
    : ScriptInstance(vtable, delegate), m_env(env) {}

FunctionObject::~FunctionObject() = default;

void* FunctionObject::allocate(DispatchTable* vtable, size_t engineSize) {
    const size_t size = std::max<size_t>(engineSize, vtable->traits()->totalSize());
    return ScriptInstance::operator new(engineSize, vtable->toplevel()->gc(), size);
}

FunctionObject* FunctionObject::create(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env) {
    return ::new (allocate(vtable, sizeof(FunctionObject))) FunctionObject(vtable, delegate, env);
}

CodeContext* FunctionObject::codeContextOfFunction() const {
    MethodEnv* env = m_env;
    return env != nullptr ? env->scope()->poolEnv()->codeContext() : nullptr;
}

ScriptInstance* FunctionObject::createEmpty(ClassClosure* functionClass) {
    // The method is private to the class, so it is found by its index among
    // the environments the class's table bound, not by name.
    PoolEnv* poolEnv = functionClass->dispatchTable()->scope()->poolEnv();
    MethodEnv* env = poolEnv->methodEnv(CoreLibraryAbc::Function::Method::static_createEmptyFunction);
    TaggedValue receiver = functionClass->toValue();
    const TaggedValue function = env->invoke(0, &receiver);
    return scriptObjectOf(function);
}

bool FunctionObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_env);
        gc->markReachable(m_prototype.value());
    }
    return more;
}

void FunctionObject::setPrototype(ScriptInstance* prototype) {
    m_prototype.set(this, prototype);
}

TaggedValue FunctionObject::receiverForCall(TaggedValue given) const {
    if (!isNullOrUndefined(given))
        return given;
    // A function called on nothing runs on the global object of the scope
    // it closes over (the outermost captured scope).
    ScopeChain* scope = m_env->scope();
    if (scope->size() == 0)
        return given;
    return scope->scope(0);
}

TaggedValue FunctionObject::call(uint32_t argc, TaggedValue* argv) {
    argv[0] = receiverForCall(argv[0]);
    return m_env->invoke(argc, argv);
}

double FunctionObject::callForNumber(uint32_t argc, TaggedValue* argv) {
    MethodEnv* env = methodEnvOfFunction();
    const TaggedValue receiver = receiverForCall(argv[0]);
    // A weak method closure whose environment or receiver is gone answers
    // through its own call.
    if (env == nullptr || (receiver == kUndefinedValue && asMethodClosure() != nullptr))
        return core()->valueToNumber(call(argc, argv));
    argv[0] = receiver;
    return env->invokeForNumber(argc, argv);
}

std::optional<RepeatedNativeCall> FunctionObject::prepareRepeatedCall(uint32_t argc, TaggedValue given) {
    // Only a weak method closure leaves m_env null; every other function
    // runs m_env on a receiver that depends on nothing but `given`.
    MethodEnv* env = m_env;
    if (env == nullptr)
        return std::nullopt;
    const TaggedValue receiver = receiverForCall(given);
    // callForNumber takes a method closure over undefined through call().
    if (receiver == kUndefinedValue && asMethodClosure() != nullptr)
        return std::nullopt;
    return RepeatedNativeCall::prepare(env, receiver, argc);
}

TaggedValue FunctionObject::construct(uint32_t argc, TaggedValue* argv) {
    ScriptInstance* created =
        ScriptInstance::createPlain(toplevel()->objectClass()->instanceTable(), m_prototype);
    argv[0] = created->toValue();
    const TaggedValue result = m_env->invoke(argc, argv);
    if (isObjectValue(result) || isNull(result))
        return result;
    return created->toValue();
}

String* FunctionObject::formatObjectText() {
    AvmCore* vm = core();
    String* prefix = vm->concatStrings(vm->newStringFromCString("[object Function-"),
                                       vm->intToString(m_env->method()->methodId()));
    return vm->concatStrings(prefix, vm->newStringFromCString("]"));
}

}  // namespace Nerith
