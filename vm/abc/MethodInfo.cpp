#include "vm/abc/MethodInfo.h"

#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "vm/abc/AbcEncoding.h"
#include "vm/abc/MethodSignature.h"
#include "vm/abc/PoolErrors.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/AvmCore.h"
#include "vm/core/VerboseOptions.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/strings/TextWriter.h"
#include "vm/types/Traits.h"

namespace Nerith {

using TXgc::GC;

namespace {

// The core's Object and void types come from its builtin type record, which
// the block loader fills from the core library (null before: untyped).
Traits* coreBuiltinType(AvmCore* core, BuiltinType type) {
    const BuiltinTraits& builtins = core->builtinTraits();
    return type == kBuiltinVoid ? builtins.voidType : builtins.objectType;
}

}  // namespace

MethodInfo::MethodInfo(int32_t methodId, PoolObject* pool, uint32_t infoPosition, uint32_t flags)
    : m_infoPosition(infoPosition), m_methodId(methodId), m_flags(flags) {
    m_pool = pool;
    m_signatureRef = GC::gcOf(pool)->nullWeakRef();
}

MethodInfo* MethodInfo::create(int32_t methodId, PoolObject* pool, uint32_t infoPosition, uint8_t abcFlags,
                               const MethodImplementation* record, uintptr_t compiledFunction) {
    uint32_t flags = abcFlags;
    flags |= record != nullptr ? kHasImplementationRecord | kNeedsDxns : kHasBytecodeBody;
    auto* method = new (GC::gcOf(pool), kAllocFlags) MethodInfo(methodId, pool, infoPosition, flags);
    if (record != nullptr) {
        method->m_state |= kStateHasRecord;
        method->m_bodyPositionOrInvoker = record->invoker;
        method->m_implementation = record->handler;
        method->m_adjustmentOrOsr = record->adjustment;
    }
    if (compiledFunction != 0)
        method->markCompiled(compiledFunction);
    if (ExecutionManager* manager = method->core()->executionManager())
        manager->initMethod(method);
    return method;
}

MethodInfo* MethodInfo::createTypeInitializer(Traits* declarer) {
    PoolObject* pool = declarer->pool();
    auto* method = new (GC::gcOf(pool), kAllocFlags)
        MethodInfo(kSynthesizedId, pool, 0, kHasBytecodeBody | kSignatureResolved);
    method->bindToType(declarer);
    return method;
}

bool MethodInfo::traceExact(TXgc::GCBase* gc, size_t) {
    // Only a byte-code method's implementation is a collected object.
    if ((m_state & kStateHasRecord) == 0 && !isNative())
        gc->markReachable(reinterpret_cast<const void*>(m_implementation));
    gc->markReachable(reinterpret_cast<const void*>(m_activation & ~kScopeTag));
    gc->markReachable(reinterpret_cast<const void*>(m_declarer & ~kScopeTag));
    gc->markReachable(m_signatureRef);
    gc->markReachable(m_pool);
    gc->markReachable(m_exceptions);
    return false;
}

AvmCore* MethodInfo::core() const {
    return m_pool->core();
}

void MethodInfo::storeTagged(uintptr_t* field, const void* object, uintptr_t tag) {
    const uintptr_t word = object != nullptr ? reinterpret_cast<uintptr_t>(object) | tag : 0;
    GC::gcOf(this)->writeBarrier(this, field, reinterpret_cast<const void*>(word));
}

// ---- What the block reader sets ---------------------------------------------

void MethodInfo::markCompiled(uintptr_t function) {
    m_state |= kStateCompiled;
    m_flags = (m_flags | kNative) & ~uint32_t(kHasBytecodeBody);
    m_implementation = function;
}

void MethodInfo::setOsrThreshold(AvmCore* core, int32_t threshold) {
    m_adjustmentOrOsr = threshold;
    if (threshold != 0)
        m_state |= kStateOsr;
    if (core->verboseFor(kVerboseExecPolicy, this)) {
        TextWriter& console = core->console();
        console.writeCString("execpolicy OSR=");
        console.writeInt(threshold);
        console.writeCString(" (");
        console.writeInt(methodId());
        console.writeCString(") ");
        printName(console);
        console.writeChar('\n');
    }
}

// ---- Binding ------------------------------------------------------------------

bool MethodInfo::bindToType(Traits* type) {
    m_state |= kStateOffered;
    if (m_declarer != 0)
        return false;
    storeTagged(&m_declarer, type, 0);
    m_flags |= kBoundToType;
    return true;
}

void MethodInfo::makeFunction(Toplevel* toplevel, ScopeShape* scope) {
    if ((m_state & kStateOffered) != 0) {
        if (toplevel != nullptr)
            raiseVerifyError(toplevel, kErrorCorruptAbc);
        return;
    }
    m_flags |= kFunctionClosure;
    resolveTypes(toplevel);
    storeTagged(&m_declarer, scope, kScopeTag);
}

void MethodInfo::setActivation(Traits* type) {
    storeTagged(&m_activation, type, 0);
}

void MethodInfo::setActivationScope(ScopeShape* scope) {
    storeTagged(&m_activation, scope, kScopeTag);
}

Traits* MethodInfo::declaringTraits() const {
    return (m_declarer & kScopeTag) != 0 ? nullptr : reinterpret_cast<Traits*>(m_declarer);
}

ScopeShape* MethodInfo::declaringScope() const {
    return (m_declarer & kScopeTag) != 0 ? reinterpret_cast<ScopeShape*>(m_declarer & ~kScopeTag) : nullptr;
}

Traits* MethodInfo::activationTraits() const {
    return (m_activation & kScopeTag) != 0 ? nullptr : reinterpret_cast<Traits*>(m_activation);
}

ScopeShape* MethodInfo::activationScope() const {
    return (m_activation & kScopeTag) != 0 ? reinterpret_cast<ScopeShape*>(m_activation & ~kScopeTag)
                                           : nullptr;
}

bool MethodInfo::isTypeInitializer() const {
    Traits* declarer = declaringTraits();
    return declarer != nullptr && declarer->initializer() == this;
}

// ---- Signature ----------------------------------------------------------------

void MethodInfo::resolveTypes(Toplevel* toplevel) {
    if (hasFlag(kSignatureResolved))
        return;
    MethodSignature* signature = buildSignature(toplevel);
    if (!isNative() &&
        (signature->frameSize() < 0 || signature->localCount() < 0 || signature->scopeDepth() < 0)) {
        if (toplevel != nullptr)
            raiseVerifyError(toplevel, kErrorCorruptAbc);
    }
    Traits* receiver = signature->receiverType();
    if (receiver != nullptr && receiver->isInterface())
        m_flags &= ~uint32_t(kHasBytecodeBody);
    m_flags |= kSignatureResolved;
    rememberSignature(signature);
    // A method set up before its signature was known has no entries yet:
    // it gets the preparing stubs now. Entries already chosen stay.
    ExecutionManager* manager = core()->executionManager();
    if (manager != nullptr && m_invokeEntry == nullptr)
        manager->resetMethodEntries(this);
}

MethodSignature* MethodInfo::signature() {
    if (auto* cached = static_cast<MethodSignature*>(m_signatureRef->get()))
        return cached;
    MethodSignature* signature = buildSignature(nullptr);
    rememberSignature(signature);
    return signature;
}

void MethodInfo::rememberSignature(MethodSignature* signature) {
    m_signatureRef = GC::gcOf(this)->getWeakRef(signature);
    // Recent signatures stay alive; the others are rebuilt when next asked.
    core()->signatureCache().add(signature);
}

MethodSignature* MethodInfo::buildSignature(Toplevel* toplevel) {
    AvmCore* core = this->core();
    GC* gc = core->gc();
    PoolObject* pool = m_pool;

    if (m_infoPosition == 0) {
        // A synthesised initialiser: no parameters, and the fixed body that
        // only returns.
        MethodSignature* signature = MethodSignature::create(gc, 0, 0);
        signature->m_returnType = coreBuiltinType(core, kBuiltinVoid);
        signature->m_receiverType = declaringTraits();
        signature->m_argumentAreaSize = MethodSignature::kArgumentSlotSize;
        signature->setBody(0, 2, 1, 0);
        signature->m_isNative = isNative();
        signature->m_takesAnyArgs = hasFlag(kNeedArguments | kNeedRest | kIgnoreRest);
        signature->finishFrame();
        return signature;
    }

    AbcDecoder info(pool->bytes(), m_infoPosition);
    const int32_t paramCount = int32_t(info.readValidatedU30());
    const uint32_t returnIndex = info.readValidatedU30();
    const size_t paramTypesAt = info.position();
    for (int32_t i = 0; i < paramCount; i++)
        info.readValidatedU30();
    info.readValidatedU30();  // the name
    info.readU8();           // the flags byte, which m_flags holds

    // A closure whose parameters all default to undefined has no optional
    // values in the block; check that case first.
    int32_t optionalCount = 0;
    if (hasFlag(kAllOptionalUndefined))
        optionalCount = paramCount;
    else if (hasFlag(kHasOptional))
        optionalCount = int32_t(info.readValidatedU30());

    MethodSignature* signature = MethodSignature::create(gc, paramCount, optionalCount);
    Traits* returnType = pool->typeFromNameIndex(returnIndex, toplevel, true);
    signature->m_returnType = returnType;
    signature->m_receiverType =
        hasFlag(kBoundToType) ? declaringTraits() : coreBuiltinType(core, kBuiltinObject);
    int32_t untyped = 0;
    AbcDecoder params(pool->bytes(), paramTypesAt);
    for (int32_t i = 0; i < paramCount; i++) {
        Traits* type = pool->typeFromNameIndex(params.readValidatedU30(), toplevel, false);
        signature->paramTypes()[i] = type;
        if (type == nullptr)
            untyped++;
    }
    signature->m_argumentAreaSize = (paramCount + 1) * MethodSignature::kArgumentSlotSize;
    if (untyped == paramCount)
        m_flags |= kAllParamsUntyped;

    if (isFunctionClosure()) {
        if (paramCount == 0) {
            m_flags |= kIgnoreRest;
        } else if (returnType == nullptr && !hasFlag(kHasOptional) && untyped == paramCount) {
            // Such a closure accepts any number of arguments up to its
            // parameters; the missing ones are undefined.
            m_flags |= kAllOptionalUndefined | kHasOptional | kIgnoreRest;
            return buildSignature(toplevel);
        }
    }

    if (hasFlag(kAllOptionalUndefined)) {
        for (int32_t i = 0; i < optionalCount; i++)
            signature->setDefault(i, kUndefinedValue);
    } else {
        const int32_t firstOptional = paramCount - optionalCount;
        for (int32_t i = 0; i < optionalCount; i++) {
            const uint32_t valueIndex = info.readValidatedU30();
            const uint8_t kind = info.readU8().value_or(0);
            Traits* type = signature->paramTypes()[firstOptional + i];
            signature->setDefault(i, pool->defaultValueFor(toplevel, valueIndex, kind, type));
        }
    }

    if (!isNative() && bodyPosition() != 0) {
        AbcDecoder body(pool->bytes(), bodyPosition());
        const int32_t maxStack = int32_t(body.readValidatedU30());
        const int32_t localCount = int32_t(body.readValidatedU30());
        const int32_t initScopeDepth = int32_t(body.readValidatedU30());
        const int32_t maxScopeDepth = int32_t(body.readValidatedU30());
        body.readValidatedU30();  // the code length
        signature->setBody(uint32_t(body.position()), maxStack, localCount, maxScopeDepth - initScopeDepth);
    }
    signature->m_isNative = isNative();
    signature->m_takesAnyArgs = hasFlag(kNeedArguments | kNeedRest | kIgnoreRest);
    signature->finishFrame();
    return signature;
}

uint64_t MethodInfo::sizeEstimate() const {
    uint64_t paramCount = 0;
    if (m_infoPosition != 0) {
        AbcDecoder info(m_pool->bytes(), m_infoPosition);
        paramCount = info.readValidatedU30();
    }
    return 60 + 8 * paramCount;
}

}  // namespace Nerith
