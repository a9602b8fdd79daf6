// ExecutionManager: decides how every method is entered, fills the
// interface-call slots of dispatch tables, and makes the calls with argument
// lists that Function's apply and call use. The core holds one
// (AvmCore::executionManager).
//
// Entries. Every MethodInfo has two (MethodInfo.h), and every MethodEnv
// caches the typed one (MethodEnv::entry):
//   - the generic entry (MethodInvoker): tagged arguments, argv[0] the
//     receiver; returns a tagged value;
//   - the typed entry (TypedEntry, NativeBinding.h): the native argument
//     area; returns the native result in one 64-bit word, a Number as its
//     double's bits. One entry type serves every return type, so there is
//     no separate double-returning form of the entries or of the stubs.
//
// Native and compiled methods: prepareMethod gives both kinds
// nativeInvokeAdapter (NativeInvocation.h) as the generic entry; the typed
// entry is the native method's generated thunk, or the compiled function's
// generated invoker (found through the block's registered invoker table).
// A byte-code method without compiled function (only in blocks that tests
// and tools hand to the VM with an installer: content's byte code is never
// loaded) is verified on its first call and then runs in the interpreter
// (vm/interpreter/). Whole-pool verification (verify-all mode) is not built
// yet and stops loudly.
//
// Until a method is prepared its entries are stubs that prepare it on the
// first call and then forward; an environment's typed entry starts as a stub
// that copies the method's current typed entry into it on the first call.
//
// Interface calls (ExecutionManagerInterfaces.cpp): every DispatchTable
// has kInterfaceSlots slots; an interface method's id is the address of its
// MethodInfo and its slot the id modulo the slot count. A slot first holds
// the table's resolver; the first call through a slot replaces it by an
// InterfaceDispatcher of the interface methods of that slot, sorted by id.
#pragma once

#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCObject.h"
#include "vm/abc/NativeBinding.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class DispatchTable;
class MethodEnv;
class MethodInfo;
class PoolEnv;
class ScriptInstance;
class Toplevel;
struct CoreConfiguration;

class ExecutionManager final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;

    // Reads the core's configuration block whenever a method is set up, so
    // changes apply to the methods set up afterwards.
    static ExecutionManager* create(AvmCore* core);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- Methods and environments ----
    // When a method has been made (its native or compiled implementation
    // already recorded by MethodInfo::create): the on-stack-replacement
    // threshold of a byte-code method, and the preparing stubs as entries
    // once the signature is resolved (none in verify-all mode).
    void initMethod(MethodInfo* method);
    // The environment's typed entry becomes the stub that copies the
    // method's typed entry on the first call.
    void initMethodEnv(MethodEnv* env);
    // The preparing stubs as entries again (none in verify-all mode).
    void resetMethodEntries(MethodInfo* method);
    // Resolves the signature and installs the final entries; sets the
    // entries-chosen flag.
    void prepareMethod(MethodInfo* method, Toplevel* toplevel, PoolEnv* poolEnv);

    // ---- Pools and dispatch tables ----
    // Whole-pool verification in verify-all mode; nothing otherwise
    // (ExecutionManagerVerifyAll.cpp).
    void onPoolLoaded(Toplevel* toplevel, PoolEnv* poolEnv);
    // One resolver for the table, in all its interface slots.
    void initInterfaceTable(DispatchTable* table);

    // ---- Calls with argument lists ----
    TaggedValue invokeWithArgs(MethodEnv* env, TaggedValue receiver, uint32_t argc, const TaggedValue* args);
    // The arguments are list[0] .. list[length - 1].
    TaggedValue invokeWithArrayArgs(MethodEnv* env, TaggedValue receiver, ScriptInstance* list);

    // ---- Entries as callers see them ----
    // The method's generic entry, or the preparing stub while it has none.
    static MethodInvoker invokeEntryOf(MethodInfo* method);
    // The environment's typed entry, else the method's, else the preparing
    // stub.
    static TypedEntry typedEntryOf(MethodEnv* env);

    // ---- Interface calls (ExecutionManagerInterfaces.cpp) ----
    // The slot of an interface method in every table.
    uint32_t interfaceSlotOf(const MethodInfo* interfaceMethod) const;
    // Calls the implementation of `interfaceMethod` in `table` (the
    // receiver's) with a generic argument list.
    static TaggedValue callInterfaceMethod(DispatchTable* table, MethodInfo* interfaceMethod, uint32_t argc,
                                           TaggedValue* argv);

    AvmCore* core() const { return m_core; }

private:
    explicit ExecutionManager(AvmCore* core);

    bool verifyAll() const;
    // A byte-code method: verified (once), then the interpreter's entries.
    void prepareInterpreted(MethodInfo* method, Toplevel* toplevel);
    // The generic call of `env` with the receiver and `argc` arguments
    // read by `argumentAt`, through the area for a method with a native
    // binding.
    template <class ArgumentAt>
    TaggedValue invokeWithArgumentSource(MethodEnv* env, TaggedValue receiver, uint32_t argc,
                                         ArgumentAt argumentAt);

    AvmCore* const m_core;
    CoreConfiguration* const m_config;
};

}  // namespace Nerith
