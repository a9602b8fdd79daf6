// ScriptObject: creation and destruction, member lookup, iteration, the
// side record's fields and the handles.
#include "legacy/ScriptObject.h"

#include <cstring>
#include <new>

#include "legacy/AuxiliaryData.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/LegacyHost.h"
#include "legacy/MemberBuffer.h"
#include "legacy/NameTwin.h"
#include "legacy/ScriptMemberIndex.h"
#include "legacy/ScriptNameTable.h"
#include "legacy/ScriptObjectHandle.h"
#include "memory/GC.h"
#include "memory/SystemMalloc.h"
#include "memory/TaggedSlot.h"
#include "player/util/PlayerCString.h"
#include "player/util/StringRep16.h"

ScriptObject::ScriptObject(LegacyHost* host, uint32_t capacity) {
    TXgc::GC* gc = host->collector();
    m_capacity = capacity < kMinimumCapacity + 1 ? kMinimumCapacity : capacity;
    m_members = newMemberArray(gc, m_capacity);
    if (m_capacity >= kIndexThreshold && !host->quitRequested())
        m_index = ScriptMemberIndex::create(gc, ScriptMemberIndex::kInitialCapacity);
    TXgc::GCBase::of(this)->writeBarrier(this, &m_auxiliary,
                                         reinterpret_cast<void*>(uintptr_t(host->sharedAuxiliaryData()) | 1));
}

ScriptObject::~ScriptObject() {
    // The side record is private or the host's; either way its memory is
    // still there while this object is finalized.
    if (!sharesAuxiliaryData()) {
        AuxiliaryData* aux = auxiliaryData();
        if (aux->m_nativeDataDestructor != nullptr) {
            // Without a host (it is gone) no code runs in any context.
            if (LegacyHost* owner = host()) {
                CurrentSecurityContextScope scope(owner, securityContext());
                aux->m_nativeDataDestructor(this, aux->m_nativeData);
            } else {
                aux->m_nativeDataDestructor(this, aux->m_nativeData);
            }
            aux->m_nativeDataDestructor = nullptr;
        }
        // A handle that dies in this same sweep has been finalized already.
        if (aux->m_handle.get() != nullptr && TXgc::GC::isFinalized(aux->m_handle.get()))
            aux->m_handle->detach();
        if (aux->m_pathHandle.get() != nullptr && TXgc::GC::isFinalized(aux->m_pathHandle.get()))
            aux->m_pathHandle->detach();
        TXgc::GCBase::releaseFromDyingHolder(
            reinterpret_cast<const void*>(TXgc::countedReferent(aux->m_nativeVmValue)));
        aux->m_nativeVmValue = 0;
        TXgc::systemFree(aux->m_linkageName);
        aux->m_linkageName = nullptr;
    }
    m_localScope = 0;
    ScriptMember* members = m_members;
    for (uint32_t i = 0; i < m_capacity; i++)
        members[i].~ScriptMember();
    freeMemberArray(members);
    m_members = nullptr;
    m_count = 0;
    m_capacity = 0;
    m_objectFlags = 0;
    m_kind = 0;
    m_eventMask = 0;
    m_lastFound = kNoSlot;
}

LegacyHost* ScriptObject::host() const {
    return hostOf(this);
}

bool ScriptObject::isFunction() const {
    return auxiliaryData()->nativeFunction() != nullptr;
}

ScriptThread* ScriptObject::getScriptThread() const {
    return nullptr;
}

// ---- Security ----

SecurityContext* ScriptObject::securityContext() const {
    return m_overrideContext.get() != nullptr ? m_overrideContext.get() : m_securityContext.get();
}

void ScriptObject::setSecurityContext(SecurityContext* context) {
    m_securityContext = context;
}

void ScriptObject::setOverrideSecurityContext(SecurityContext* context) {
    m_overrideContext = context;
}

bool ScriptObject::mayBeAccessed() const {
    LegacyHost* owner = host();
    return owner != nullptr && owner->mayAccessMembers(const_cast<ScriptObject*>(this));
}

bool ScriptObject::caseSensitiveNames() const {
    LegacyHost* owner = host();
    return owner != nullptr && owner->namesAreCaseSensitive();
}

// ---- Lookup ----

