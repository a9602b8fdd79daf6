// CompiledFrame: the frame of one running compiled method, the object a body
// is written against. It links the method's CallFrameRecord for the life of
// the body, checks the machine stack on entry, and offers the run-time
// operations of script code by the names the block's generated constants
// give: property access and calls late-bound by name, direct calls of a
// method whose binding the script knew, super access, definitions.
//
//   double Compiled::Board::score(ScriptInstance* self, double bonus, MethodEnv* env) {
//       CompiledFrame frame(env);
//       TaggedValue tiles = frame.getProperty(Board::Instance::Name::tiles, self);
//       return frame.callMethod<double(ScriptInstance*)>(Board::Instance::Name::base, self) + bonus;
//   }
//
// Names are the multiname indices of the block's constants header; the
// frame turns them into the pool's decoded records (one table per pool,
// decoded once). Direct calls find the receiver's dispatch entry through the
// pool's name cache, so only the first call on a type searches its bindings.
#pragma once

#include <cstdint>
#include <type_traits>

#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CallFrameRecord.h"
#include "vm/exec/CompiledCodeSupport.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class CompiledFrame;

namespace compiledbody {

// What the frame asks of its MethodEnv, out of line (CompiledBodyFrame.cpp)
// so that a body does not depend on the environment's layout: a change to
// MethodEnv then recompiles the environment's own files, not every body.
// The core and the pool are read once, in the prologue.
struct FrameBasics {
    AvmCore* core;
    PoolObject* pool;
};
FrameBasics frameBasics(MethodEnv* env);
Toplevel* toplevelOf(MethodEnv* env);
bool hasNext(MethodEnv* env, TaggedValue& object, int32_t& index);
TaggedValue capturedScope(MethodEnv* env, uint32_t fromInnermost);
// The base class's constructor on argv[0], through its generic entry.
void constructSuper(MethodEnv* env, uint32_t argc, TaggedValue* argv);

// The slow paths of the frame.
// The stack check failed: the embedder hears of it first, then 1023 is
// raised with room below the limit to build the error.
[[noreturn]] void stackCheckFailed(MethodEnv* env);
// An interrupt waits: the running method takes it (AvmCore::takeInterruptFor).
void interruptWaiting(MethodEnv* env);
// The environment of the method bound to `name` on `table`'s type, through
// the pool's name cache, with its compiled function. `part` picks the getter
// or the setter of an accessor. A name that binds no such method raises
// ReferenceError 1069 (read) or 1056 (write), and TypeError 1006 for a call.
// A method without a compiled function (a native one) stops the program:
// the body was written for a compiled callee.
enum class MethodPart : uint8_t { Method, Getter, Setter };
struct CompiledCallee {
    MethodEnv* env;
    uintptr_t function;
};
CompiledCallee boundMethod(MethodEnv* env, uint32_t nameIndex, DispatchTable* table, MethodPart part);
// The base class's table of the running method's declaring type; VerifyError
// when it has none.
DispatchTable* superTable(MethodEnv* env);

// Boxes a native value of a compiled signature as a tagged value.
inline TaggedValue toValue(AvmCore*, TaggedValue value) {
    return value;
}
inline TaggedValue toValue(AvmCore* core, int32_t value) {
    return core->intToValue(value);
}
inline TaggedValue toValue(AvmCore* core, uint32_t value) {
    return core->uintToValue(value);
}
inline TaggedValue toValue(AvmCore* core, double value) {
    return core->doubleToValue(value);
}
inline TaggedValue toValue(AvmCore*, bool value) {
    return booleanValue(value);
}
inline TaggedValue toValue(AvmCore*, String* value) {
    return value != nullptr ? stringValue(value) : kNullObjectValue;
}
inline TaggedValue toValue(AvmCore*, ScriptInstance* value) {
    return value != nullptr ? value->toValue() : kNullObjectValue;
}

}  // namespace compiledbody

class CompiledFrame {
public:
    // The prologue of a compiled method: the record is linked, then the
    // stack is checked. Inline so that the check reads this very frame.
    explicit CompiledFrame(MethodEnv* env)
        : m_env(env), m_basics(compiledbody::frameBasics(env)), m_scope(m_basics.core, env) {
        const uintptr_t position = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        if (position < m_basics.core->effectiveStackLimit()) [[unlikely]]
            compiledbody::stackCheckFailed(env);
    }
    CompiledFrame(const CompiledFrame&) = delete;
    CompiledFrame& operator=(const CompiledFrame&) = delete;

