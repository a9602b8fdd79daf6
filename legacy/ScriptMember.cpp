#include "legacy/ScriptMember.h"

#include <new>

#include "memory/GC.h"

ScriptMemberNameRecord* ScriptMemberNameRecord::create(TXgc::GC* gc, StringRep16* name) {
    void* memory = gc->alloc(sizeof(ScriptMemberNameRecord), TXgc::gcFlagZero | TXgc::gcFlagHasPointers);
    auto* record = new (memory) ScriptMemberNameRecord();
    record->m_name = name;
    return record;
}

ScriptMemberNameRecord* ScriptMember::indirectName() const {
    return (nameWord & kIndirectNameBit) != 0
               ? reinterpret_cast<ScriptMemberNameRecord*>(nameWord & ~ScriptAtom::kTagMask)
               : nullptr;
}

StringRep16* ScriptMember::nameRecord() const {
    if (ScriptMemberNameRecord* record = indirectName())
        return record->name();
    return reinterpret_cast<StringRep16*>(nameWord & ~ScriptAtom::kTagMask);
}

ScriptAtom ScriptMember::getName() const {
    return isEmpty() ? ScriptAtom::undefined() : ScriptAtom::ofName(nameRecord());
}

uint32_t ScriptMember::getFlags() const {
    uint32_t flags = uint32_t(nameWord & kNameFlagBits);
    if (ScriptMemberNameRecord* record = indirectName())
        flags |= record->attributes();
    return flags;
}

ScriptMemberNameRecord* ScriptMember::makeIndirect() {
    if (ScriptMemberNameRecord* record = indirectName())
        return record;
    const uint32_t direct = uint32_t(nameWord & kNameFlagBits);
    // The name's collector, which owns the member array too: a member in a
    // later page of a long array has no page header to ask.
    ScriptMemberNameRecord* record =
        ScriptMemberNameRecord::create(TXgc::GCBase::gcOf(nameRecord()), nameRecord());
    record->setAttributes(uint16_t(direct));
    storeNameWord(reinterpret_cast<uintptr_t>(record) | kIndirectNameBit | direct);
    return record;
}

void ScriptMember::setFlags(uint32_t flags) {
    if (isEmpty())
        return;
    ScriptMemberNameRecord* record = (flags & ~kNameFlagBits) != 0 ? makeIndirect() : indirectName();
    if (record != nullptr) {
        record->setAttributes(uint16_t(record->attributes() | flags));
        return;
    }
    nameWord |= flags & kNameFlagBits;
}

void ScriptMember::clearFlags(uint32_t flags) {
    nameWord &= ~uintptr_t(flags & kNameFlagBits);
    if (ScriptMemberNameRecord* record = indirectName())
        record->setAttributes(uint16_t(record->attributes() & ~flags));
}

uint8_t ScriptMember::getSyncState() const {
    ScriptMemberNameRecord* record = indirectName();
    return record != nullptr ? record->syncState() : 0;
}

void ScriptMember::setSyncState(uint8_t state) {
    if (indirectName() == nullptr && (state == 0 || isEmpty()))
        return;
    makeIndirect()->setSyncState(state);
}

void ScriptMember::storeNameWord(uintptr_t word) {
    TXgc::GCBase::writeBarrierFindContainer(&nameWord, reinterpret_cast<const void*>(word));
}
