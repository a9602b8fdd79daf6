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

// Four units a step through a 64-bit multiply, finished by a full mix: the
// index and the tag take every unit into account, and names that share a
// long prefix (member1_…, member2_…) spread over the table.
uint32_t hashUnits(const char16_t* units, int32_t length) {
    constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    uint64_t hash = uint64_t(uint32_t(length)) * kMultiplier;
    int32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        uint64_t word;
        std::memcpy(&word, units + i, sizeof word);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    if (i < length) {
        uint64_t word = 0;
        std::memcpy(&word, units + i, sizeof(char16_t) * size_t(length - i));
        hash = (hash ^ word) * kMultiplier;
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    return uint32_t(hash);
}

// The slot's tag: hash bits above any index (capacities stay below 2^30).
uintptr_t tagOf(uint32_t hash) {
    return hash >> 29;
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
    m_edits++;
    m_slots = allocateSlots(capacity);
    m_capacity = capacity;
}

void NameTable::release() {
    TXgc::systemFree(m_slots);
    m_slots = nullptr;
    m_capacity = m_count = m_deleted = 0;
    m_edits++;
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
    return probed.found != nullptr ? probed.found : insert(probed, text);
}

StringRep16* NameTable::internUTF16(const char16_t* text) {
    rebuildWhenFull();
    const int32_t length = int32_t(std::char_traits<char16_t>::length(text));
    const Probe probed = probe(text, length, length);
    if (probed.found != nullptr)
        return probed.found;
    // Making the record may run a collection. Its sweep only turns entries
    // into deleted slots, which leaves the miss's slot free; anything else
    // that changed the table (a finalizer interning, say) sends the record
    // in through a fresh probe.
    const uint64_t edits = m_edits;
    StringRep16* record = StringRep16::fromUTF16(*this, text, m_player->getContentVersion());
    if (edits == m_edits && length > 0)
        return insert(probed, record);
    return intern(record);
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
    m_edits++;
    for (uint32_t i = 0; i < oldCapacity; i++) {
        if (old[i] <= kDeletedSlot)
            continue;
        StringRep16* record = recordOf(old[i]);
        uint32_t index = hashUnits(record->getUTF16(), record->length()) & (capacity - 1);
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
    const uint32_t hash = hashUnits(units, length);
    const uintptr_t tag = tagOf(hash);
    const bool legacy = m_player->getContentVersion() < 6;
    uintptr_t* firstDeleted = nullptr;
    uint32_t index = hash & mask;
    for (uint32_t step = kFirstStep;; step++) {
        uintptr_t* slot = &m_slots[index];
        if (*slot == kEmptySlot)
            return {firstDeleted != nullptr ? firstDeleted : slot, nullptr, tag};
        if (*slot == kDeletedSlot) {
            if (firstDeleted == nullptr)
                firstDeleted = slot;
        } else if ((*slot & kTagMask) == tag && holdsText(recordOf(*slot), units, textLength, legacy)) {
            return {slot, recordOf(*slot), tag};
        }
        index = (index + step) & mask;
    }
}

StringRep16* NameTable::insert(const Probe& miss, StringRep16* record) {
    if (*miss.slot == kDeletedSlot)
        m_deleted--;
    const char16_t* units = record->getUTF16();
    *miss.slot = reinterpret_cast<uintptr_t>(record) | miss.tag;
    m_count++;
    m_edits++;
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