    // ---- What the support functions take ----
    CallFrameRecord* rec() { return &m_scope.record(); }
    MethodEnv* env() const { return m_env; }
    AvmCore* core() const { return m_basics.core; }
    Toplevel* toplevel() const { return compiledbody::toplevelOf(m_env); }
    PoolObject* pool() const { return m_basics.pool; }

    // ---- Names (multiname indices of the generated constants) ----
    const Multiname* name(uint32_t nameIndex) const {
        PoolNameTable* table = pool()->nameTable();
        if (table == nullptr) [[unlikely]]
            table = pool()->buildNameTable();
        return &table->at(nameIndex);
    }
    // An interned string of the program text.
    String* text(const char* characters) const { return core()->internCString(characters); }

    // ---- Values ----
    template <class T>
    TaggedValue value(T native) const {
        return compiledbody::toValue(core(), native);
    }

    // ---- Late-bound access ----
    TaggedValue getProperty(uint32_t nameIndex, TaggedValue object) {
        return aotGetProperty(rec(), name(nameIndex), object);
    }
    TaggedValue getProperty(uint32_t nameIndex, ScriptInstance* object) {
        return getProperty(nameIndex, value(object));
    }
    template <class T>
    void setProperty(uint32_t nameIndex, TaggedValue object, T newValue) {
        aotSetProperty(rec(), name(nameIndex), object, value(newValue));
    }
    template <class T>
    void setProperty(uint32_t nameIndex, ScriptInstance* object, T newValue) {
        setProperty(nameIndex, value(object), newValue);
    }
    template <class T>
    void initProperty(uint32_t nameIndex, TaggedValue object, T newValue) {
        aotInitProperty(rec(), name(nameIndex), object, value(newValue));
    }
    // o[i] on any value.
    TaggedValue getIndex(TaggedValue object, int32_t index) { return aotGetIntIndex(rec(), index, object); }
    template <class T>
    void setIndex(TaggedValue object, int32_t index, T newValue) {
        aotSetIntIndex(rec(), index, object, value(newValue));
    }
    // o.name(args...) with the receiver o; the arguments are boxed.
    template <class... A>
    TaggedValue callProperty(uint32_t nameIndex, TaggedValue receiver, A... args) {
        TaggedValue argv[] = {receiver, value(args)...};
        return aotCallProperty(rec(), name(nameIndex), uint32_t(sizeof...(A) + 1), argv);
    }
    // f(args...) for a function value, with `receiver` as this.
    template <class... A>
    TaggedValue call(TaggedValue function, TaggedValue receiver, A... args) {
        TaggedValue argv[] = {receiver, value(args)...};
        return aotCall(rec(), function, uint32_t(sizeof...(A) + 1), argv);
    }
    // new C(args...).
    template <class... A>
    TaggedValue construct(TaggedValue classValue, A... args) {
        TaggedValue argv[] = {classValue, value(args)...};
        return aotConstruct(rec(), classValue, uint32_t(sizeof...(A) + 1), argv);
    }

    // A call through an interface method (`methodIndex` the interface's
    // method of the running block): the receiver's implementation runs.
    template <class... A>
    TaggedValue callInterface(uint32_t methodIndex, ScriptInstance* receiver, A... args) {
        if (receiver == nullptr) [[unlikely]]
            aotThrowNullReference(env());
        TaggedValue argv[] = {receiver->toValue(), value(args)...};
        return aotCallInterfaceMethod(pool()->getMethodInfo(methodIndex), receiver, uint32_t(sizeof...(A)),
                                      argv);
    }

    // ---- Enumeration ----
    // One step of a for-in loop written out: moves `object` and `index` to
    // the next enumerable property (along the prototype chain); false at
    // the end. Start with index 0.
    bool hasNext(TaggedValue& object, int32_t& index) { return compiledbody::hasNext(m_env, object, index); }
    // for each (v in object) visit(v); the properties of the object, then
    // of its prototype chain, as the object enumerates them.
    template <class Visit>
    void forEachValue(TaggedValue object, Visit&& visit) {
        int32_t index = 0;
        while (hasNext(object, index))
            visit(aotNextValue(rec(), object, index));
    }
    // for (name in object) visit(name).
    template <class Visit>
    void forEachName(TaggedValue object, Visit&& visit) {
        int32_t index = 0;
        while (hasNext(object, index))
            visit(aotNextName(rec(), object, index));
    }

    // ---- Definitions and the scope ----
    // A scope the running method closed over, counted from the innermost:
    // a closure's activation, an instance method's class object.
    TaggedValue capturedScope(uint32_t fromInnermost) const {
        return compiledbody::capturedScope(m_env, fromInnermost);
    }
    // The global object of the script that defines the name (its
    // initializer run on first use).
    ScriptInstance* findDefinition(uint32_t nameIndex) { return aotFindDefinition(name(nameIndex), env()); }
    // A global definition's value: `Math`, `TypeError`, a package function.
    TaggedValue getDefinition(uint32_t nameIndex) {
        return getProperty(nameIndex, findDefinition(nameIndex)->toValue());
    }

