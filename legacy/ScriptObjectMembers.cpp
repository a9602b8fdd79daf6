// ScriptObject: storing and deleting members.
#include <cstring>

#include "legacy/ActionScriptStack.h"
#include "legacy/AuxiliaryData.h"
#include "legacy/EventHandlerNames.h"
#include "legacy/LegacyHost.h"
#include "legacy/MemberBuffer.h"
#include "legacy/NameTwin.h"
#include "legacy/NumberParsing.h"
#include "legacy/PrototypeWalk.h"
#include "legacy/ScriptMemberIndex.h"
#include "legacy/ScriptObject.h"
#include "legacy/ScriptObjectHandle.h"
#include "memory/GC.h"
#include "player/util/StringRep16.h"

namespace {

// Calls with a deeper nesting than this are refused (watches and setters).
constexpr uint8_t kMaxAccessorDepth = 64;

// The version flags an accessor member loses for the running code.
bool accessorHiddenFromRunningCode(LegacyHost* host, uint32_t flags) {
    const std::optional<int> running = host->runningCodeVersion();
    if (!running)
        return false;
    const int version = *running;
    return ((flags & kMemberSwf8) != 0 && version <= 7) || ((flags & kMemberSwf9) != 0 && version <= 8) ||
           ((flags & kMemberSwf10) != 0 && version < 10);
}

// Flags a store by code of `version` clears unless its own flags carry them.
uint32_t versionFlagsClearedBy(int version) {
    uint32_t cleared = 0;
    if (version <= 5)
        cleared |= kMemberSwf6 | kMemberSwf7;
    if (version <= 7)
        cleared |= kMemberSwf8;
    if (version <= 8)
        cleared |= kMemberSwf9;
    if (version <= 9)
        cleared |= kMemberSwf10;
    return cleared;
}

bool startsWith(StringRep16* name, const char16_t* prefix) {
    const char16_t* units = name->getUTF16();
    for (; *prefix != 0; prefix++, units++) {
        if (*units != *prefix)
            return false;
    }
    return true;
}

}  // namespace

// ---- Slots ----

void ScriptObject::compactInto(uint32_t capacity) {
    ScriptMember* from = slots();
    ScriptMember* to = capacity == m_capacity ? from : newMemberArray(TXgc::GCBase::gcOf(this), capacity);
    bool moved = to != from;
    uint32_t named = 0;
    for (uint32_t i = 0; i < m_count; i++) {
        if (from[i].isEmpty())
            continue;
        if (named != i || to != from) {
            // The words move as they are: the counts they hold go with them.
            memcpy(static_cast<void*>(&to[named]), &from[i], sizeof(ScriptMember));
            if (to == from)
                new (&from[i]) ScriptMember();
            moved = true;
        }
        named++;
    }
    TXgc::GC* gc = TXgc::GCBase::gcOf(this);
    if (to == from) {
        // Words moved inside a buffer the marker may have scanned already.
        if (moved && gc->isMarking())
            gc->regreyContainerOf(from);
    } else {
        // The old buffer's words now live in the new one: nothing to release.
        for (uint32_t i = 0; i < m_capacity; i++)
            new (&from[i]) ScriptMember();
        m_members = to;
        m_capacity = capacity;
        freeMemberArray(from);
    }
    m_count = named;
    m_lastFound = kNoSlot;
    if (moved && m_index.get() != nullptr)
        m_index->refill(slots(), m_count);
}

void ScriptObject::makeRoomForSlot() {
    if (m_count < m_capacity)
        return;
    uint32_t named = 0;
    for (uint32_t i = 0; i < m_count; i++)
        named += slots()[i].isEmpty() ? 0 : 1;
    // A quarter or more of holes: compact in place; else double.
    compactInto(uint64_t(named) * 4 < uint64_t(m_capacity) * 3 ? m_capacity : m_capacity * 2);
}

