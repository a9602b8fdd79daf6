// DispatchTable: the per-type table of bound method environments. Every
// script object points to one; it names the object's Traits and Toplevel,
// the environment of the type's initializer, the base type's table, and
// (for a class object's table) the instances' table. Linking (bindMethods)
// gives each method its scope chain, once, before the table is used.
//
// Layout: the fixed fields, then one MethodEnv pointer per method entry of
// the Traits' bindings, allocated with the table. An entry of a method the
// type inherits unchanged holds the base table's environment, so a method
// has one environment along the chain of tables until it is overridden.
//
// Files: DispatchTable.cpp (creation, fields, tracing, size),
// DispatchTableLinking.cpp (bindMethods, newMethodEnv).
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "vm/values/TaggedValue.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class ClassClosure;
class MethodEnv;
class MethodInfo;
class ScopeChain;
class ScriptInstance;
class Toplevel;
class Traits;

// Makes a new instance for a class object (the instance table's creation
// routine, see ClassClosure).
using InstanceCreator = ScriptInstance* (*)(ClassClosure* cls);

class DispatchTable : public TXgc::GCObject {
public:
    // Holds nothing counted: not finalized.
    static constexpr int kAllocFlags = TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagExactTrace;
    static constexpr uint32_t kInterfaceSlots = 7;
    // The method environments are traced this many at a time, so a type
    // with many methods does not stall one marking step.
    static constexpr uint32_t kTraceChunk = 500;

    // A table for `traits` with one method slot per method of its bindings.
    // Its creation routine is the base table's, or one that raises
    // TypeError 1107 without a base.
    static DispatchTable* create(Toplevel* toplevel, Traits* traits, DispatchTable* base);

    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    Toplevel* toplevel() const { return m_toplevel; }
    Traits* traits() const { return m_traits; }
    DispatchTable* base() const { return m_base; }
    // The instances' table of a class object's table (null otherwise).
    DispatchTable* instanceTable() const { return m_instanceTable; }
    void setInstanceTable(DispatchTable* table);
    // The environment of the type's initializer (null until linked or set,
    // or when the type has none).
    MethodEnv* initializer() const { return m_initializer; }
    // For tables whose initializer is made elsewhere (a script's
    // environment, a shared initializer); set before linking, it is kept.
    void setInitializer(MethodEnv* env);
    InstanceCreator createInstance() const { return m_createInstance; }
    void setCreateInstance(InstanceCreator creator) { m_createInstance = creator; }

    // Links the table once: resolves the Traits, binds the initializer
    // (unless one was set) and every method slot to `scope`.
    void bindMethods(ScopeChain* scope);
    bool isLinked() const { return m_linked; }
    // The chain the table was linked with (null before); its shape is the
    // declaring scope of the table's Traits.
    ScopeChain* scope() const { return m_scope; }
    // A new environment of `method` over `scope`, entered in its pool's
    // environment table when that cell is free.
    MethodEnv* newMethodEnv(MethodInfo* method, ScopeChain* scope);

    uint32_t methodCount() const { return m_methodCount; }
    MethodEnv* methodEnv(uint32_t slot) const;
    void setMethodEnv(uint32_t slot, MethodEnv* env);
    // Calls the method in `slot` (argv[0] the receiver, argc not counting
    // it): callers that only dispatch need not know the environment's class.
    TaggedValue invokeMethod(uint32_t slot, uint32_t argc, TaggedValue* argv) const;

    // The interface-call slots, filled lazily by the execution manager.
    uintptr_t interfaceEntry(uint32_t slot) const { return m_interfaceEntries[slot]; }
    void setInterfaceEntry(uint32_t slot, uintptr_t entry);

    // Bytes of this table and its base tables, with every environment
    // counted once along the chain.
    size_t memorySize() const;

private:
    DispatchTable(Toplevel* toplevel, Traits* traits, DispatchTable* base, uint32_t methodCount);

    // The method slots follow the object.
    TXgc::GCMember<MethodEnv>* slots() { return reinterpret_cast<TXgc::GCMember<MethodEnv>*>(this + 1); }
    const TXgc::GCMember<MethodEnv>* slots() const {
        return reinterpret_cast<const TXgc::GCMember<MethodEnv>*>(this + 1);
    }

    TXgc::GCMember<Toplevel> m_toplevel;
    TXgc::GCMember<MethodEnv> m_initializer;
    TXgc::GCMember<DispatchTable> m_base;
    TXgc::GCMember<DispatchTable> m_instanceTable;
    TXgc::GCMember<Traits> m_traits;
    TXgc::GCMember<ScopeChain> m_scope;
    InstanceCreator m_createInstance = nullptr;
    bool m_linked = false;
    uintptr_t m_interfaceEntries[kInterfaceSlots] = {};
    uint32_t m_methodCount = 0;
};

}  // namespace Nerith
