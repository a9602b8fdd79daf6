// MethodInfo: one method of a byte-code block. Where its method_info entry
// and its body lie in the block, which type declares it, how it runs (byte
// code, a native handler or a compiled function) and its flags.
//
// Its signature (MethodSignature) is not read when the block is parsed but on
// first need, and is held only weakly, so the collector may drop it; it is
// rebuilt on the next request.
//
// Lifecycle: made by the block reader (or synthesised for a type) -> bound
// to its declaring type once -> signature resolved once -> entry points
// installed by the execution manager.
//
// Files: MethodInfo.cpp (the record, binding, signatures),
// MethodInfoNames.cpp (printable names).
//
// Entry points: the execution manager (ExecutionManager.h) chooses a
// method's generic entry (tagged arguments) and typed entry (the native
// argument area, NativeBinding.h); both are empty until it does.
//
// The core's execution manager, when it has one, sets a new method up and
// resets its entries once its signature is resolved; the implementation
// record is stored here directly.
//
// Not here yet (each arrives with what it needs):
//   - the core's verbose warning when a method is bound twice;
//   - the compiled activation initialiser, the debugger's frame access and
//     records, the sampler's cached names and the verbose method selectors.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "vm/abc/ExceptionHandlerTable.h"
#include "vm/abc/NativeBinding.h"

namespace TXgc {
class GC;
class GCWeakRef;
}  // namespace TXgc

namespace Nerith {

class AvmCore;
class MethodSignature;
class PoolObject;
class ScopeShape;
class String;
class TextWriter;
class Toplevel;
class Traits;

// What the block reader hands over for a method that does not run as byte
// code: a native method's handler, or a compiled method's invocation adapter.
struct MethodImplementation {
    // The native handler; 0 for a compiled method, whose function the
    // reader gives with markCompiled.
    uintptr_t handler;
    // The this-adjustment paired with a native handler.
    intptr_t adjustment;
    // The generated thunk of a native method, or the invocation adapter of
    // a compiled one.
    uintptr_t invoker;
};

class MethodInfo final : public TXgc::GCObject {
public:
    // Holds no counted reference and no memory of its own: not finalized.
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    // The method id of synthesised methods.
    static constexpr int32_t kSynthesizedId = -1;

    enum Flag : uint32_t {
        // The ABC method flags byte.
        kNeedArguments = 0x01,
        kNeedActivation = 0x02,
        kNeedRest = 0x04,
        kHasOptional = 0x08,
        kIgnoreRest = 0x10,
        kNative = 0x20,
        kSetDxns = 0x40,
        kHasParamNames = 0x80,
        // Set by the reader and the VM.
        kGetter = 0x100,
        kSetter = 0x200,
        kOverride = 0x400,
        kBuiltin = 0x800,  // a method of the core library block
        kHasImplementationRecord = 0x2000,
        kNeedsDxns = 0x4000,  // needs the default XML namespace
        kHasExceptions = 0x8000,
        kVerified = 0x10000,               // the execution manager verified it
        kQueuedForVerification = 0x20000,  // on the verify-all work list
        kFinal = 0x40000,
        kBoundToType = 0x80000,
        kHasBytecodeBody = 0x100000,
        kSignatureResolved = 0x200000,
        kTypeInitializer = 0x400000,  // a class or script initialiser
        kUnboxedArguments = 0x800000,
        kEntriesChosen = 0x2000000,  // the final entries are installed
        kAllParamsUntyped = 0x20000000,
        kFunctionClosure = 0x40000000,
        kAllOptionalUndefined = 0x80000000,
    };

    enum State : uint8_t {
        kStateOffered = 0x01,  // a bind to a type was attempted
        kStateCompiled = 0x02,
        kStateHasRecord = 0x04,
        kStateOsr = 0x08,
    };

    // ---- Creation ----
    // Method `methodId` of `pool`, whose method_info entry lies at
    // `infoPosition`, with its ABC flags byte. Without an implementation
    // record the method has a byte-code body; with one it is native or
    // compiled (`compiledFunction` given: see markCompiled), and needs the
    // default XML namespace. The execution manager sets the method up
    // last, when it knows how the method runs.
    static MethodInfo* create(int32_t methodId, PoolObject* pool, uint32_t infoPosition, uint8_t abcFlags,
                              const MethodImplementation* record, uintptr_t compiledFunction = 0);
    // The initialiser synthesised for a type that has none: a byte-code
    // body of its own, no method_info entry, its signature resolved.
    static MethodInfo* createTypeInitializer(Traits* declarer);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- What the block reader sets ----
    // A compiled method: NATIVE, no byte-code body, `function` its
    // implementation.
    void markCompiled(uintptr_t function);
    void setFlags(uint32_t flags) { m_flags |= flags; }
    void clearFlags(uint32_t flags) { m_flags &= ~flags; }
    // The body entry, just after its method index.
    void setBodyPosition(uint32_t position) { m_bodyPositionOrInvoker = position; }
    void setExceptionHandlers(ExceptionHandlerTable* table) { m_exceptions = table; }
    // The on-stack-replacement threshold of a byte-code method; with the
    // exec policy traced for the method, the core's console tells it
    // ("execpolicy OSR=n (id) name").
    void setOsrThreshold(AvmCore* core, int32_t threshold);