    // ---- Calls of a known method (the callee's compiled function) ----
    // Signature is the callee's compiled signature without its MethodEnv:
    // R(Receiver, Parameters..., [TaggedValue* rest, uint32_t restCount]).
    // The method is found in the receiver's dispatch table by name, so an
    // override runs; the arguments are passed as they are, natively.
    template <class Signature, class... A>
    auto callMethod(uint32_t nameIndex, ScriptInstance* receiver, A... args) {
        return invokeCompiled<Signature>(methodOn(nameIndex, receiver, compiledbody::MethodPart::Method),
                                         receiver, args...);
    }
    // A getter or setter of a known accessor.
    template <class T>
    T callGetter(uint32_t nameIndex, ScriptInstance* receiver) {
        return invokeCompiled<T(ScriptInstance*)>(
            methodOn(nameIndex, receiver, compiledbody::MethodPart::Getter), receiver);
    }
    template <class T>
    void callSetter(uint32_t nameIndex, ScriptInstance* receiver, T newValue) {
        invokeCompiled<TaggedValue(ScriptInstance*, T)>(
            methodOn(nameIndex, receiver, compiledbody::MethodPart::Setter), receiver, newValue);
    }
    // super.name(args...): the base class's method on this receiver.
    template <class Signature, class... A>
    auto callSuperMethod(uint32_t nameIndex, ScriptInstance* receiver, A... args) {
        const compiledbody::CompiledCallee callee = compiledbody::boundMethod(
            env(), nameIndex, compiledbody::superTable(env()), compiledbody::MethodPart::Method);
        return invokeCompiled<Signature>(callee, receiver, args...);
    }
    // super(args...) in a constructor: the base class's constructor on
    // this receiver, through its generic entry (it checks and coerces the
    // arguments as any call from outside would).
    template <class... A>
    void constructSuper(ScriptInstance* receiver, A... args) {
        TaggedValue argv[] = {receiver->toValue(), value(args)...};
        compiledbody::constructSuper(env(), uint32_t(sizeof...(A)), argv);
    }
    // Late-bound super access, for what the script did not bind.
    TaggedValue getSuper(uint32_t nameIndex, ScriptInstance* receiver) {
        return aotGetSuper(rec(), name(nameIndex), receiver->toValue());
    }
    template <class T>
    void setSuper(uint32_t nameIndex, ScriptInstance* receiver, T newValue) {
        aotSetSuper(rec(), name(nameIndex), receiver->toValue(), value(newValue));
    }
    template <class... A>
    TaggedValue callSuper(uint32_t nameIndex, ScriptInstance* receiver, A... args) {
        TaggedValue argv[] = {receiver->toValue(), value(args)...};
        return aotCallSuper(rec(), name(nameIndex), uint32_t(sizeof...(A) + 1), argv);
    }

    // ---- Interrupts ----
    // The check a compiler emits at each backward branch of a loop: a
    // script that loops without calling anything still hears a time-out
    // or termination request.
    void checkInterrupt() {
        if (core()->interruptWaiting()) [[unlikely]]
            compiledbody::interruptWaiting(m_env);
    }

    // ---- Errors ----
    [[noreturn]] void throwValue(TaggedValue thrown) { aotThrow(rec(), thrown); }

private:
    compiledbody::CompiledCallee methodOn(uint32_t nameIndex, ScriptInstance* receiver,
                                          compiledbody::MethodPart part) {
        if (receiver == nullptr) [[unlikely]]
            aotThrowNullReference(env());
        return compiledbody::boundMethod(env(), nameIndex, receiver->dispatchTable(), part);
    }

    template <class Signature>
    struct Invoke;
    template <class R, class... P>
    struct Invoke<R(P...)> {
        template <class... A>
        static R call(compiledbody::CompiledCallee callee, A... args) {
            using Function = R (*)(P..., MethodEnv*);
            return reinterpret_cast<Function>(callee.function)(P(args)..., callee.env);
        }
    };
    template <class Signature, class... A>
    static auto invokeCompiled(compiledbody::CompiledCallee callee, A... args) {
        return Invoke<Signature>::call(callee, args...);
    }

    MethodEnv* const m_env;
    const compiledbody::FrameBasics m_basics;
    CallFrameScope m_scope;
};

}  // namespace Nerith
