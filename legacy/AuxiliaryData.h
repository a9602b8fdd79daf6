// AuxiliaryData: what few legacy objects need, kept in a side record that
// every object shares (the player's default record) until it first writes
// to one of its fields; the write then gives the object a fresh default
// record of its own.
//
// A private record dies with its object, and the object's destructor
// releases what it holds (the linkage text, a script-VM value), so the
// record itself needs no finalizer: it stays readable while its object is
// finalized in the same sweep.
//
// PropertyRecord: the accessor (getter and setter) and watch of one member
// name, kept in the record's property table.
//
// OwnerLink: one object that holds this one in a member (one link per such
// member), kept for the objects of a shared object's data tree so that a
// change deep in the tree reaches the shared object at its top. The owner
// is held counted: a link never names an object that is gone.
#pragma once

#include <cstdint>

#include "legacy/RCScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCMember.h"

namespace TXgc {
class GC;
}

class OwnerLink;

class AuxiliaryData {
public:
    // A default record: no table, no handles, no native data, serial index
    // -1.
    static AuxiliaryData* create(TXgc::GC* gc);

    HeapScriptNameHashTable* propertyTable() const { return m_propertyTable; }
    ScriptAtom boundName() const { return m_boundName; }
    ScriptObjectHandle* handle() const { return m_handle; }
    ScriptObjectPathHandle* pathHandle() const { return m_pathHandle; }
    void* nativeData() const { return m_nativeData; }
    uintptr_t nativeVmValue() const { return m_nativeVmValue; }
    int32_t serialIndex() const { return m_serialIndex; }
    int64_t soundValue() const { return m_soundValue; }
    const char* linkageName() const { return m_linkageName; }
    NativeFunction nativeFunction() const { return m_nativeFunction; }
    NativeDataDestructor nativeDataDestructor() const { return m_nativeDataDestructor; }
    OwnerLink* ownerLinks() const { return m_ownerLinks; }

private:
    friend class ScriptObject;
    AuxiliaryData() = default;

    TXgc::GCMember<HeapScriptNameHashTable> m_propertyTable;
    // A name (tag 5), not counted.
    RCScriptAtom m_boundName;
    TXgc::GCMember<ScriptObjectHandle> m_handle;
    TXgc::GCMember<ScriptObjectPathHandle> m_pathHandle;
    // The class's own data (for native function objects the method index).
    void* m_nativeData = nullptr;
    // Kind 39: a script-VM value, counted with the VM's barrier.
    uintptr_t m_nativeVmValue = 0;
    int32_t m_serialIndex = -1;
    int64_t m_soundValue = 0;
    // systemMalloc; freed when replaced and by the object's destructor.
    char* m_linkageName = nullptr;
    NativeFunction m_nativeFunction = nullptr;
    NativeDataDestructor m_nativeDataDestructor = nullptr;
    TXgc::GCMember<OwnerLink> m_ownerLinks;
};

class PropertyRecord : public TXgc::GCObject {
public:
    // Zeroed, with pointers, finalized (its atoms hold counted values).
    static PropertyRecord* create(TXgc::GC* gc);

    RCScriptAtom watchCallback;
    RCScriptAtom watchUserData;
    RCScriptAtom getter;
    RCScriptAtom setter;
    // Nested watch or setter calls running for SWF 7 and later code.
    uint8_t depth = 0;
    // A watch or setter call runs for code before SWF 7.
    uint8_t busy = 0;

private:
    PropertyRecord() = default;
};

class OwnerLink : public TXgc::GCObject {
public:
    // Finalized (the owner is counted).
    static OwnerLink* create(TXgc::GC* gc, ScriptObject* owner, OwnerLink* next);

    ScriptObject* owner() const { return m_owner; }
    OwnerLink* next() const { return m_next; }

private:
    friend class ScriptObject;
    OwnerLink() = default;

    TXgc::RCMember<ScriptObject> m_owner;
    TXgc::GCMember<OwnerLink> m_next;
};