ScriptMember* ScriptObject::lookupSlot(StringRep16* name, bool caseSensitive) {
    ScriptMember* members = slots();
    // The last found slot is a position, checked against the current buffer:
    // growth and compaction replace or rearrange the slots.
    if (m_lastFound < m_count && members[m_lastFound].nameRecord() == name)
        return &members[m_lastFound];
    uint32_t position = kNoSlot;
    if (m_index.get() != nullptr) {
        position = m_index->lookup(members, name, caseSensitive);
    } else {
        for (uint32_t i = 0; i < m_count; i++) {
            if (!members[i].isEmpty() && sameName(members[i].nameRecord(), name, caseSensitive)) {
                position = i;
                break;
            }
        }
    }
    if (position >= m_count)
        return nullptr;
    m_lastFound = position;
    return &members[position];
}

ScriptMember* ScriptObject::findMember(ScriptAtom name, bool caseSensitive) {
    if (!name.isString() || !mayBeAccessed())
        return nullptr;
    return lookupSlot(name.stringRecord(), caseSensitive);
}

ScriptMember* ScriptObject::findMemberExact(ScriptAtom name) {
    return name.isString() ? lookupSlot(name.stringRecord(), true) : nullptr;
}

ScriptMember* ScriptObject::findMemberByName(const char* name) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return nullptr;
    return findMember(owner->internedNameOf(name, owner->contentVersion()), caseSensitiveNames());
}

ScriptMember* ScriptObject::findMemberByNameSensitive(const char* name) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return nullptr;
    return findMember(owner->internedNameOf(name, owner->contentVersion()), true);
}

ScriptMember* ScriptObject::findResolveMember() {
    LegacyHost* owner = host();
    return owner != nullptr
               ? findMember(owner->modelName(LegacyHost::ModelName::kResolve), caseSensitiveNames())
               : nullptr;
}

ScriptAtom ScriptObject::findNameOfValue(ScriptAtom value) const {
    const ScriptAtom wanted = value.unwrapped();
    ScriptMember* members = slots();
    for (uint32_t i = 0; i < m_count; i++) {
        if (!members[i].isEmpty() && members[i].value.atom().unwrapped() == wanted)
            return members[i].getName();
    }
    return ScriptAtom::undefined();
}

ScriptObject* ScriptObject::getScopeObject() const {
    const ScriptAtom scope = m_scope;
    if (ScriptObjectHandle* handle = scope.clipHandle())
        return handle->getScriptObject();
    return scope.objectValue();
}

// ---- Iteration ----

ScriptMember* ScriptObject::memberAt(uint32_t position) const {
    return position < m_capacity ? &slots()[position] : nullptr;
}

ScriptMemberIterator::ScriptMemberIterator(ScriptObject* object, bool backward)
    : m_object(object), m_position(backward ? int64_t(object->m_capacity) - 1 : 0), m_backward(backward) {}

ScriptMember* ScriptMemberIterator::next() {
    while (m_position >= 0 && m_position < int64_t(m_object->m_capacity)) {
        ScriptMember* slot = &m_object->slots()[m_position];
        m_position += m_backward ? -1 : 1;
        if (!slot->isEmpty())
            return slot;
    }
    return nullptr;
}

// ---- The side record ----

AuxiliaryData* ScriptObject::auxiliaryData() const {
    return reinterpret_cast<AuxiliaryData*>(m_auxiliary & ~uintptr_t(1));
}

void ScriptObject::unshareAuxiliaryData() {
    if (!sharesAuxiliaryData())
        return;
    AuxiliaryData* fresh = AuxiliaryData::create(TXgc::GCBase::gcOf(this));
    TXgc::GCBase::of(this)->writeBarrier(this, &m_auxiliary, fresh);
}

AuxiliaryData* ScriptObject::writableAuxiliaryData() {
    unshareAuxiliaryData();
    return auxiliaryData();
}

void ScriptObject::setNativeData(void* data) {
    if (auxiliaryData()->m_nativeData != data)
        writableAuxiliaryData()->m_nativeData = data;
}

void ScriptObject::setNativeDataObject(void* collected) {
    if (auxiliaryData()->m_nativeData == collected)
        return;
    AuxiliaryData* aux = writableAuxiliaryData();
    TXgc::GCBase::of(aux)->writeBarrier(aux, &aux->m_nativeData, collected);
}

