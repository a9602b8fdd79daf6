// MethodEnv: a MethodInfo bound to a running context, the method plus the
// ScopeChain it closes over. Calls enter through it, and it carries the
// operations that compiled code needs beyond plain property access:
// definition lookup, scope search, super access, enumeration, creation of
// functions, classes, activations, rest and arguments arrays, and the
// argument-count check. Two subclasses: the environment of a function
// object, and ScriptEnvironment (a script's, with its global object).
//
// Files: MethodEnvCalls.cpp (construction, entry, the argument and null
// checks), MethodEnvObjects.cpp (functions, classes, activations, catch
// scopes, objects), MethodEnvLookups.cpp (definitions and scope search),
// MethodEnvSuper.cpp (super access), MethodEnvOperations.cpp (delete,
// indexed access, enumeration and the other opcode operations).
//
// Not here yet: rest and arguments arrays and the array of scope values
// (the Array class does not exist; those paths stop loudly), the debugger's
// and sampler's entry and exit hooks (neither exists).
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"
#include "vm/values/TaggedValue.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class AvmCore;
class ClassClosure;
class DispatchTable;
class FunctionObject;
class MethodInfo;
class Multiname;
class Namespace;
class PoolEnv;
class MethodClosure;
class ScopeChain;
class ScopeShape;
class ScriptInstance;
class String;
class Toplevel;
class Traits;
class ValueHashtableWeakValues;

// The generic entry of a method: argv[0] is the receiver, argc counts the
// arguments after it.
using MethodInvoker = TaggedValue (*)(class MethodEnv* env, uint32_t argc, TaggedValue* argv);

class MethodEnv : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // VerifyError 1107 when the method's declarer is not the scope's type.
    MethodEnv(MethodInfo* method, ScopeChain* scope);
    ~MethodEnv() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    MethodInfo* method() const { return m_method; }
    ScopeChain* scope() const { return m_scope; }
    DispatchTable* dispatchTable() const;
    Toplevel* toplevel() const;
    PoolEnv* poolEnv() const;
    AvmCore* core() const;

    // ---- Calls ----
    // The typed entry the execution manager installed.
    uintptr_t entry() const { return m_entry; }
    void setEntry(uintptr_t entry) { m_entry = entry; }
    // Calls the method through its generic entry. A method whose entries
    // nobody installed (no execution manager) stops loudly.
    TaggedValue invoke(uint32_t argc, TaggedValue* argv);
    // invoke, answering ToNumber of the result; a native or compiled
    // method's Number, int or uint result is taken without a box.
    double invokeForNumber(uint32_t argc, TaggedValue* argv);
    // How often the method was entered while a debugger was attached.
    uint64_t invocationCount() const;
    // The declared parameters less the optional ones (the signature
    // resolved first when it is not yet).
    int32_t requiredArgumentCount();
    // ArgumentError 1063 for a call with `argc` arguments, naming the
    // required count.
    [[noreturn]] void argumentCountError(uint32_t argc);
    // TypeError 1009 for null, 1010 for undefined.
    [[noreturn]] void throwNullCheckFailure(TaggedValue value);

    // ---- Objects made by an environment ----
    // Arrays of a call's arguments (argv[0] the receiver, argc not counting
    // it): those after the declared parameters, and all of them with a
    // non-enumerable "callee".
    ScriptInstance* createRest(TaggedValue* argv, uint32_t argc);
    ScriptInstance* createArguments(TaggedValue* argv, uint32_t argc);
    // This method bound to `receiver`: its MethodClosure.
    TaggedValue closureOver(TaggedValue receiver);
    // What an arguments object names as its callee: a closure of this
    // method over the receiver; a function names itself.
    virtual TaggedValue calleeFor(TaggedValue receiver);
    // A function of `method` (made a function closure already) closing over
    // this environment's chain and the values `scopes` (as many as the
    // method's declaring scope captures beyond this chain).
    ScriptInstance* newFunction(MethodInfo* method, const TaggedValue* scopes);
    // The class object of `classType`, its chain this environment's plus
    // the `scopeCount` values `scopes` (the last of them its base class
    // object, when it has a base). TypeError 1009 without the base,
    // VerifyError 1108 for the wrong one.
    ClassClosure* newClass(Traits* classType, ClassClosure* base, const TaggedValue* scopes,
                           uint32_t scopeCount);
    // VerifyError 1107 when the method has no activation type.
    ScriptInstance* newActivation();
    ScriptInstance* newActivationAndInit();
    ScriptInstance* newCatchScope(Traits* type);
    // An Object from `count` name/value pairs (pairs[2i] a name, pairs[2i+1]
    // its value), stored from the last pair to the first, so that of two
    // equal names the first one's value stays; TypeError 1009 for a name
    // that is not a string.
    ScriptInstance* newObject(const TaggedValue* pairs, uint32_t count);
    // A chain of `shape` over this environment's chain and the values
    // beyond it, for code of `vtable`; its default XML namespace is the
    // current public namespace.
    ScopeChain* newScopeChain(DispatchTable* vtable, PoolEnv* poolEnv, ScopeShape* shape,
                              const TaggedValue* scopes);

    // ---- The closure cache (by receiver; closures held weakly) ----
    // The closure of this environment over `receiver` made earlier, while
    // it lives; null otherwise.
    MethodClosure* findClosure(TaggedValue receiver);
    void rememberClosure(TaggedValue receiver, MethodClosure* closure);

    // ---- Lookups ----
    // The global object of the script that defines the name (its
    // initializer run on first use); ReferenceError 1065 or 1008.
    ScriptInstance* findDefinition(const Multiname* name);
    TaggedValue findProperty(ScopeChain* outer, const TaggedValue* scopes, uint32_t depth,
                             const Multiname* name, bool strict, const TaggedValue* withBase);
    ScriptInstance* findGlobalProperty(ScriptInstance* global, const Multiname* name);
    ScriptInstance* findInDelegates(ScriptInstance* object, const Multiname* name);

    // ---- Super access ----
    TaggedValue callSuper(const Multiname* name, uint32_t argc, TaggedValue* argv);
    TaggedValue getSuper(TaggedValue receiver, const Multiname* name);
    void setSuper(TaggedValue receiver, const Multiname* name, TaggedValue value);
    void initProperty(TaggedValue receiver, const Multiname* name, TaggedValue value, DispatchTable* vtable);

    // ---- Other operations of compiled code ----
    bool deleteProperty(TaggedValue object, const Multiname* name);
    TaggedValue getIndexed(TaggedValue object, int32_t index);
    void setIndexed(TaggedValue object, int32_t index, TaggedValue value);
    TaggedValue getIndexedUint(TaggedValue object, uint32_t index);
    void setIndexedUint(TaggedValue object, uint32_t index, TaggedValue value);
    TaggedValue nextName(TaggedValue object, int32_t index);
    TaggedValue nextValue(TaggedValue object, int32_t index);
    int32_t hasNext(TaggedValue object, int32_t index);
    bool hasnext2(TaggedValue& object, int32_t& index);
    Namespace* coerceToNamespace(TaggedValue value);
    TaggedValue getDescendants(TaggedValue object, const Multiname* name);
    void checkFilter(TaggedValue value);
    // The values of the scope chain, innermost first; null for an empty
    // chain.
    ScriptInstance* scopeValuesArray();