ScriptMember* ScriptObject::appendSlot(StringRep16* name, uint32_t flags) {
    makeRoomForSlot();
    const uint32_t position = m_count;
    ScriptMember* slot = &slots()[position];
    slot->value.clear();
    slot->debuggerLine = 0;
    slot->debuggerColumn = 0;
    TXgc::GCBase::writeBarrierFindContainer(&slot->nameWord, name);
    slot->setFlags(flags & ~uint32_t(kMemberOverwrite | kMemberNoInheritedSetter));
    m_count++;
    const bool caseSensitive = caseSensitiveNames();
    TXgc::GC* gc = TXgc::GCBase::gcOf(this);
    if (m_index.get() != nullptr)
        m_index = m_index->insert(slots(), m_count, position, caseSensitive);
    else if (m_count >= kIndexThreshold)
        m_index = ScriptMemberIndex::build(gc, ScriptMemberIndex::kInitialCapacity, slots(), m_count);
    if (findPropertyRecord(ScriptAtom::ofName(name)) != nullptr)
        slot->setFlags(kMemberHasPropertyRecord);
    m_lastFound = position;
    return slot;
}

void ScriptObject::clearSlot(ScriptMember* slot) {
    slot->value.clear();
    slot->nameWord = 0;
    slot->debuggerLine = 0;
    slot->debuggerColumn = 0;
}

void ScriptObject::clearAll() {
    for (uint32_t i = 0; i < m_count; i++)
        clearSlot(&slots()[i]);
    m_count = 0;
    m_lastFound = kNoSlot;
    if (m_index.get() != nullptr)
        m_index->refill(slots(), 0);
    m_prototype = nullptr;
    m_scope.clear();
    if (!sharesAuxiliaryData()) {
        AuxiliaryData* aux = auxiliaryData();
        aux->m_handle = nullptr;
        aux->m_nativeFunction = nullptr;
    }
    setNativeData(nullptr);
}

// ---- setMember ----

void ScriptObject::keepArrayLength(LegacyHost* host, StringRep16* name, ScriptAtom value, int version) {
    int32_t index = 0;
    if (name->hasArrayIndex()) {
        if (name->arrayIndex() >= getArrayLength())
            setArrayLength(name->arrayIndex() + 1, true);
    } else if (name == host->modelName(LegacyHost::ModelName::kLength).stringRecord()) {
        setArrayLength(host->toInteger(value), false);
    } else if (version <= 6 && parseIntRadixUtf16(name->getUTF16(), &index, 10, false) &&
               index >= getArrayLength()) {
        setArrayLength(index + 1, true);
    }
}

ScriptMember* ScriptObject::setMember(ScriptAtom name, ScriptAtom value, uint32_t flags) {
    LegacyHost* owner = host();
    if (owner == nullptr || !name.isName() || !mayBeAccessed())
        return nullptr;
    return storeIntoMember(owner, name.stringRecord(), value, flags);
}

