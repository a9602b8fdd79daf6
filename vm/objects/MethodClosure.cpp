#include "vm/objects/MethodClosure.h"

#include <new>

#include "memory/GCBase.h"
#include "memory/GCWeakRef.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/strings/TextWriter.h"
#include "vm/core/Toplevel.h"

namespace Nerith {

using TXgc::GCBase;
using TXgc::GCWeakRef;

// ---- MethodClosure -----------------------------------------------------------

MethodClosure::MethodClosure(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env,
                             TaggedValue receiver)
    : FunctionObject(vtable, delegate, env), m_receiver(receiver) {}

MethodClosure::MethodClosure(DispatchTable* vtable, ScriptInstance* delegate)
    : FunctionObject(vtable, delegate, nullptr) {}

MethodClosure::~MethodClosure() = default;

MethodClosure* MethodClosure::create(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env,
                                     TaggedValue receiver) {
    return ::new (allocate(vtable, sizeof(MethodClosure))) MethodClosure(vtable, delegate, env, receiver);
}

bool MethodClosure::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = FunctionObject::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markTaggedValue(m_receiver.value());
    return more;
}

bool MethodClosure::isAlive() const {
    return true;
}

MethodClosure* MethodClosure::weaken() {
    if (!isObjectValue(m_receiver.value()))
        return this;
    DispatchTable* vtable = dispatchTable();
    auto* receiver = static_cast<ScriptInstance*>(pointerOf(m_receiver.value()));
    void* memory = allocate(vtable, sizeof(WeakMethodClosure));
    auto* weak = ::new (memory) WeakMethodClosure(vtable, delegate(), m_env, receiver);
    weak->setPrototype(prototype());
    return weak;
}

void MethodClosure::printReceiver(TextWriter& writer) const {
    writer.writeValue(m_receiver.value());
}

TaggedValue MethodClosure::identityReceiver() const {
    return m_receiver.value();
}

bool MethodClosure::equals(const MethodClosure* other) const {
    return methodEnvOfFunction() == other->methodEnvOfFunction() &&
           identityReceiver() == other->identityReceiver();
}

uintptr_t MethodClosure::hashCode() const {
    return (identityReceiver() >> 3) | (reinterpret_cast<uintptr_t>(methodEnvOfFunction()) << 8);
}

TaggedValue MethodClosure::receiverForCall(TaggedValue) const {
    return m_receiver.value();
}

TaggedValue MethodClosure::call(uint32_t argc, TaggedValue* argv) {
    argv[0] = m_receiver.value();
    return m_env->invoke(argc, argv);
}

void MethodClosure::raiseNotConstructor() {
    MethodEnv* env = methodEnvOfFunction();
    AvmCore* avm = core();
    toplevel()->throwTypeError(kErrorCannotCallMethodAsConstructor,
                               avm->errorArgFromMethod(env != nullptr ? env->method() : nullptr));
}

TaggedValue MethodClosure::construct(uint32_t, TaggedValue*) {
    raiseNotConstructor();
}

void MethodClosure::formatForDebugger(TextWriter& writer) const {
    writer.writeCString("MC{");
    printReceiver(writer);
    writer.writeChar(' ');
    if (MethodEnv* env = methodEnvOfFunction())
        env->method()->printName(writer);
    writer.writeCString("}@");
    writer.writeHex(reinterpret_cast<uintptr_t>(this));
}

// ---- WeakMethodClosure -------------------------------------------------------

WeakMethodClosure::WeakMethodClosure(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env,
                                     ScriptInstance* receiver)
    : MethodClosure(vtable, delegate) {
    GCBase* gc = GCBase::of(this);
    m_envRef.set(gc, this, gc->getWeakRef(env));
    m_receiverRef.set(gc, this, gc->getWeakRef(receiver));
}

bool WeakMethodClosure::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = MethodClosure::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_envRef);
        gc->markReachable(m_receiverRef);
    }
    return more;
}

bool WeakMethodClosure::isAlive() const {
    return !m_receiverRef->isNull();
}

TaggedValue WeakMethodClosure::identityReceiver() const {
    auto* receiver = m_receiverRef->getAs<ScriptInstance>();
    return receiver != nullptr ? receiver->toValue() : kUndefinedValue;
}

void WeakMethodClosure::printReceiver(TextWriter& writer) const {
    writer.writeValue(identityReceiver());
}

TaggedValue WeakMethodClosure::receiverForCall(TaggedValue) const {
    return identityReceiver();
}

MethodEnv* WeakMethodClosure::methodEnvOfFunction() const {
    return m_envRef->getAs<MethodEnv>();
}

TaggedValue WeakMethodClosure::call(uint32_t argc, TaggedValue* argv) {
    MethodEnv* env = methodEnvOfFunction();
    const TaggedValue receiver = identityReceiver();
    // A closure whose receiver is gone has nothing to run on.
    if (env == nullptr || receiver == kUndefinedValue)
        return kUndefinedValue;
    argv[0] = receiver;
    return env->invoke(argc, argv);
}

}  // namespace Nerith
