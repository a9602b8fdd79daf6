// StackColourCache: the composited colours of the fill stacks a paint pass
// has met, so that a stack of translucent solids is composited once per
// pass instead of once per span it covers.
//
// A stack is named by a key kept up to date as fills enter and leave the
// list of fills inside: the exclusive or of a mix of each fill's address,
// so that one set of fills always has one key whatever the order it was
// reached in. The fills' order in the list follows from the set, and so
// does the stack (unless fills of equal order keys are in it: those stacks
// are not kept). Entries last one paint pass and carry the stack as the
// runs keep it: for the whole pass while the pass's budget for such copies
// lasts, else for one pixel row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "render/software/SpanPixel.h"

class RColor;

// What the cache knows of one stack.
struct StackColourEntry {
    uint64_t writtenRow = 0;  // the row whose scratch holds `written`
    RColor* top = nullptr;    // the stack's top, checked with the key
    RColor* const* written = nullptr;
    SpanPixel colour{};
    uint8_t depth = 0;
    bool needsBlend = false;
    bool overflowed = false;
    bool keptForPass = false;  // `written` lasts the whole pass, not one row
};

class StackColourCache {
public:
    // Room for the stacks of many rows: a pixel row of overlapping
    // translucent shapes meets hundreds, and the rows below meet them again.
    static constexpr int kEntries = 4096;
    static constexpr int kWays = 4;

    // One fill's share of a key (any address mixed the same way).
    static uint64_t keyOf(const void* fill) {
        uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(fill));
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebull;
        return x ^ (x >> 31);
    }

    // Forgets every stack: fills' colours may change between paint passes.
    void clear() { std::fill(std::begin(m_keys), std::end(m_keys), 0); }

    // The entry that knows the stack, or null. The keys are apart from the
    // entries so that looking a stack up reads little memory.
    StackColourEntry* find(uint64_t key, const RColor* top) {
        size_t set = setOf(key);
        for (size_t i = set; i < set + kWays; i++) {
            if (m_keys[i] == key && key != 0 && m_entries[i].top == top) {
                return &m_entries[i];
            }
        }
        return nullptr;
    }
    // An entry to fill for the key. Entries whose stack was written in
    // `row` are kept, so that within a row a stack has one written copy
    // (recorded spans name it); null when every way holds one.
    StackColourEntry* claim(uint64_t key, uint64_t row) {
        size_t set = setOf(key);
        for (size_t i = set; i < set + kWays; i++) {
            if (m_entries[i].writtenRow != row) {
                m_keys[i] = key;
                return &m_entries[i];
            }
        }
        return nullptr;
    }

private:
    static size_t setOf(uint64_t key) { return size_t(key % kEntries) & ~size_t(kWays - 1); }

    uint64_t m_keys[kEntries] = {};
    StackColourEntry m_entries[kEntries];
};
