// StackColourCache: the composited colours of the fill stacks a paint pass
// has met, so that a stack of translucent solids is composited once per
// pass instead of once per span it covers.
//
// A stack is named by a key kept up to date as fills enter and leave the
// list of fills inside: the exclusive or of a mix of each fill's address,
// so that one set of fills always has one key whatever the order it was
// reached in. The fills' order in the list follows from the set, and so
// does the stack. Entries carry the paint pass they belong to (fills'
// colours may change between passes) and, while their pixel row lasts, the
// stack as the runs keep it.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class RColor;

// What the cache knows of one stack.
struct StackColourEntry {
    uint64_t key = 0;
    uint64_t pass = 0;        // the paint pass that filled it (0: never)
    uint64_t writtenRow = 0;  // the row whose scratch holds `written`
    RColor* top = nullptr;    // the stack's top, checked with the key
    RColor* const* written = nullptr;
    SpanPixel colour{};
    uint8_t depth = 0;
    bool needsBlend = false;
    bool overflowed = false;
};

struct StackColourCache {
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

    // The entry that knows the stack in this pass, or null.
    StackColourEntry* find(uint64_t key, uint64_t pass, const RColor* top) {
        StackColourEntry* ways = &entries[key % kEntries & ~uint64_t(kWays - 1)];
        for (int i = 0; i < kWays; i++) {
            if (ways[i].key == key && ways[i].pass == pass && ways[i].top == top) {
                return &ways[i];
            }
        }
        return nullptr;
    }
    // An entry to fill for the key. Entries whose stack was written in
    // `row` are kept, so that within a row a stack has one written copy
    // (recorded spans name it); null when every way holds one.
    StackColourEntry* claim(uint64_t key, uint64_t row) {
        StackColourEntry* ways = &entries[key % kEntries & ~uint64_t(kWays - 1)];
        for (int i = 0; i < kWays; i++) {
            if (ways[i].writtenRow != row) {
                return &ways[i];
            }
        }
        return nullptr;
    }

    StackColourEntry entries[kEntries];
};
