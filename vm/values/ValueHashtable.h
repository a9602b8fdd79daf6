// ValueHashtable: the VM's map from tagged value to tagged value (dynamic
// properties, Dictionary objects, caches). It is embedded by value in its
// owner: one word holding the value array's address with its mode bits
// below it, one word holding the pair count and the capacity. Every pair
// lives in the one flat array, so adding a pair never allocates unless the
// table grows.
//
// Keys compare as words: strings used as keys are interned, so equal names
// are equal words. A string key is placed by the hash of its text, so that
// the order of the names (which enumeration shows) is the same in every
// run; any other key is placed by the word itself (an integer by its
// value). Keys are never 0 or undefined (4): those words mark empty pairs
// and tombstones.
//
// Open addressing with a growing stride; a removed pair becomes a tombstone,
// which keeps probes going and is reclaimed only when the table is rebuilt.
// The count includes the tombstones, so a table with tombstones is rebuilt at
// the same capacity, and one without at twice its capacity, once count + 1
// reaches 80 % of its pairs.
//
// The owner traces the table (traceExact) and ends it (destroy, also run by
// the destructor); the array's collector is the owner's. Stores take the
// value write barrier, so counted keys and values hold a reference.
//
// Not here yet: telling the collector's sampler hook about growth and
// destruction (it arrives with the sampler), and the script error 1000 for
// a table that would grow beyond the limit (it needs the toplevel's error
// classes): until then that growth takes the heap's too-large abort.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "vm/values/TaggedValue.h"

namespace TXgc {
class GC;
class GCBase;
}  // namespace TXgc

namespace Nerith {

class ValueHashtableArray;

class ValueHashtable {
public:
    // The largest value array, in slots; the count field is sized for it.
    static constexpr uint32_t kMaxSlots = 0x8000000;
    // The largest room an owner can give (a rebuild inside the room copies
    // its pairs aside on the machine stack).
    static constexpr uint32_t kMaxRoomSlots = 64;

    // A table without an array: empty, and read-only until initialize.
    ValueHashtable() = default;
    ~ValueHashtable() { destroy(); }
    ValueHashtable(const ValueHashtable&) = delete;
    ValueHashtable& operator=(const ValueHashtable&) = delete;

    // ---- Life ----
    // Gives a table without an array room for `capacity` pairs, rounded up
    // to a power of two (at least 2).
    void initialize(TXgc::GC* gc, uint32_t capacity);
    // The capacity to initialize with so that `count` keys go in without
    // the table growing.
    static constexpr uint32_t capacityFor(uint32_t count) {
        // add grows once 5 (count + 1) reaches twice the slots (four times
        // the pairs).
        const uint64_t pairs = 5 * (uint64_t(count) + 1) / 4 + 1;
        return uint32_t(pairs < kMaxSlots / 2 ? pairs : kMaxSlots / 2);
    }
    // Gives a table without pairs room for `room` slots (a power of two, at
    // most kMaxRoomSlots) in `area`, memory of its owner (the collected
    // object that starts at `owner`) that holds 1 + room zeroed words for as
    // long as the table lives. The owner traces the
    // room through traceExact.
    void attachRoom(const void* owner, uintptr_t* area, uint32_t room);
    // The slots initialize(capacityFor(count)) gives a table, read from a
    // table of them for the counts whose table fits a room.
    static inline uint32_t slotsFor(uint32_t count);
    // attachRoom for a room sized by capacityFor the names to come, with
    // the table made ready for them in don't-enumerate mode: what
    // setDontEnumerate and initialize would make of it, in one step. The
    // room is a power of two, at most kMaxRoomSlots.
    void attachRoomForNames(const void* owner, uintptr_t* area, uint32_t room);
    // attachRoomForNames of a room of slotsFor(count) slots in an owner of
    // `gc`, then putLiteral(pairs, count), for names that are all interned
    // strings: the table of an object literal made inside its object. Its
    // room holds nothing but these pairs, so they go in without the
    // general store's decoding of the table's state, and while the
    // collector is not marking without a barrier test per store.
    void attachRoomWithLiteral(TXgc::GC* gc, const void* owner, uintptr_t* area, uint32_t room,
                               const TaggedValue* pairs, uint32_t count);
    // Releases every key and value, frees the array and clears the table,
    // modes included (room in the owner stays the table's).
    void destroy();
    // destroy for the table of an owner being finalized. In a sweep the
    // referents may be finalized in the same sweep, so their counts are
    // dropped through the collector's dying-holder release
    // (TXgc::GCBase::referentsMayBeFinalized).
    // Inline for the room that holds no counts (most literals), which only
    // forgets its state.
    inline void destroyForDyingOwner(bool referentsMayBeFinalized);
    // For the owner's exact tracer: marks the array, whose tracer marks the
    // keys and values, or the keys and values in the owner's room.
    void traceExact(TXgc::GCBase* gc) const;

