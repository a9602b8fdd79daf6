// ScriptObject: the array helpers. Elements are the members named by the
// decimal text of their index; arrays (kind 7) keep "length" themselves.
#include <algorithm>

#include "legacy/AuxiliaryData.h"
#include "legacy/LegacyHost.h"
#include "legacy/ScriptMemberIndex.h"
#include "legacy/ScriptObject.h"
#include "vm/numbers/MathUtils.h"

namespace {

ScriptAtom elementName(LegacyHost* host, int32_t index) {
    return host->internedNameOf(index);
}

}  // namespace

int32_t ScriptObject::getArrayLength() {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return 0;
    ScriptMember* slot =
        lookupSlot(owner->modelName(LegacyHost::ModelName::kLength).stringRecord(), caseSensitiveNames());
    return slot != nullptr ? owner->toInteger(slot->value) : 0;
}

void ScriptObject::setArrayLength(int32_t length, bool create) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return;
    const ScriptAtom lengthName = owner->modelName(LegacyHost::ModelName::kLength);
    ScriptMember* slot = lookupSlot(lengthName.stringRecord(), caseSensitiveNames());
    if (slot == nullptr) {
        if (!create)
            return;
        ScriptAtom value;
        value.setInt(owner, length);
        slot = setMember(lengthName, value, kMemberDontEnum | kMemberDontDelete);
        if (slot == nullptr)
            return;
    }
    const ScriptAtom held = slot->value.atom();
    const int32_t current = held.isNumber() ? Nerith::saturatingDoubleToInt32(held.getNumber()) : 0;

    ScriptAtom newValue;
    newValue.setInt(owner, length);
    if (PropertyRecord* record = findPropertyRecord(lengthName)) {
        notifyWatch(record, slot, &newValue, false);
        slot = lookupSlot(lengthName.stringRecord(), caseSensitiveNames());
        if (slot == nullptr)
            return;
    }
    if (length == current)
        return;
    if (m_kind == kObjectKindArray && length < current) {
        for (int32_t i = std::max(length, 0); i < current; i++)
            deleteMember(elementName(owner, i));
        slot = lookupSlot(lengthName.stringRecord(), caseSensitiveNames());
        if (slot == nullptr)
            return;
    }
    ScriptAtom stored;
    stored.setInt(owner, length);
    setSlotValue(slot, stored);
}

void ScriptObject::getElement(int32_t index, ScriptAtom* out) {
    LegacyHost* owner = host();
    if (owner == nullptr || index < 0 || index >= getArrayLength())
        return;
    if (ScriptMember* slot = findMember(elementName(owner, index), caseSensitiveNames()))
        *out = slot->value;
}

void ScriptObject::setElement(int32_t index, ScriptAtom value) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return;
    const ScriptAtom name = elementName(owner, index);
    deleteMember(name);
    setMember(name, value, 0);
}

void ScriptObject::pushElement(ScriptAtom value, uint32_t flags) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return;
    const int32_t length = getArrayLength();
    setMember(elementName(owner, length), value, flags);
    if (m_kind != kObjectKindArray)
        setArrayLength(length + 1, true);
}

void ScriptObject::popElement(ScriptAtom* out) {
    LegacyHost* owner = host();
    const int32_t length = getArrayLength();
    if (owner == nullptr || length <= 0)
        return;
    const ScriptAtom name = elementName(owner, length - 1);
    if (ScriptMember* slot = findMember(name, caseSensitiveNames()))
        *out = slot->value;
    deleteMember(name);
    if (m_kind == kObjectKindArray)
        setArrayLength(length - 1, false);
}

void ScriptObject::moveElement(int32_t from, int32_t to) {
    LegacyHost* owner = host();
    if (owner == nullptr)
        return;
    const bool caseSensitive = caseSensitiveNames();
    const ScriptAtom fromName = elementName(owner, from);
    const ScriptAtom toName = elementName(owner, to);
    ScriptMember* source = findMember(fromName, caseSensitive);
    const ScriptAtom value = source != nullptr ? source->value.atom() : ScriptAtom::undefined();
    ScriptMember* target = findMember(toName, caseSensitive);
    // The fast path reuses the target's name for a new slot at the end.
    if (m_index.get() != nullptr && m_count < m_capacity && getScriptThread() == nullptr &&
        target != nullptr && (target->getFlags() & kMemberDontDelete) == 0) {
        if ((target->getFlags() & kMemberHasPropertyRecord) != 0)
            dropAccessor(toName);
        m_index->remove(slots(), toName.stringRecord(), caseSensitive);
        const uint32_t oldPosition = uint32_t(target - slots());
        ScriptMember* moved = appendSlot(toName.stringRecord(), 0);
        setSlotValue(moved, value);
        clearSlot(&slots()[oldPosition]);
        if (hasOwnerLinks())
            owner->onMemberSet(this, moved);
        return;
    }
    deleteMember(toName);
    setMember(toName, value, 0);
}

void ScriptObject::shiftElements(int32_t count) {
    const int32_t length = getArrayLength();
    if (!mayBeAccessed() || length == 0 || count == 0)
        return;
    if (count < 0) {
        for (int32_t i = 0; i < length + count; i++)
            moveElement(i - count, i);
        if (m_kind == kObjectKindArray)
            setArrayLength(std::max(length + count, 0), false);
        return;
    }
    for (int32_t i = length - 1; i >= 0; i--)
        moveElement(i, i + count);
    for (int32_t i = 0; i < count; i++)
        setElement(i, ScriptAtom::undefined());
    if (m_kind == kObjectKindArray)
        setArrayLength(length + count, false);
}
