// NameTable: the player's table of interned legacy names, which is also the
// string table that legacy values intern their texts in. One record per
// text, so names compare by identity. Open addressing over a power-of-two
// array of words: 0 empty, 1 deleted, else a record's address with three
// bits of its text's hash that the index does not use (a cheap first test). Probes step by
// 7, 8, 9, ... slots.
//
// The table holds its records weakly: before each sweep the player's
// collection hooks turn the entries of records the collection did not keep
// into deleted slots.
//
// It is also what string records need of their player (StringRep16Host):
// the collector, the shared empty record and interning.
#pragma once

#include <cstdint>

#include "player/util/StringRep16.h"

class CorePlayer;

class NameTable : public StringRep16Host {
public:
    static constexpr uint32_t kInitialCapacity = 1024;
    static constexpr uintptr_t kEmptySlot = 0;
    static constexpr uintptr_t kDeletedSlot = 1;

    explicit NameTable(CorePlayer* player) : m_player(player) {}
    ~NameTable();
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;

    // A new, empty slot array (the first intern allocates the initial one).
    void allocate(uint32_t capacity);
    bool isAllocated() const { return m_slots != nullptr; }
    // Frees the slot array.
    void release();

    // The table's record for the record's text; the record itself is
    // entered when the text is new. Texts compare by their code units,
    // legacy-encoded ones for content before SWF 6.
    StringRep16* intern(StringRep16* text);
    // The same for a NUL-terminated UTF-16 text, made into a record (for the
    // content version) only when new.
    StringRep16* internUTF16(const char16_t* text);

    // Before a sweep: entries of records the collection did not keep become
    // deleted slots.
    void sweepUnmarked();

    // StringRep16::compareUTF16(record, text, legacy) == 0 for a text whose
    // first NUL is at `textLength`, without measuring the text again for
    // every record a probe meets.
    static bool holdsText(StringRep16* record, const char16_t* text, int32_t textLength, bool legacy);

    uint32_t capacity() const { return m_capacity; }
    uint32_t count() const { return m_count; }
    uint32_t deletedCount() const { return m_deleted; }

    // StringRep16Host
    TXgc::GC* recordCollector() const override;
    StringRep16* emptyRecord() const override;
    StringRep16* internName(StringRep16* text) override { return intern(text); }

private:
    struct Probe {
        uintptr_t* slot;
        StringRep16* found;
        // The text's tag, for the entry a miss makes.
        uintptr_t tag;
    };
    // Rebuilds the table when count + deleted reach four fifths of it.
    void rebuildWhenFull();
    void rebuild(uint32_t capacity);
    // The entry of the text (of `length` units, the first NUL at
    // `textLength`), or the slot where it goes.
    Probe probe(const char16_t* units, int32_t length, int32_t textLength) const;
    // Stores the record in the slot of a miss.
    StringRep16* insert(const Probe& miss, StringRep16* record);

    CorePlayer* m_player;
    uintptr_t* m_slots = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_deleted = 0;
    // Counts the changes that fill a slot or move the array (a sweep's
    // deletions are not among them): a miss's slot stays good while this
    // holds still.
    uint64_t m_edits = 0;
};
