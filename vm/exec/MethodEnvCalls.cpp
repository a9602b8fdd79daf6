// MethodEnv: construction, tracing, entry, the argument-count and null
// checks, the tagged word that holds the activation table and the closure
// cache, and the two subclasses.
#include <new>

#include "memory/GC.h"
#include "vm/core/AvmCore.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/DispatchTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/objects/FunctionObject.h"
#include "vm/objects/MethodClosure.h"
#include "vm/exec/MethodEnv.h"
#include "vm/abc/MethodInfo.h"
#include "vm/abc/MethodSignature.h"
#include "vm/core/NotBuiltYet.h"
#include "vm/exec/PoolEnv.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/TextWriter.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/values/ValueHashtableHolder.h"
#include "vm/exec/NativeInvocation.h"

namespace Nerith {

using TXgc::GC;

namespace {

// The tags of the activation-or-closures word.
constexpr uintptr_t kClosuresTag = 1;
constexpr uintptr_t kPairTag = 2;
constexpr uintptr_t kWordTagMask = 3;

// Both the activation table and the closure cache, once an environment
// needs the two.
class ActivationAndClosures final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    ActivationAndClosures(DispatchTable* table, ValueHashtableWeakValues* cache)
        : activation(table), closures(cache) {}
    bool traceExact(TXgc::GCBase* gc, size_t) override {
        gc->markReachable(activation);
        gc->markReachable(closures);
        return false;
    }

    TXgc::GCMember<DispatchTable> activation;
    TXgc::GCMember<ValueHashtableWeakValues> closures;
};

// The type a method is declared in: its class or script, or for a function
// the Traits its declaring scope belongs to; null while unbound.
Traits* declarerOf(MethodInfo* method) {
    if (method->isFunctionClosure())
        return method->declaringScope() != nullptr ? method->declaringScope()->traits() : nullptr;
    return method->declaringTraits();
}

}  // namespace

// ---- Construction and tracing ----------------------------------------------

MethodEnv::MethodEnv(MethodInfo* method, ScopeChain* scope) : m_method(method), m_scope(scope) {
    if (ExecutionManager* manager = method->core()->executionManager())
        manager->initMethodEnv(this);
    Traits* declarer = declarerOf(method);
    Traits* scopeType = scope->dispatchTable()->traits();
    if (declarer != nullptr && declarer != scopeType) {
        AvmCore* core = method->core();
        if (core->config().verbose != 0) {
            TextWriter& out = core->console();
            out.writeCString("ERROR ");
            method->printName(out);
            out.writeChar(' ');
            declarer->print(out);
            out.writeChar(' ');
            scopeType->print(out);
            out.writeChar('\n');
        }
        scope->dispatchTable()->toplevel()->throwVerifyError(kErrorCorruptAbc);
    }
}

MethodEnv::~MethodEnv() {
    m_activationOrClosures = 0;
}

bool MethodEnv::traceExact(TXgc::GCBase* gc, size_t) {
    gc->markReachable(m_method);
    gc->markReachable(m_scope);
    gc->markReachable(reinterpret_cast<const void*>(m_activationOrClosures & ~kWordTagMask));
    return false;
}

DispatchTable* MethodEnv::dispatchTable() const {
    return m_scope->dispatchTable();
}

Toplevel* MethodEnv::toplevel() const {
    return m_scope->dispatchTable()->toplevel();
}

PoolEnv* MethodEnv::poolEnv() const {
    return m_scope->poolEnv();
}

AvmCore* MethodEnv::core() const {
    return m_method->core();
}

// ---- Calls -------------------------------------------------------------------

TaggedValue MethodEnv::invoke(uint32_t argc, TaggedValue* argv) {
    MethodInvoker entry = m_method->invokeEntry();
    if (entry == nullptr) {
        if (core()->executionManager() == nullptr)
            notBuiltYet("the entry of a method no execution manager prepared");
        entry = ExecutionManager::invokeEntryOf(m_method);
    }
    return entry(this, argc, argv);
}

double MethodEnv::invokeForNumber(uint32_t argc, TaggedValue* argv) {
    if (m_method->invokeEntry() == &nativeInvokeAdapter)
        return nativeInvokeForNumber(this, argc, argv);
    return core()->valueToNumber(invoke(argc, argv));
}

uint64_t MethodEnv::invocationCount() const {
    const int32_t id = m_method->methodId();
    PoolEnv* pool = poolEnv();
    return id >= 0 && pool != nullptr ? pool->invocationCount(uint32_t(id)) : 0;
}

int32_t MethodEnv::requiredArgumentCount() {
    if (!m_method->hasFlag(MethodInfo::kSignatureResolved))
        m_method->resolveTypes(toplevel());
    return m_method->signature()->requiredParamCount();
}

void MethodEnv::argumentCountError(uint32_t argc) {
    const int32_t required = requiredArgumentCount();
    Toplevel* top = toplevel();
    AvmCore* avm = core();
    top->throwArgumentError(kErrorArgumentCountMismatch, avm->errorArgFromMethod(m_method),
                            avm->intToString(required), avm->intToString(int32_t(argc)));
}