void ScriptObject::setNativeGCData(uintptr_t vmValue) {
    m_kind = kObjectKindVmValue;
    if (auxiliaryData()->m_nativeVmValue == vmValue)
        return;
    AuxiliaryData* aux = writableAuxiliaryData();
    TXgc::taggedWriteBarrier(TXgc::GCBase::of(aux), aux, &aux->m_nativeVmValue, vmValue);
}

void ScriptObject::setNativeFunction(NativeFunction function) {
    if (auxiliaryData()->m_nativeFunction != function)
        writableAuxiliaryData()->m_nativeFunction = function;
}

AuxiliaryData* ScriptObject::setNativeDataDestructor(NativeDataDestructor destructor) {
    if (auxiliaryData()->m_nativeDataDestructor != destructor)
        writableAuxiliaryData()->m_nativeDataDestructor = destructor;
    return auxiliaryData();
}

void ScriptObject::setSerialIndex(int32_t index) {
    if (auxiliaryData()->m_serialIndex != index)
        writableAuxiliaryData()->m_serialIndex = index;
}

void ScriptObject::setSoundValue(int64_t value) {
    if (m_kind == kObjectKindSound && auxiliaryData()->m_soundValue != value)
        writableAuxiliaryData()->m_soundValue = value;
}

void ScriptObject::setBoundName(ScriptAtom name) {
    if (auxiliaryData()->m_boundName.atom() != name)
        setAtomSlot(writableAuxiliaryData()->m_boundName, name);
}

bool ScriptObject::hasOwnerLinks() const {
    return auxiliaryData()->m_ownerLinks.get() != nullptr;
}

void ScriptObject::addOwnerLink(ScriptObject* owner) {
    AuxiliaryData* aux = writableAuxiliaryData();
    aux->m_ownerLinks = OwnerLink::create(TXgc::GCBase::gcOf(this), owner, aux->m_ownerLinks);
}

bool ScriptObject::removeOwnerLink(ScriptObject* owner) {
    AuxiliaryData* aux = auxiliaryData();
    OwnerLink* previous = nullptr;
    for (OwnerLink* link = aux->m_ownerLinks; link != nullptr; previous = link, link = link->m_next) {
        if (link->owner() != owner)
            continue;
        if (previous != nullptr)
            previous->m_next = link->m_next.get();
        else
            aux->m_ownerLinks = link->m_next.get();
        return true;
    }
    return false;
}

void ScriptObject::freeOwnerLinks() {
    if (hasOwnerLinks())
        auxiliaryData()->m_ownerLinks = nullptr;
}

void ScriptObject::setLinkageName(const char* name) {
    const char* current = auxiliaryData()->m_linkageName;
    if (current == name || (current != nullptr && name != nullptr && strcmp(current, name) == 0))
        return;
    AuxiliaryData* aux = writableAuxiliaryData();
    char* copy = name != nullptr ? playerStrDup(name) : nullptr;
    TXgc::systemFree(aux->m_linkageName);
    aux->m_linkageName = copy;
}

void ScriptObject::setPropertyTable(HeapScriptNameHashTable* table) {
    if (auxiliaryData()->m_propertyTable.get() != table)
        writableAuxiliaryData()->m_propertyTable = table;
}

void ScriptObject::setHandle(ScriptObjectHandle* handle) {
    if (auxiliaryData()->m_handle.get() != handle)
        writableAuxiliaryData()->m_handle = handle;
}

void ScriptObject::setPathHandle(ScriptObjectPathHandle* handle) {
    if (auxiliaryData()->m_pathHandle.get() != handle)
        writableAuxiliaryData()->m_pathHandle = handle;
}

// ---- Handles ----

ScriptObjectHandle* ScriptObject::getScriptObjectHandle() {
    if (ScriptObjectHandle* handle = auxiliaryData()->handle())
        return handle;
    ScriptObjectHandle* handle = ScriptObjectHandle::create(this);
    setHandle(handle);
    return handle;
}

ScriptObjectPathHandle* ScriptObject::getPathHandle() {
    if (ScriptObjectPathHandle* handle = auxiliaryData()->pathHandle())
        return handle;
    ScriptObjectPathHandle* handle = ScriptObjectPathHandle::create(this);
    setPathHandle(handle);
    return handle;
}