ScriptMember* ScriptObject::storeIntoMember(LegacyHost* owner, StringRep16* name, ScriptAtom value,
                                            uint32_t flags) {
    const int version = owner->contentVersion();
    const bool caseSensitive = caseSensitiveNames();
    const ScriptAtom nameAtom = ScriptAtom::ofName(name);
    if (m_kind == kObjectKindArray)
        keepArrayLength(owner, name, value, version);

    ScriptMember* slot = lookupSlot(name, caseSensitive);
    bool isNew = false;
    // An inherited accessor takes the store instead of a new slot.
    ScriptObject* inheritedOwner = nullptr;
    if (slot != nullptr) {
        if ((slot->getFlags() & kMemberReadOnly) != 0 && (flags & kMemberOverwrite) == 0)
            return nullptr;
    } else {
        if ((flags & kMemberNoInheritedSetter) == 0) {
            inheritedOwner = findInPrototypes([&](ScriptObject* prototype) {
                if ((prototype->m_objectFlags & kObjectHasAccessors) == 0)
                    return false;
                ScriptMember* member = prototype->lookupSlot(name, caseSensitive);
                PropertyRecord* record = prototype->findPropertyRecord(nameAtom);
                return member != nullptr && record != nullptr && !record->getter.atom().isUndefined() &&
                       ((member->getFlags() & kMemberSwf8) == 0 || version > 7);
            });
        }
        if (inheritedOwner != nullptr) {
            slot = inheritedOwner->lookupSlot(name, caseSensitive);
        } else {
            slot = appendSlot(name, flags);
            isNew = true;
        }
    }
    ScriptObject* const accessorOwner = inheritedOwner != nullptr ? inheritedOwner : this;

    if ((slot->getFlags() & kMemberHasPropertyRecord) != 0) {
        PropertyRecord* record = accessorOwner->findPropertyRecord(nameAtom);
        if (record == nullptr) {
            owner->reportContentError();
            return nullptr;
        }
        if (accessorHiddenFromRunningCode(owner, slot->getFlags())) {
            record->getter.clear();
            record->setter.clear();
            slot->clearFlags(kMemberHasPropertyRecord);
        } else {
            if (!runAccessor(owner, record, slot, &value, isNew))
                return nullptr;
            // The calls may have grown, compacted or emptied the slots.
            slot = accessorOwner->lookupSlot(name, caseSensitive);
            if (slot == nullptr)
                return nullptr;
        }
    }

    if (inheritedOwner != nullptr)
        return slot;

    const uint32_t cleared = versionFlagsClearedBy(version) & ~flags;
    if (cleared != 0)
        slot->clearFlags(cleared);
    const bool tracked = hasOwnerLinks();
    // A member hidden by a delete whose removal is still to be sent shows
    // again once stored.
    if (tracked && (flags & kMemberDontEnum) == 0 && (slot->getFlags() & kMemberDontEnum) != 0 &&
        slot->value.atom().isUndefined())
        slot->clearFlags(kMemberDontEnum);
    setSlotValue(slot, value);
    slot->clearFlags(kMemberSwf5Only);
    noteSpecialName(owner, name, value);
    if (ScriptThread* timeline = getScriptThread())
        owner->timelineMemberStored(timeline, name);
    if (m_localScope != 0 && !owner->beingTornDown())
        slot->setFlags(kMemberLocalScope);
    if (tracked)
        owner->onMemberSet(this, slot);
    return slot;
}

bool ScriptObject::runAccessor(LegacyHost* owner, PropertyRecord* record, ScriptMember* slot,
                               ScriptAtom* value, bool isNew) {
    ScriptObjectHandle* handle = getScriptThread() != nullptr ? getScriptObjectHandle() : nullptr;
    if (!record->watchCallback.atom().isUndefined())
        notifyWatch(record, slot, value, isNew);

    ScriptObject* setter = record->setter.atom().objectValue();
    if (record->busy == 0 && record->depth <= kMaxAccessorDepth && setter != nullptr &&
        setter->isFunction()) {
        const bool nested = owner->contentVersion() >= 7;
        ActionScriptStack& stack = owner->callStack();
        const uint32_t top = stack.top();
        stack.push(*value);
        if (nested)
            record->depth++;
        else
            record->busy = 1;
        owner->callWithThis(this, 1, setter);
        if (nested)
            record->depth--;
        else
            record->busy = 0;
        stack.popTo(top);
    }
    // A clip whose object died during the calls takes no store.
    return handle == nullptr || handle->object() != nullptr;
}

void ScriptObject::noteSpecialName(LegacyHost* owner, StringRep16* name, ScriptAtom value) {
    const bool caseSensitive = caseSensitiveNames();
    if (startsWith(name, u"_")) {
        if (sameName(name, owner->modelName(LegacyHost::ModelName::kProto).stringRecord(), caseSensitive)) {
            m_prototype = value.objectValue();
            if (!owner->inheritedHandlersSeen()) {
                int steps = 0;
                for (ScriptObject* p = m_prototype; p != nullptr && steps < kMaxPrototypeWalk;
                     p = p->m_prototype, steps++) {
                    if (p->m_eventMask != 0) {
                        owner->noteInheritedHandlers();
                        break;
                    }
                }
            }
        } else if (sameName(name, owner->modelName(LegacyHost::ModelName::kResolve).stringRecord(),
                            caseSensitive) &&
                   value.isObject()) {
            m_objectFlags |= kObjectHasResolveObject;
        }
    } else if (startsWith(name, u"on")) {
        const int handler = eventHandlerIndex(owner, name);
        if (handler >= 0) {
            owner->noteInheritedHandlers();
            if (handler < 32)
                m_eventMask |= 1u << handler;
        }
    }
}