void MethodEnv::throwNullCheckFailure(TaggedValue value) {
    toplevel()->throwTypeError(isNull(value) ? kErrorNullObjectReference
                                             : kErrorUndefinedTermHasNoProperties);
}

// ---- The activation-or-closures word ---------------------------------------

DispatchTable* MethodEnv::activationTable() const {
    const uintptr_t word = m_activationOrClosures;
    switch (word & kWordTagMask) {
        case 0:
            return reinterpret_cast<DispatchTable*>(word);
        case kPairTag:
            return reinterpret_cast<ActivationAndClosures*>(word & ~kWordTagMask)->activation;
        default:
            return nullptr;
    }
}

ValueHashtableWeakValues* MethodEnv::closureCache() const {
    const uintptr_t word = m_activationOrClosures;
    switch (word & kWordTagMask) {
        case kClosuresTag:
            return reinterpret_cast<ValueHashtableWeakValues*>(word & ~kWordTagMask);
        case kPairTag:
            return reinterpret_cast<ActivationAndClosures*>(word & ~kWordTagMask)->closures;
        default:
            return nullptr;
    }
}

void MethodEnv::storeActivationOrClosures(DispatchTable* table, ValueHashtableWeakValues* cache) {
    GC* gc = GC::gcOf(this);
    const void* object;
    uintptr_t tag;
    if (table != nullptr && cache != nullptr) {
        object = new (gc, ActivationAndClosures::kAllocFlags) ActivationAndClosures(table, cache);
        tag = kPairTag;
    } else if (cache != nullptr) {
        object = cache;
        tag = kClosuresTag;
    } else {
        object = table;
        tag = 0;
    }
    // The barrier stores the bare pointer; the tag joins it afterwards (the
    // tracer strips it again).
    gc->writeBarrier(this, &m_activationOrClosures, object);
    m_activationOrClosures |= tag;
}

void MethodEnv::setActivationTable(DispatchTable* table) {
    storeActivationOrClosures(table, closureCache());
}

ValueHashtableWeakValues* MethodEnv::makeClosureCache() {
    if (ValueHashtableWeakValues* cache = closureCache())
        return cache;
    ValueHashtableWeakValues* cache = ValueHashtableWeakValues::create(GC::gcOf(this), 4);
    storeActivationOrClosures(activationTable(), cache);
    return cache;
}

// ---- The closure cache -----------------------------------------------------

namespace {

// An object receiver is keyed by its weak reference, so that the cache does
// not keep receivers alive; other receivers are keys themselves.
TaggedValue closureKey(GC* gc, TaggedValue receiver) {
    if (!isObjectValue(receiver))
        return receiver;
    return reinterpret_cast<uintptr_t>(gc->getWeakRef(pointerOf(receiver))) | kTagDouble;
}

}  // namespace

MethodClosure* MethodEnv::findClosure(TaggedValue receiver) {
    ValueHashtableWeakValues* cache = closureCache();
    if (cache == nullptr || receiver == kUndefinedValue || isNull(receiver))
        return nullptr;
    const TaggedValue found = cache->get(closureKey(GC::gcOf(this), receiver));
    if (!isObjectValue(found))
        return nullptr;
    return static_cast<ScriptInstance*>(pointerOf(found))->asMethodClosure();
}

void MethodEnv::rememberClosure(TaggedValue receiver, MethodClosure* closure) {
    if (receiver == kUndefinedValue || isNull(receiver))
        return;
    makeClosureCache()->add(closureKey(GC::gcOf(this), receiver), closure->toValue());
}

// ---- FunctionEnv -------------------------------------------------------------

FunctionEnv::FunctionEnv(MethodInfo* method, ScopeChain* scope) : MethodEnv(method, scope) {}

bool FunctionEnv::traceExact(TXgc::GCBase* gc, size_t cursor) {
    MethodEnv::traceExact(gc, cursor);
    gc->markReachable(m_function.value());
    return false;
}

void FunctionEnv::setFunction(FunctionObject* function) {
    m_function.set(this, function);
}

// ---- ScriptEnvironment -------------------------------------------------------

ScriptEnvironment::ScriptEnvironment(MethodInfo* method, ScopeChain* scope) : MethodEnv(method, scope) {}

bool ScriptEnvironment::traceExact(TXgc::GCBase* gc, size_t cursor) {
    MethodEnv::traceExact(gc, cursor);
    gc->markReachable(m_global.value());
    return false;
}

ScriptInstance* ScriptEnvironment::initGlobal() {
    if (m_global != nullptr)
        return m_global;
    Toplevel* top = toplevel();
    ClassClosure* objectClass = top->objectClass();
    ScriptInstance* delegate = objectClass != nullptr ? objectClass->prototype() : nullptr;
    ScriptInstance* global = ScriptInstance::createPlain(dispatchTable(), delegate);
    // Stored before the initializer runs: a lookup that reaches this script
    // again while it runs finds the object and does not run it twice.
    m_global.set(this, global);
    TaggedValue receiver = global->toValue();
    invoke(0, &receiver);
    return global;
}

}  // namespace Nerith
