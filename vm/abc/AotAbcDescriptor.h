// The record that lies beside every compiled-in byte-code block: the block's
// identifier and bytes, the compiled function of each method, and the tables
// that the parser and the compiled-code support fill while the block is
// loaded. abcgen writes one per block (<Block>Glue.cpp); the fields keep the
// order of the block format's 24 words, with host-sized pointers, and
// compiled code reads `pool` directly.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "vm/abc/AotAbcStub.h"

namespace Nerith {

class PoolEnv;
class PoolObject;
class Traits;

// A compiled function with its type erased: each method's function has the
// C++ signature of its declared types (see tools/abcgen/README.md), and the
// caller that knows that signature casts it back.
using AotCompiledFunction = void (*)();

// The compiled initialiser of a method's activation type and the value handed
// to it; no block of this program has one, so every pair is {-1, null}.
struct AotActivationInitializer {
    intptr_t argument = -1;
    AotCompiledFunction initializer = nullptr;
};

// Where a compiled method's code came from, for a debugger: compiled bodies
// run no line instructions, so the block says which source lines each
// method's code covers. Every block abcgen writes has none.
struct AotMethodDebugLines {
    const char* sourceFile = nullptr;  // null: nothing known of the method
    const int32_t* lines = nullptr;    // the lines that carry its code
    uint32_t lineCount = 0;
};

// Indexed by method index; methods at or past `methodCount` have no entry.
struct AotDebugTable {
    const AotMethodDebugLines* methods;
    uint32_t methodCount;
};

struct AotAbcDescriptor {
    AotAbcIdentifier identifier;                             // words 0..4
    const uint8_t* abcBytes;                                 // 5: read-only
    uint32_t abcLength;                                      // 6
    const AotDebugTable* debugTable;                         // 7: null in every generated block
    const AotCompiledFunction* compiledFunctions;            // 8: by method index; null: native or no body
    uint32_t compiledFunctionCount;                          // 9: the method count
    Traits** scriptTraits;                                   // 10: by script index, filled by the parser
    uintptr_t reserved11;                                    // 11
    uintptr_t reserved12;                                    // 12
    Traits** activationTraits;                               // 13: by method index
    const AotActivationInitializer* activationInitializers;  // 14: by method index
    uint32_t methodCount;                                    // 15
    uintptr_t reserved16;                                    // 16
    uintptr_t reserved17;                                    // 17
    uintptr_t reserved18;                                    // 18
    uintptr_t reserved19;                                    // 19
    PoolEnv** firstPoolEnv;                                  // 20: cell for the first PoolEnv of the block
    PoolObject* pool;                                        // 21: stored by the parser
    uintptr_t reserved22;                                    // 22
    uintptr_t reserved23;                                    // 23

    std::span<const uint8_t> abc() const { return {abcBytes, abcLength}; }

    // Null for a native method, a method without body, or an index beyond the
    // table: such a method has no compiled function.
    AotCompiledFunction compiledFunction(uint32_t methodIndex) const {
        return methodIndex < compiledFunctionCount ? compiledFunctions[methodIndex] : nullptr;
    }
};

// The activation initialiser table of a block of `count` methods.
template <size_t count>
constexpr std::array<AotActivationInitializer, count> noActivationInitializers() {
    return {};
}

// The descriptors that a stub may select (the game's and the extensions'
// blocks; the two library blocks are parsed by name, never through a stub).
struct AotAbcDescriptorTable {
    const AotAbcDescriptor* const* descriptors;
    uint32_t count;

    // The first descriptor whose identifier equals `identifier`, among the
    // first `count`; null when none does.
    const AotAbcDescriptor* find(const AotAbcIdentifier& identifier) const;
};

}  // namespace Nerith