protected:
    // The activation table and the closure cache, by the tagged word.
    DispatchTable* activationTable() const;
    void setActivationTable(DispatchTable* table);
    ValueHashtableWeakValues* closureCache() const;
    ValueHashtableWeakValues* makeClosureCache();
    void storeActivationOrClosures(DispatchTable* table, ValueHashtableWeakValues* cache);
    // The error argument naming the receiver's type for super access.
    String* typeNameOf(TaggedValue value);

    uintptr_t m_entry = 0;
    TXgc::GCMember<MethodInfo> m_method;
    TXgc::GCMember<ScopeChain> m_scope;
    // 0 none; untagged the activation DispatchTable; tag 1 the closure
    // cache; tag 2 a pair {activation table, closure cache}.
    uintptr_t m_activationOrClosures = 0;
};

// The environment of a function object.
class FunctionEnv : public MethodEnv {
public:
    FunctionEnv(MethodInfo* method, ScopeChain* scope);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    FunctionObject* function() const { return m_function; }
    void setFunction(FunctionObject* function);
    TaggedValue calleeFor(TaggedValue receiver) override;

private:
    TXgc::RCMember<FunctionObject> m_function;
};

// A script's environment: its global object is made, and the script's
// initializer run, on the first definition lookup that reaches it.
class ScriptEnvironment : public MethodEnv {
public:
    ScriptEnvironment(MethodInfo* method, ScopeChain* scope);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Null until the script has run.
    ScriptInstance* global() const { return m_global; }
    // Makes the global object and runs the initializer, once.
    ScriptInstance* initGlobal();
    // A global object made before the script runs (the core's first
    // global environment runs its initializer on that object itself).
    void setGlobal(ScriptInstance* global) { m_global.set(this, global); }

private:
    TXgc::RCMember<ScriptInstance> m_global;
};

}  // namespace Nerith