    // ---- Binding ----
    // Notes the attempt; false when a declarer is set already, else binds.
    bool bindToType(Traits* type);
    // Makes the method a function closure over `scope`. A method offered
    // to a type already: VerifyError 1107 (with a toplevel).
    void makeFunction(Toplevel* toplevel, ScopeShape* scope);
    void setActivation(Traits* type);
    void setActivationScope(ScopeShape* scope);

    // ---- Signature ----
    // Builds and checks the signature once (VerifyErrors through the
    // toplevel).
    void resolveTypes(Toplevel* toplevel);
    // The signature, rebuilt without raising when it was collected.
    MethodSignature* signature();

    // ---- Fields ----
    PoolObject* pool() const { return m_pool; }
    AvmCore* core() const;
    int32_t methodId() const { return m_methodId; }
    uint32_t infoPosition() const { return m_infoPosition; }
    uint32_t flags() const { return m_flags; }
    uint8_t state() const { return m_state; }
    bool hasFlag(uint32_t flag) const { return (m_flags & flag) != 0; }
    bool isNative() const { return hasFlag(kNative); }
    bool isCompiled() const { return (m_state & kStateCompiled) != 0; }
    bool hasBytecodeBody() const { return hasFlag(kHasBytecodeBody); }
    bool isFunctionClosure() const { return hasFlag(kFunctionClosure); }
    // The declaring type; null while unbound and for function closures.
    Traits* declaringTraits() const;
    // The closure's scope; null unless a function closure.
    ScopeShape* declaringScope() const;
    Traits* activationTraits() const;
    ScopeShape* activationScope() const;
    // The body entry of a byte-code method (0 without body).
    uint32_t bodyPosition() const { return hasBytecodeBody() ? uint32_t(m_bodyPositionOrInvoker) : 0; }
    // The thunk or adapter of a native or compiled method.
    uintptr_t invoker() const { return m_bodyPositionOrInvoker; }
    uintptr_t implementation() const { return m_implementation; }
    intptr_t adjustment() const { return m_adjustmentOrOsr; }
    ExceptionHandlerTable* exceptionHandlers() const { return m_exceptions; }
    // Whether this is its declaring type's initialiser.
    bool isTypeInitializer() const;

    // ---- Names (MethodInfoNames.cpp) ----
    // The name stack traces and verbose output print.
    String* displayName();
    // The name, then "()".
    void printName(TextWriter& writer);

    // ---- Entries (set by the execution manager) ----
    // Null until chosen.
    MethodInvoker invokeEntry() const { return m_invokeEntry; }
    TypedEntry typedEntry() const { return m_typedEntry; }
    void setInvokeEntry(MethodInvoker entry) { m_invokeEntry = entry; }
    void setTypedEntry(TypedEntry entry) { m_typedEntry = entry; }

    // 60, plus 8 per declared parameter: what the method costs in memory.
    uint64_t sizeEstimate() const;

private:
    friend class MethodSignature;

    MethodInfo(int32_t methodId, PoolObject* pool, uint32_t infoPosition, uint32_t flags);
    // Declarer and activation: a Traits, or a ScopeShape with bit 0 set.
    static constexpr uintptr_t kScopeTag = 1;
    void storeTagged(uintptr_t* field, const void* object, uintptr_t tag);
    // Builds a signature; `toplevel` null answers none or undefined for
    // what would raise.
    MethodSignature* buildSignature(Toplevel* toplevel);
    void rememberSignature(MethodSignature* signature);

    // Code addresses, never collected objects.
    TypedEntry m_typedEntry = nullptr;
    MethodInvoker m_invokeEntry = nullptr;
    TXgc::GCMember<TXgc::GCWeakRef> m_signatureRef;
    uintptr_t m_declarer = 0;
    uintptr_t m_activation = 0;
    TXgc::GCMember<PoolObject> m_pool;
    uint32_t m_infoPosition;
    int32_t m_methodId;
    // A byte-code method's body position, or a native method's invoker.
    uintptr_t m_bodyPositionOrInvoker = 0;
    // A native handler or compiled function; for a byte-code method the
    // execution engine's collected object (traced), or 0.
    uintptr_t m_implementation = 0;
    // A native handler's this-adjustment, or a byte-code method's
    // on-stack-replacement threshold.
    intptr_t m_adjustmentOrOsr = 0;
    TXgc::GCMember<ExceptionHandlerTable> m_exceptions;
    uint32_t m_flags;
    uint8_t m_state = 0;
};

}  // namespace Nerith