    // ---- Don't-enumerate mode ----
    // Bit 0 of every key becomes its don't-enumerate mark and is ignored by
    // comparisons. Only for tables whose keys are strings and integers.
    void setDontEnumerate();
    bool isDontEnumerate() const { return (m_array & kDontEnumerateBit) != 0; }

    // ---- The map ----
    // Stores the value at the key's pair; true when the key was new. Never
    // grows the table: inserting code uses add.
    bool put(TaggedValue key, TaggedValue value);
    // put, then growth once a new key brings count + 1 to 80 % of the pairs.
    void add(TaggedValue key, TaggedValue value);
    // The pairs of an object literal (pairs[2i] a key, pairs[2i + 1] its
    // value) into a table initialized for them (capacityFor(count)), from the
    // last pair to the first, so that of two equal keys the first one's
    // value stays. One pass that reads the table's state once; the capacity
    // was chosen so that nothing grows.
    void putLiteral(const TaggedValue* pairs, uint32_t count);
    // The value, or undefined.
    TaggedValue get(TaggedValue key) const;
    bool contains(TaggedValue key) const;
    // Leaves a tombstone and returns the value, or undefined when absent.
    TaggedValue remove(TaggedValue key);
    // Present, and not marked in don't-enumerate mode.
    bool isEnumerable(TaggedValue key) const;
    // isEnumerable and get in one probe: the value of an enumerable key.
    bool findEnumerable(TaggedValue key, TaggedValue* value) const;
    // Sets or clears the mark of a present key in don't-enumerate mode only.
    void setEnumerable(TaggedValue key, bool enumerable);

    // ---- Enumeration ----
    // Enumeration order: the pairs with integer keys in slot order, then the
    // other enumerable pairs in slot order. An index (from 1) names a place
    // in that order, not a count of the pairs before it: indexes 1 .. P are
    // the P pairs seen among the integer keys, P + 1 .. 2P the same pairs
    // seen among the other keys. So removing a pair, storing a value or
    // marking a key leaves every other pair at its index, and a walk that
    // removes pairs as it goes still meets every pair that is left. Only
    // growth, which places every pair again, moves them.
    // nextIndex(0) starts, 0 ends; a whole walk costs one pass over the
    // slots.
    uint32_t nextIndex(uint32_t index) const;
    // The key without its mark, or the null string where no enumerable pair
    // is (past the end, or a pair removed since).
    TaggedValue keyAt(uint32_t index) const;
    // The pairs in enumeration order, keys as keyAt gives them, the first
    // `capacity` of them into `keys` and, when given, their values into
    // `values`; answers how many there are. One pass over the slots unless
    // it meets an integer key (those come first).
    uint32_t enumerationPairs(TaggedValue* keys, TaggedValue* values, uint32_t capacity) const;
    // The value, or undefined where no enumerable pair is.
    TaggedValue valueAt(uint32_t index) const;
    void removeAt(uint32_t index);

    // ---- Growth ----
    // Whether add would grow the table after the last new key.
    bool needsGrowth() const;
    // Rebuilds at the same capacity when there are tombstones, else at
    // twice the capacity.
    void grow();
    // Tombstones every pair for which doomed(key, value) holds (the weak
    // tables drop pairs whose referent was collected).
    void removePairsIf(bool (*doomed)(TaggedValue key, TaggedValue value));

    // ---- Shape ----
    // Value slots (two per pair), 0 without an array.
    uint32_t slotCapacity() const;
    bool hasPairs() const { return slotCapacity() != 0; }
    // The key and value slots (pair i in 2i and 2i + 1), null without an
    // array.
    uintptr_t* slots() const;
    // Whether the pairs live in the owner's room.
    bool isInRoom() const { return (m_array & kRoomBit) != 0 && hasPairs(); }
    // Pairs inserted since the last rebuild, tombstones included.
    uint32_t count() const { return m_countAndCapacity & kCountMask; }
    bool hasTombstones() const { return (m_array & kTombstonesBit) != 0; }
    // The separate array, null without one (no pairs, or pairs in room).
    ValueHashtableArray* valueArray() const {
        return (m_array & kRoomBit) != 0 ? nullptr
                                         : reinterpret_cast<ValueHashtableArray*>(m_array & ~kModeMask);
    }

private:
    static constexpr uintptr_t kDontEnumerateBit = 1;
    static constexpr uintptr_t kTombstonesBit = 2;
    // The address is the owner's room (its slot count, then the slots).
    static constexpr uintptr_t kRoomBit = 4;
    static constexpr uintptr_t kModeMask = 7;
    static constexpr uint32_t kCountMask = (1u << 27) - 1;
    static constexpr uint32_t kCapacityShift = 27;

