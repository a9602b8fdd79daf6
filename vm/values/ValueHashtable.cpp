#include "vm/values/ValueHashtable.h"

#include <algorithm>
#include <bit>

#include "memory/GC.h"
#include "memory/GCHeap.h"
#include "memory/TaggedSlot.h"
#include "vm/numbers/MathUtils.h"
#include "vm/strings/VmString.h"
#include "vm/values/TaggedValue.h"
#include "vm/values/ValueHashtableArray.h"

namespace Nerith {

namespace {

constexpr uintptr_t kEmptyKey = 0;
constexpr uintptr_t kTombstoneWord = kUndefinedValue;

bool isLiveKey(uintptr_t key) {
    return key != kEmptyKey && key != kTombstoneWord;
}

// The first key slot of a probe for an unmarked key. A string goes by its
// text: its address differs from run to run, and the slots decide the
// order of enumeration. Every other key goes by its word, which for an
// integer is its value.
uint32_t homeSlot(TaggedValue key, uint32_t capacity) {
    const uint32_t last = capacity - 1;
    if (isStringValue(key))
        return (stringOf(key)->placementHash() << 1) & last;
    return uint32_t(key >> 2) & last & ~1u;
}

// Releases the key and value of every pair of a room that holds a key (a
// tombstone holds nothing to release). Most of a literal's room is empty,
// so the walk goes two pairs at a time, two empty pairs being one test; a
// table has an even number of pairs.
template <class Release>
void releaseRoomPairs(const uintptr_t* slots, uint32_t slotCount, Release release) {
    for (const uintptr_t *pair = slots, *end = slots + slotCount; pair != end; pair += 4) {
        if ((pair[0] | pair[2]) == kEmptyKey)
            continue;
        if (pair[0] != kEmptyKey) {
            release(pair[0]);
            release(pair[1]);
        }
        if (pair[2] != kEmptyKey) {
            release(pair[2]);
            release(pair[3]);
        }
    }
}

// The same for a separate array, whose walk ends once it has seen as many
// pairs as were inserted (tombstones included).
template <class Release>
void releaseArrayPairs(const uintptr_t* slots, uint32_t slotCount, uint32_t inserted, Release release) {
    const uintptr_t* end = slots + slotCount;
    for (const uintptr_t* pair = slots; inserted != 0 && pair != end; pair += 2) {
        if (pair[0] == kEmptyKey)
            continue;
        inserted--;
        release(pair[0]);
        release(pair[1]);
    }
}

// Counts one reference to a counted object that is there (a literal's
// name) and answers whether that count is maintained: a stuck count ignores
// the increment and every later decrement, so the reference needs no
// release.
inline bool retainCountingPresent(TXgc::RCObject* object) {
    if (object->isStuck())
        return false;
    object->incrementRef();
    return true;
}

// The same for a referent that may be null (none).
inline bool retainCounting(TXgc::RCObject* object) {
    return object != nullptr && retainCountingPresent(object);
}

}  // namespace

// ---- Life -------------------------------------------------------------------

void ValueHashtable::initialize(TXgc::GC* gc, uint32_t capacity) {
    if (capacity > kMaxSlots / 2)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    const uint32_t slots = 2 * nextPowerOfTwo(capacity);
    if (slots > roomSlots())
        setArray(ValueHashtableArray::create(gc, slots, isDontEnumerate()));
    setCount(0, slots);
}

void ValueHashtable::attachRoom(const void* owner, uintptr_t* area, uint32_t room) {
    // Only whole tables fit: the largest is what a rebuild copies aside.
    auto* header = reinterpret_cast<RoomHeader*>(area);
    header->slots = uint16_t(std::min(std::bit_floor(room), kMaxRoomSlots));
    header->holdsNoCounts = false;
    header->offset = uint32_t(reinterpret_cast<const char*>(area) - static_cast<const char*>(owner));
    m_array = reinterpret_cast<uintptr_t>(area) | kRoomBit | (m_array & kDontEnumerateBit);
}

void ValueHashtable::attachRoomForNames(const void* owner, uintptr_t* area, uint32_t room) {
    auto* header = reinterpret_cast<RoomHeader*>(area);
    header->slots = uint16_t(room);
    header->holdsNoCounts = false;
    header->offset = uint32_t(reinterpret_cast<const char*>(area) - static_cast<const char*>(owner));
    m_array = reinterpret_cast<uintptr_t>(area) | kRoomBit | kDontEnumerateBit;
    setCount(0, room);
}

void ValueHashtable::attachRoomWithLiteral(TXgc::GC* gc, const void* owner, uintptr_t* area, uint32_t room,
                                           const TaggedValue* pairs, uint32_t count) {
    attachRoomForNames(owner, area, room);
    // While marking every store takes the barrier.
    if (gc->isMarking()) {
        putLiteral(pairs, count);
        return;
    }
    // Counting a reference up neither reaps nor starts marking, so a new
    // pair needs only the counts. A repeated name drops the value it
    // replaces, which may reap: from there on the pairs take the general
    // store. No key in the room is marked yet, so keys compare as whole
    // words; the probe is find's, from the home slot of a string.
    uintptr_t* slots = area + 1;
    const uint32_t last = room - 1;
    uint32_t added = 0;
    bool holdsCounts = false;
    for (uint32_t i = count; i-- != 0;) {
        const uintptr_t key = pairs[2 * i];
        const uintptr_t value = pairs[2 * i + 1];
        String* name = stringOf(key);
        uint32_t slot = (name->placementHash() << 1) & last;
        for (uint32_t stride = 16; slots[slot] != kEmptyKey && slots[slot] != key; stride += 2)
            slot = (slot + stride) & last;
        uintptr_t* pair = &slots[slot];
        if (pair[0] != kEmptyKey) {
            m_countAndCapacity += added;
            putLiteral(pairs, i + 1);
            return;
        }
        pair[0] = key;
        pair[1] = value;
        holdsCounts |= retainCountingPresent(name);
        holdsCounts |= retainCounting(reinterpret_cast<TXgc::RCObject*>(TXgc::countedReferent(value)));
        added++;
    }
    m_countAndCapacity += added;
    reinterpret_cast<RoomHeader*>(area)->holdsNoCounts = !holdsCounts;
}

uint32_t ValueHashtable::roomSlots() const {
    const uintptr_t* area = roomArea();
    return area != nullptr ? reinterpret_cast<const RoomHeader*>(area)->slots : 0;
}

const void* ValueHashtable::pairsContainer() const {
    if (const uintptr_t* area = roomArea())
        return reinterpret_cast<const char*>(area) - reinterpret_cast<const RoomHeader*>(area)->offset;
    return valueArray();
}

uintptr_t* ValueHashtable::slots() const {
    if (!hasPairs())
        return nullptr;
    if (uintptr_t* area = roomArea())
        return area + 1;
    return valueArray()->slots();
}

void ValueHashtable::destroy() {
    if (uintptr_t* pairs = slots()) {
        for (uint32_t i = 0; i < slotCapacity(); i++)
            TXgc::taggedRelease(&pairs[i], 0);
        if (ValueHashtableArray* array = valueArray())
            ValueHashtableArray::destroy(array);
    }
    m_array &= roomArea() != nullptr ? ~(kDontEnumerateBit | kTombstonesBit) : 0;
    m_countAndCapacity = 0;
}

void ValueHashtable::releaseForDyingOwner(bool referentsMayBeFinalized) {
    // Every dying object with counts in its table comes here: the table's
    // state is read once.
    const uint32_t capacity = slotCapacity();
    if (capacity != 0) {
        const uintptr_t word = m_array;
        auto* base = reinterpret_cast<uintptr_t*>(word & ~kModeMask);
        auto releaseLive = [](uintptr_t word) { TXgc::releaseTaggedWord(word); };
        auto releaseDying = [](uintptr_t word) {
            if (const uintptr_t referent = TXgc::countedReferent(word))
                TXgc::GC::releaseFromDyingHolder(reinterpret_cast<const void*>(referent));
        };
        if ((word & kRoomBit) != 0) {
            if (referentsMayBeFinalized)
                releaseRoomPairs(base + 1, capacity, releaseDying);
            else
                releaseRoomPairs(base + 1, capacity, releaseLive);
        } else {
            auto* array = reinterpret_cast<ValueHashtableArray*>(base);
            if (referentsMayBeFinalized)
                releaseArrayPairs(array->slots(), capacity, count(), releaseDying);
            else
                releaseArrayPairs(array->slots(), capacity, count(), releaseLive);
            ValueHashtableArray::destroy(array);
        }
    }
    m_array = 0;
    m_countAndCapacity = 0;
}

void ValueHashtable::traceExact(TXgc::GCBase* gc) const {
    if (!isInRoom()) {
        gc->markReachable(valueArray());
        return;
    }
    // As the array's tracer does: a marked integer key must not read as a
    // double box.
    const uintptr_t mask = keyMask();
    const uintptr_t* words = slots();
    for (uint32_t i = 0; i < slotCapacity(); i += 2) {
        gc->markTaggedValue(words[i] & mask);
        gc->markTaggedValue(words[i + 1]);
    }
}

void ValueHashtable::setDontEnumerate() {
    m_array |= kDontEnumerateBit;
    if (ValueHashtableArray* array = valueArray())
        array->setDontEnumerate();
}

uint32_t ValueHashtable::slotCapacity() const {
    const uint32_t log = m_countAndCapacity >> kCapacityShift;
    return log == 0 ? 0 : 1u << (log - 1);
}

void ValueHashtable::setArray(ValueHashtableArray* array) {
    // A fresh array is white: while marking, an owner that is already black
    // must be scanned again or the array would be swept with it in use.
    TXgc::GC* gc = TXgc::GC::gcOf(array);
    if (gc->isMarking())
        gc->regreyContainerOf(this);
    m_array = reinterpret_cast<uintptr_t>(array) | (m_array & (kDontEnumerateBit | kTombstonesBit));
}

void ValueHashtable::setCount(uint32_t count, uint32_t capacity) {
    const uint32_t log = uint32_t(std::countr_zero(capacity)) + 1;
    m_countAndCapacity = count | log << kCapacityShift;
}

// ---- Probing ----------------------------------------------------------------

// Inline: it is the probe of every property store and lookup.
inline uint32_t ValueHashtable::find(const uintptr_t* slots, uint32_t capacity, TaggedValue key,
                                     uintptr_t mask) {
    // The home pair first, then strides of 8, 9, 10 ... pairs; within
    // 2 × pairs probes every pair is visited, and growth always leaves an
    // empty one.
    const uint32_t last = capacity - 1;
    const uintptr_t wanted = key & mask;
    uint32_t slot = homeSlot(wanted, capacity);
    uint32_t stride = 16;
    for (;;) {
        const uintptr_t stored = slots[slot] & mask;
        if (stored == wanted || stored == kEmptyKey)
            return slot;
        slot = (slot + stride) & last;
        stride += 2;
    }
}

int64_t ValueHashtable::lookup(TaggedValue key) const {
    const uintptr_t* slots = this->slots();
    if (slots == nullptr)
        return -1;
    const uint32_t slot = find(slots, slotCapacity(), key, keyMask());
    return isLiveKey(slots[slot] & keyMask()) ? int64_t(slot) : -1;
}

// ---- The map ----------------------------------------------------------------

inline ValueHashtable::Placement ValueHashtable::storePlacement() {
    // The table's state is read once: this is the store of every dynamic
    // property and every object literal.
    const uintptr_t word = m_array;
    auto* base = reinterpret_cast<uintptr_t*>(word & ~kModeMask);
    Placement place;
    if ((word & kRoomBit) != 0) {
        auto* header = reinterpret_cast<RoomHeader*>(base);
        header->holdsNoCounts = false;
        place.slots = base + 1;
        place.container = reinterpret_cast<const char*>(base) - header->offset;
    } else {
        place.slots = reinterpret_cast<ValueHashtableArray*>(base)->slots();
        place.container = base;
    }
    place.gc = TXgc::GCBase::of(place.container);
    place.capacity = slotCapacity();
    place.mask = (word & kDontEnumerateBit) != 0 ? ~uintptr_t(1) : ~uintptr_t(0);
    return place;
}

inline bool ValueHashtable::putAt(const Placement& place, TaggedValue key, TaggedValue value) {
    uintptr_t* pair = &place.slots[find(place.slots, place.capacity, key, place.mask)];
    if ((pair[0] & place.mask) != kEmptyKey) {
        TXgc::taggedWriteBarrierAtStart(place.gc, place.container, &pair[1], value);
        return false;
    }
    // An empty pair holds nothing to release.
    TXgc::taggedWriteBarrierInitAtStart(place.gc, place.container, &pair[0], key);
    TXgc::taggedWriteBarrierInitAtStart(place.gc, place.container, &pair[1], value);
    return true;
}

bool ValueHashtable::put(TaggedValue key, TaggedValue value) {
    if (!putAt(storePlacement(), key, value))
        return false;
    m_countAndCapacity++;
    return true;
}

void ValueHashtable::putLiteral(const TaggedValue* pairs, uint32_t count) {
    const Placement place = storePlacement();
    uint32_t added = 0;
    for (uint32_t i = count; i-- != 0;)
        added += putAt(place, pairs[2 * i], pairs[2 * i + 1]) ? 1 : 0;
    m_countAndCapacity += added;
}

void ValueHashtable::add(TaggedValue key, TaggedValue value) {
    if (put(key, value) && needsGrowth())
        grow();
}

TaggedValue ValueHashtable::get(TaggedValue key) const {
    const int64_t slot = lookup(key);
    return slot < 0 ? kUndefinedValue : slots()[slot + 1];
}

bool ValueHashtable::contains(TaggedValue key) const {
    return lookup(key) >= 0;
}

TaggedValue ValueHashtable::remove(TaggedValue key) {
    const int64_t slot = lookup(key);
    if (slot < 0)
        return kUndefinedValue;
    uintptr_t* pairs = slots();
    const uintptr_t value = pairs[slot + 1];
    tombstone(pairs, uint32_t(slot));
    return value;
}

void ValueHashtable::tombstone(uintptr_t* slots, uint32_t keySlot) {
    TXgc::taggedRelease(&slots[keySlot], kTombstoneWord);
    TXgc::taggedRelease(&slots[keySlot + 1], kTombstoneWord);
    m_array |= kTombstonesBit;
}

bool ValueHashtable::isEnumerable(TaggedValue key) const {
    const int64_t slot = lookup(key);
    return slot >= 0 && !(isDontEnumerate() && (slots()[slot] & 1) != 0);
}

bool ValueHashtable::findEnumerable(TaggedValue key, TaggedValue* value) const {
    const int64_t slot = lookup(key);
    if (slot < 0)
        return false;
    const uintptr_t* pairs = slots();
    if (isDontEnumerate() && (pairs[slot] & 1) != 0)
        return false;
    *value = pairs[slot + 1];
    return true;
}

void ValueHashtable::setEnumerable(TaggedValue key, bool enumerable) {
    if (!isDontEnumerate())
        return;
    const int64_t slot = lookup(key);
    if (slot < 0)
        return;
    // The mark leaves the referent and its count as they are: no barrier.
    uintptr_t& stored = slots()[slot];
    stored = enumerable ? stored & ~uintptr_t(1) : stored | 1;
}

// ---- Growth -----------------------------------------------------------------

bool ValueHashtable::needsGrowth() const {
    return 5 * (uint64_t(count()) + 1) >= 2 * uint64_t(slotCapacity());
}

void ValueHashtable::grow() {
    const uint32_t capacity = slotCapacity();
    const uint64_t grown = hasTombstones() ? capacity : 2 * uint64_t(capacity);
    if (grown > kMaxSlots)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    rebuild(uint32_t(grown));
}

void ValueHashtable::rebuild(uint32_t capacity) {
    ValueHashtableArray* old = valueArray();
    uintptr_t* from = slots();
    const uint32_t oldCapacity = slotCapacity();
    // A room the pairs stay in is rebuilt from a copy on the stack; the
    // words only move inside the owner, which needs no barrier.
    uintptr_t aside[kMaxRoomSlots];
    uintptr_t* to;
    ValueHashtableArray* fresh = nullptr;
    if (old == nullptr && capacity <= roomSlots()) {
        std::copy(from, from + oldCapacity, aside);
        std::fill(from, from + capacity, uintptr_t(kEmptyKey));
        to = from;
        from = aside;
    } else {
        fresh = ValueHashtableArray::create(TXgc::GC::gcOf(from), capacity, isDontEnumerate());
        to = fresh->slots();
    }
    // Pairs move bitwise, marks included: each keeps the references it
    // holds.
    const uintptr_t mask = keyMask();
    uint32_t copied = 0;
    for (uint32_t i = 0; i < oldCapacity; i += 2) {
        // Empty pairs and tombstones hold no references: they just go.
        if (!isLiveKey(from[i]))
            continue;
        const uint32_t slot = find(to, capacity, from[i], mask);
        to[slot] = from[i];
        to[slot + 1] = from[i + 1];
        copied++;
    }
    m_array &= ~kTombstonesBit;
    if (fresh != nullptr) {
        setArray(fresh);
        if (old != nullptr)
            ValueHashtableArray::destroy(old);
        else
            std::fill(from, from + oldCapacity, uintptr_t(kEmptyKey));
    }
    setCount(copied, capacity);
}

void ValueHashtable::removePairsIf(bool (*doomed)(TaggedValue key, TaggedValue value)) {
    uintptr_t* slots = this->slots();
    if (slots == nullptr)
        return;
    for (uint32_t i = 0; i < slotCapacity(); i += 2) {
        if (isLiveKey(slots[i]) && doomed(slots[i], slots[i + 1]))
            tombstone(slots, i);
    }
}

// ---- Enumeration ------------------------------------------------------------

bool ValueHashtable::isEnumerationKey(TaggedValue key, bool integers) const {
    // A marked integer key reads as kind 7, so it is in neither group.
    if (integers)
        return kindOf(key) == kTagInteger;
    return isLiveKey(key) && kindOf(key) != kTagInteger && !(isDontEnumerate() && (key & 1) != 0);
}

bool ValueHashtable::seek(Position& position) const {
    const uintptr_t* slots = this->slots();
    const uint32_t capacity = slotCapacity();
    if (position.integers) {
        for (; position.slot < capacity; position.slot += 2) {
            if (isEnumerationKey(slots[position.slot], true))
                return true;
        }
        position = {0, false};
    }
    for (; position.slot < capacity; position.slot += 2) {
        if (isEnumerationKey(slots[position.slot], false))
            return true;
    }
    return false;
}

uint32_t ValueHashtable::indexOf(const Position& position) const {
    const uint32_t pair = position.slot / 2 + 1;
    return position.integers ? pair : slotCapacity() / 2 + pair;
}

bool ValueHashtable::positionOf(uint32_t index, Position& position) const {
    if (!hasPairs() || index == 0)
        return false;
    const uint32_t pairs = slotCapacity() / 2;
    if (index > 2 * pairs)
        return false;
    position = index <= pairs ? Position{2 * (index - 1), true} : Position{2 * (index - pairs - 1), false};
    return isEnumerationKey(slots()[position.slot], position.integers);
}

uint32_t ValueHashtable::nextIndex(uint32_t index) const {
    if (!hasPairs())
        return 0;
    const uint32_t pairs = slotCapacity() / 2;
    if (index >= 2 * pairs)
        return 0;
    // The place just after the index's.
    Position position = index < pairs ? Position{2 * index, true} : Position{2 * (index - pairs), false};
    return seek(position) ? indexOf(position) : 0;
}

uint32_t ValueHashtable::enumerationPairs(TaggedValue* keys, TaggedValue* values, uint32_t capacity) const {
    const uintptr_t* slots = this->slots();
    if (slots == nullptr)
        return 0;
    const uint32_t slotCount = slotCapacity();
    const uintptr_t mask = keyMask();
    uint32_t count = 0;
    bool integerKeys = false;
    auto takeGroup = [&](bool integers) {
        for (uint32_t slot = 0; slot < slotCount; slot += 2) {
            const uintptr_t key = slots[slot];
            integerKeys |= kindOf(key) == kTagInteger;
            if (!isEnumerationKey(key, integers))
                continue;
            if (count < capacity) {
                keys[count] = key & mask;
                if (values != nullptr)
                    values[count] = slots[slot + 1];
            }
            count++;
        }
    };
    // Most tables have no integer keys: one pass over the others serves
    // unless it met one, which comes first.
    takeGroup(false);
    if (!integerKeys)
        return count;
    count = 0;
    takeGroup(true);
    takeGroup(false);
    return count;
}

TaggedValue ValueHashtable::keyAt(uint32_t index) const {
    Position position;
    if (!positionOf(index, position))
        return kNullStringValue;
    return slots()[position.slot] & keyMask();
}

TaggedValue ValueHashtable::valueAt(uint32_t index) const {
    Position position;
    if (!positionOf(index, position))
        return kUndefinedValue;
    return slots()[position.slot + 1];
}

void ValueHashtable::removeAt(uint32_t index) {
    Position position;
    if (positionOf(index, position))
        tombstone(slots(), position.slot);
}

}  // namespace Nerith
