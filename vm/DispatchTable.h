// DispatchTable: the per-type table of bound method environments. Every
// script object points to one; it names the object's Traits and Toplevel,
// the environment of the type's initializer, the base type's table, and
// (for a class object's table) the instances' table. Linking (bindMethods)
// gives each method its scope chain, once, before the table is used.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"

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
    static constexpr uint32_t kInterfaceSlots = 7;

    // A table for `traits` with one method slot per method of its bindings.
    // Its creation routine is the base table's, or one that raises
    // TypeError 1107 without a base.
    static DispatchTable* create(Toplevel* toplevel, Traits* traits, DispatchTable* base);

    ~DispatchTable() override;
    bool traceExact(TXgc::GC* gc, size_t cursor) override;

    Toplevel* toplevel() const { return m_toplevel; }
    Traits* traits() const { return m_traits; }
    DispatchTable* base() const { return m_base; }
    // The instances' table of a class object's table (null otherwise).
    DispatchTable* instanceTable() const { return m_instanceTable; }
    void setInstanceTable(DispatchTable* table);
    // The environment of the type's initializer (null until linked, or
    // when the type has none).
    MethodEnv* initializer() const { return m_initializer; }
    InstanceCreator createInstance() const { return m_createInstance; }
    void setCreateInstance(InstanceCreator creator) { m_createInstance = creator; }

    // Links the table once: resolves the Traits, sets their declaring scope
    // to the chain's shape, binds the initializer and every method slot.
    void bindMethods(ScopeChain* scope);
    bool isLinked() const { return m_linked; }
    // A new environment of `method` over `scope`, entered in its pool's
    // environment table when that cell is free.
    MethodEnv* newMethodEnv(MethodInfo* method, ScopeChain* scope);

    uint32_t methodCount() const { return m_methodCount; }
    MethodEnv* methodEnv(uint32_t slot) const;
    void setMethodEnv(uint32_t slot, MethodEnv* env);

    // The interface-call slots, filled lazily by the execution manager.
    uintptr_t interfaceEntry(uint32_t slot) const { return m_interfaceEntries[slot]; }
    void setInterfaceEntry(uint32_t slot, uintptr_t entry);

    size_t memorySize() const;

private:
    DispatchTable(Toplevel* toplevel, Traits* traits, DispatchTable* base, uint32_t methodCount);

    TXgc::GCMember<Toplevel> m_toplevel;
    TXgc::GCMember<MethodEnv> m_initializer;
    TXgc::GCMember<DispatchTable> m_base;
    TXgc::GCMember<DispatchTable> m_instanceTable;
    TXgc::GCMember<Traits> m_traits;
    InstanceCreator m_createInstance = nullptr;
    bool m_linked = false;
    uintptr_t m_interfaceEntries[kInterfaceSlots] = {};
    uint32_t m_methodCount = 0;
    // Then m_methodCount MethodEnv pointers (allocated with the table).
};

}  // namespace Nerith