    // A place in enumeration order: a key slot, and whether the walk is
    // still among the integer keys.
    struct Position {
        uint32_t slot;
        bool integers;
    };

    // Where put stores, read once from the table's state: the slots, the
    // collected object they are in and its collector, the capacity and the
    // key mask.
    struct Placement {
        uintptr_t* slots;
        const void* container;
        TXgc::GCBase* gc;
        uint32_t capacity;
        uintptr_t mask;
    };
    // A store may bring a count into the room, which then has to be walked
    // when its owner dies.
    Placement storePlacement();
    // destroyForDyingOwner of a table whose pairs may hold counts.
    void releaseForDyingOwner(bool referentsMayBeFinalized);
    // put without the count: true when the key was new.
    static bool putAt(const Placement& place, TaggedValue key, TaggedValue value);

    uintptr_t keyMask() const { return isDontEnumerate() ? ~uintptr_t(1) : ~uintptr_t(0); }
    // The key slot where the key (without its mark) is, or the empty pair
    // where it would go.
    static uint32_t find(const uintptr_t* slots, uint32_t capacity, TaggedValue key, uintptr_t mask);
    // The key slot of a present key, or -1.
    int64_t lookup(TaggedValue key) const;
    void tombstone(uintptr_t* slots, uint32_t keySlot);
    // Replaces the array (leaving the room), with the barrier the owner
    // needs while marking.
    void setArray(ValueHashtableArray* array);
    // The owner's room: its slot count, then the slots; null without.
    uintptr_t* roomArea() const {
        return (m_array & kRoomBit) != 0 ? reinterpret_cast<uintptr_t*>(m_array & ~kModeMask) : nullptr;
    }
    uint32_t roomSlots() const;
    // The first word of a room.
    struct RoomHeader {
        uint16_t slots;
        // Set where every key and value put in the room holds either no
        // referent or one whose count is stuck (a name counted past the
        // limit): releasing them would change no count, so a dying owner's
        // table skips the walk. Stuck counts never come unstuck, and every
        // store into the room clears it.
        bool holdsNoCounts;
        uint32_t offset;  // from the owner's start
    };
    static_assert(kMaxRoomSlots <= UINT16_MAX);
    // The collected object the pairs are in: the array, or the owner of the
    // room.
    const void* pairsContainer() const;
    void setCount(uint32_t count, uint32_t capacity);
    void rebuild(uint32_t capacity);
    bool isEnumerationKey(TaggedValue key, bool integers) const;
    // Moves to the first enumerable pair at or after the position.
    bool seek(Position& position) const;
    uint32_t indexOf(const Position& position) const;
    // The enumerable pair at the index, if there is one.
    bool positionOf(uint32_t index, Position& position) const;

    uintptr_t m_array = 0;
    uint32_t m_countAndCapacity = 0;
};

inline void ValueHashtable::destroyForDyingOwner(bool referentsMayBeFinalized) {
    const uintptr_t word = m_array;
    if ((word & kRoomBit) == 0 || !reinterpret_cast<const RoomHeader*>(word & ~kModeMask)->holdsNoCounts) {
        releaseForDyingOwner(referentsMayBeFinalized);
        return;
    }
    m_array = 0;
    m_countAndCapacity = 0;
}

// ---- Sizing ----

// The slots initialize gives a table for `count` keys.
constexpr uint32_t computedTableSlotsFor(uint32_t count) {
    const uint32_t capacity = ValueHashtable::capacityFor(count);
    return 2 * (capacity <= 2 ? 2 : std::bit_ceil(capacity));
}

// computedTableSlotsFor the counts whose table fits an owner's room: every
// object literal asks, and most have a few names.
inline constexpr uint32_t kCountsWithRoomTable = 24;
static_assert(computedTableSlotsFor(kCountsWithRoomTable - 1) <= ValueHashtable::kMaxRoomSlots);
inline constexpr std::array<uint8_t, kCountsWithRoomTable> kTableSlotsForCount = [] {
    std::array<uint8_t, kCountsWithRoomTable> slots{};
    for (uint32_t count = 0; count < kCountsWithRoomTable; count++)
        slots[count] = uint8_t(computedTableSlotsFor(count));
    return slots;
}();

inline uint32_t ValueHashtable::slotsFor(uint32_t count) {
    return count < kCountsWithRoomTable ? kTableSlotsForCount[count] : computedTableSlotsFor(count);
}

}  // namespace Nerith
