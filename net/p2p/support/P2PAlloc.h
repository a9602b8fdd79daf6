// The peer-to-peer library's memory: the allocation entry points the
// engine's C libraries share (blocks from the fixed-size allocator's size
// classes, larger ones whole pages). None answers null: running out of
// memory takes the allocator's abort.
#pragma once

#include <cstddef>

#include "memory/PlayerAlloc.h"

// Size 0 counts as 1; the block is not initialised.
inline void* p2pMalloc(size_t size) {
    return playerMalloc(size);
}
// count × size bytes (a product of 0 counts as 1), zero-filled.
inline void* p2pCalloc(size_t count, size_t size) {
    return playerCalloc(count, size);
}
// A new block of `size` bytes holding the old block's first bytes; the old
// block is freed.
inline void* p2pRealloc(void* block, size_t size) {
    return playerRealloc(block, size);
}
// Null is ignored.
inline void p2pFree(void* block) {
    playerFree(block);
}
