// FunctionObject: a script value that can be called, whose body is one
// method bound to a running context (a MethodEnv). Plain functions made by
// function expressions are FunctionObjects; method closures (a method bound
// to its receiver) derive from it.
//
// A call passes its arguments on to the environment with argv[0] replaced by
// the receiver the function decides on: a plain function called without a
// receiver runs with the global object of the scope it closes over.
//
// `new f(...)` makes a plain object that delegates to the function's
// prototype and runs the function on it; the function's own result replaces
// the object when it is an object or null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "memory/GCMember.h"
#include "memory/RCMember.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {

class RepeatedNativeCall;

class FunctionObject : public ScriptInstance {
public:
    FunctionObject(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env);
    ~FunctionObject() override;

    // A function of the type of `vtable` (sized for it, or for this class
    // when its Traits are smaller).
    static FunctionObject* create(DispatchTable* vtable, ScriptInstance* delegate, MethodEnv* env);
    // A function that does nothing, made by the Function class's own
    // createEmptyFunction: the prototype of Function and of MethodClosure.
    static ScriptInstance* createEmpty(ClassClosure* functionClass);

    // The receiver a call runs with, for the receiver argument it was given.
    virtual TaggedValue receiverForCall(TaggedValue given) const;

    // call() answering ToNumber of the result, for callers that want a
    // number (sort comparators): a Number, int or uint result of a native or
    // compiled method is taken without boxing it.
    double callForNumber(uint32_t argc, TaggedValue* argv);
    // The call of this function with `argc` arguments and the receiver
    // argument `given`, prepared for being made many times: empty when the
    // function's method takes no native argument area, or when the call
    // could run another environment or on another receiver from one time
    // to the next (a weak method closure, whose referents can go).
    std::optional<RepeatedNativeCall> prepareRepeatedCall(uint32_t argc, TaggedValue given);

    // The object that new instances of the function delegate to.
    ScriptInstance* prototype() const { return m_prototype; }
    void setPrototype(ScriptInstance* prototype);

    // ---- Natives of Function instances ----
    // The handlers the core library's glue binds; each forwards to its
    // function in vm/library/objects/FunctionNatives.h, where they are defined.
    TaggedValue get_prototype();
    void set_prototype(TaggedValue p);
    int32_t get_length();
    TaggedValue AS3_call(TaggedValue thisArg, TaggedValue* rest, uint32_t restCount);
    TaggedValue AS3_apply(TaggedValue thisArg, TaggedValue argArray);

    // ---- ScriptInstance operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    MethodEnv* methodEnvOfFunction() const override { return m_env; }
    CodeContext* codeContextOfFunction() const override;
    TaggedValue call(uint32_t argc, TaggedValue* argv) override;
    TaggedValue construct(uint32_t argc, TaggedValue* argv) override;
    // "[object Function-" and the method's id.
    String* formatObjectText() override;

protected:
    // The memory for an instance of `engineSize` bytes of the type of
    // `vtable`.
    static void* allocate(DispatchTable* vtable, size_t engineSize);

    // Null only in a weak method closure, which holds its environment weakly.
    TXgc::GCMember<MethodEnv> m_env;
    TXgc::RCMember<ScriptInstance> m_prototype;
};

}  // namespace Nerith
