#include "player/legacy/NameTable.h"

#include <cstring>
#include <string>

#include "legacy/NumberParsing.h"
#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"
#include "player/CorePlayer.h"
#include "player/util/WideString.h"

namespace {

constexpr uint32_t kFirstStep = 7;
// Capacities from here on are the implementation-limit abort.
constexpr uint32_t kCapacityLimit = 1u << 30;
constexpr uintptr_t kTagMask = 7;

uint32_t hashUnits(const char16_t* units, int32_t length) {
    uint32_t hash = 0;
    for (int32_t i = 0; i < length; i++)
        hash = uint32_t(units[i]) ^ (hash << 4) ^ (hash >> 28);
    return hash;
}

uintptr_t tagOf(const char16_t* units, int32_t length) {
    return length > 0 ? units[0] & kTagMask : 0;
}

StringRep16* recordOf(uintptr_t word) {
    return reinterpret_cast<StringRep16*>(word & ~kTagMask);
}

uintptr_t* allocateSlots(uint32_t capacity) {
    return static_cast<uintptr_t*>(TXgc::systemMalloc(sizeof(uintptr_t) * capacity, TXgc::kSystemMallocZero));
}

}  // namespace

NameTable::~NameTable() {
    release();
}

void NameTable::allocate(uint32_t capacity) {
    release();
    m_slots = allocateSlots(capacity);
    m_capacity = capacity;
}

void NameTable::release() {
    TXgc::systemFree(m_slots);
    m_slots = nullptr;
    m_capacity = m_count = m_deleted = 0;
}

TXgc::GC* NameTable::recordCollector() const {
    return m_player->gc();
}

StringRep16* NameTable::emptyRecord() const {
    return m_player->emptyString();
}

StringRep16* NameTable::intern(StringRep16* text) {
    rebuildWhenFull();
    const char16_t* units = text->getUTF16();
    const Probe probed = probe(units, text->length(), wideStrLen(units));
    return probed.found != nullptr ? probed.found : insert(probed.slot, text);
}

StringRep16* NameTable::internUTF16(const char16_t* text) {
    rebuildWhenFull();
    const int32_t length = int32_t(std::char_traits<char16_t>::length(text));
    const Probe probed = probe(text, length, length);
    if (probed.found != nullptr)
        return probed.found;
    // Making the record may run a collection, which may empty slots: the
    // record goes in through a fresh probe.
    return intern(StringRep16::fromUTF16(*this, text, m_player->getContentVersion()));
}

void NameTable::rebuildWhenFull() {
    if (m_slots == nullptr) {
        allocate(kInitialCapacity);
        return;
    }
    const uint64_t used = uint64_t(m_count) + m_deleted;
    if (uint64_t(4) * m_capacity >= 5 * used + 5)
        return;
    const uint64_t capacity = m_capacity < uint64_t(2) * m_count ? uint64_t(m_capacity) * 2 : m_capacity;
    if (capacity >= kCapacityLimit)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    rebuild(uint32_t(capacity));
}

void NameTable::rebuild(uint32_t capacity) {
    uintptr_t* old = m_slots;
    const uint32_t oldCapacity = m_capacity;
    m_slots = allocateSlots(capacity);
    m_capacity = capacity;
    m_deleted = 0;
    for (uint32_t i = 0; i < oldCapacity; i++) {
        if (old[i] <= kDeletedSlot)
            continue;
        StringRep16* record = recordOf(old[i]);
        uint32_t index = hashUnits(record->getUTF16(), record->length()) & 0x7FFFFFFFu & (capacity - 1);
        for (uint32_t step = kFirstStep; m_slots[index] != kEmptySlot; step++)
            index = (index + step) & (capacity - 1);
        m_slots[index] = old[i];
    }
    TXgc::systemFree(old);
}

bool NameTable::holdsText(StringRep16* record, const char16_t* text, int32_t textLength, bool legacy) {
    // Records of the other legacy mark take the full comparison (they differ
    // when either text is not ASCII).
    if (record->isLegacy() != legacy)
        return StringRep16::compareUTF16(record, text, legacy) == 0;
    const char16_t* units = record->getUTF16();
    if (units == text)
        return true;
    if (textLength == 0)
        return record->isEmpty();
    // The units up to the text's NUL and a NUL after them: a record's units
    // are NUL-terminated, so a shorter record differs at its end.
    return record->length() >= textLength && units[textLength] == 0 &&
           std::memcmp(units, text, sizeof(char16_t) * size_t(textLength)) == 0;
}

NameTable::Probe NameTable::probe(const char16_t* units, int32_t length, int32_t textLength) const {
    const uint32_t mask = m_capacity - 1;
    const uintptr_t tag = tagOf(units, length);
    const bool legacy = m_player->getContentVersion() < 6;
    uintptr_t* firstDeleted = nullptr;
    uint32_t index = hashUnits(units, length) & 0x7FFFFFFFu & mask;
    for (uint32_t step = kFirstStep;; step++) {
        uintptr_t* slot = &m_slots[index];
        if (*slot == kEmptySlot)
            return {firstDeleted != nullptr ? firstDeleted : slot, nullptr};
        if (*slot == kDeletedSlot) {
            if (firstDeleted == nullptr)
                firstDeleted = slot;
        } else if ((*slot & kTagMask) == tag && holdsText(recordOf(*slot), units, textLength, legacy)) {
            return {slot, recordOf(*slot)};
        }
        index = (index + step) & mask;
    }
}

StringRep16* NameTable::insert(uintptr_t* slot, StringRep16* record) {
    if (*slot == kDeletedSlot)
        m_deleted--;
    const char16_t* units = record->getUTF16();
    *slot = reinterpret_cast<uintptr_t>(record) | tagOf(units, record->length());
    m_count++;
    int32_t index;
    if (parseIntRadixUtf16(units, &index, 10, true))
        record->setArrayIndex(index);
    // Interning the lower-case twin may rebuild the table: the slot is not
    // used after this.
    record->internLowerCase(*this);
    return record;
}

void NameTable::sweepUnmarked() {
    for (uint32_t i = 0; i < m_capacity; i++) {
        if (m_slots[i] > kDeletedSlot && TXgc::GC::isWhite(recordOf(m_slots[i]))) {
            m_slots[i] = kDeletedSlot;
            m_deleted++;
            m_count--;
        }
    }
}
