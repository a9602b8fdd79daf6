// MethodClosure: a method of an object taken as a function value (`o.m`
// without a call). It binds the method's environment to its receiver, so a
// later call runs the method on the object it came from, whoever calls it.
//
// Two closures are equal when they bind the same environment to the same
// receiver: extracting a method twice gives equal values even where the
// per-environment cache (MethodEnv::findClosure) has lost the first.
//
// WeakMethodClosure is the form that event listeners registered weakly keep:
// it holds its environment and receiver through weak references, so it does
// not keep the receiver alive, and reports whether the receiver still
// exists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/TaggedSlot.h"
#include "vm/objects/FunctionObject.h"

namespace TXgc {
class GCWeakRef;
}

namespace Nerith {

class MethodClosure : public FunctionObject {
public:
    MethodClosure(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env, TaggedValue receiver);
    ~MethodClosure() override;

    // A closure of the type of `vtable` (the MethodClosure class's instance
    // table) over `env` and `receiver`.
    static MethodClosure* create(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env,
                                 TaggedValue receiver);

    // ---- Closure operations ----
    // True for a strong closure; a weak one while its receiver exists.
    virtual bool isAlive() const;
    // A weak closure over the same method and receiver (same type and
    // prototype) when the receiver is an object; otherwise this closure.
    virtual MethodClosure* weaken();
    // Writes the receiver for debug text.
    virtual void printReceiver(TextWriter& writer) const;
    // The receiver that decides identity (undefined once a weak closure's
    // receiver has been collected).
    virtual TaggedValue identityReceiver() const;

    bool equals(const MethodClosure* other) const;
    uintptr_t hashCode() const;

    // ---- FunctionObject and ScriptInstance operations ----
    TaggedValue receiverForCall(TaggedValue given) const override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    // TypeError 1064: a method is not a constructor.
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
    MethodClosure* asMethodClosure() override { return this; }
    void formatForDebugger(TextWriter& writer) const override;

protected:
    // For the weak form, which holds no strong receiver.
    MethodClosure(DispatchTable* vtable, ScriptInstance* delegate);
    [[noreturn]] void raiseNotConstructor();

    TXgc::TaggedSlot m_receiver;
    // The weak form's references to its environment and receiver. They are
    // fields of every closure, so that both forms end where the type's
    // layout puts the dynamic-property table: a field of the weak form
    // alone would lie on that table.
    TXgc::GCMember<TXgc::GCWeakRef> m_envRef;
    TXgc::GCMember<TXgc::GCWeakRef> m_receiverRef;
};

class WeakMethodClosure final : public MethodClosure {
public:
    WeakMethodClosure(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env,
                      ScriptInstance* receiver);

    bool isAlive() const override;
    MethodClosure* weaken() override { return this; }
    void printReceiver(TextWriter& writer) const override;
    TaggedValue identityReceiver() const override;

    TaggedValue receiverForCall(TaggedValue given) const override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    MethodEnv* methodEnvOfFunction() const override;
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
};
static_assert(sizeof(WeakMethodClosure) == sizeof(MethodClosure),
              "the weak form adds no field: its instances share the closure type's layout");

}  // namespace Nerith