void ScriptObject::setSlotValue(ScriptMember* slot, ScriptAtom value) {
    const ScriptAtom boundName = slot->value.atom().getBoundName();
    setAtomSlot(slot->value, value);
    // A value equal to the box's own leaves the box in place.
    if (!boundName.isUndefined() && slot->value.atom().tag() != ScriptAtom::kTagBound)
        setBoundNameInSlot(slot->value, host(), boundName);
}

void ScriptObject::setSlotName(ScriptMember* slot, ScriptAtom name) {
    TXgc::GCBase::writeBarrierFindContainer(&slot->nameWord, name.stringRecord());
}

// ---- Convenience stores ----

bool ScriptObject::setMemberByName(const char* name, ScriptAtom value, uint32_t flags) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return false;
    return setMember(owner->internedNameOf(name, owner->contentVersion()), value, flags) != nullptr;
}

bool ScriptObject::setStringMember(const char* name, const char* text) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return false;
    ScriptAtom value;
    value.setCString(owner, text, owner->contentVersion());
    return setMemberByName(name, value, 0);
}

bool ScriptObject::setNumberMember(const char* name, double number) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return false;
    ScriptAtom value;
    value.setDouble(owner, number);
    return setMemberByName(name, value, 0);
}

bool ScriptObject::setBoolMember(const char* name, bool flag) {
    return setMemberByName(name, ScriptAtom::boolean(flag), 0);
}

bool ScriptObject::setMemberText(ScriptAtom name, const char* text) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return false;
    ScriptAtom value;
    value.setCString(owner, text, owner->contentVersion());
    return setMember(name, value, 0) != nullptr;
}

bool ScriptObject::setProto(ScriptAtom value, uint32_t flags) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return false;
    const ScriptAtom name =
        ScriptAtom::ofName(owner->modelName(LegacyHost::ModelName::kProto).stringRecord());
    return setMember(name, value, flags | kMemberDontEnum | kMemberDontDelete) != nullptr;
}

// ---- deleteMember ----

int ScriptObject::deleteMember(ScriptAtom name) {
    LegacyHost* owner = host();
    const bool caseSensitive = caseSensitiveNames();
    ScriptMember* slot = findMember(name, caseSensitive);
    if (slot == nullptr || (slot->getFlags() & kMemberDontDelete) != 0)
        return 0;
    if (owner != nullptr && hasOwnerLinks() &&
        owner->onMemberDelete(this, slot) == LegacyHost::MemberDeletion::kHide) {
        setSlotValue(slot, ScriptAtom::undefined());
        slot->setFlags(kMemberDontEnum);
        return 1;
    }
    StringRep16* record = slot->nameRecord();
    if (m_index.get() != nullptr)
        m_index->remove(slots(), record, caseSensitive);
    const ScriptAtom oldValue = slot->value.atom().unwrapped();
    clearSlot(slot);
    if (startsWith(record, u"on")) {
        const int handler = eventHandlerIndex(owner, record);
        if (handler >= 0 && handler < 32)
            m_eventMask &= ~(1u << handler);
    }
    if (oldValue.isObject() &&
        sameName(record, owner->modelName(LegacyHost::ModelName::kResolve).stringRecord(), caseSensitive))
        m_objectFlags &= uint8_t(~kObjectHasResolveObject);
    dropAccessor(ScriptAtom::ofName(record));
    return 1;
}
