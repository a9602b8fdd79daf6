// The allocation entry points that the C libraries linked into the engine
// call instead of malloc, calloc, realloc and free: blocks from the
// fixed-size allocator's size classes, larger ones whole pages. A class that
// cannot get memory takes the out-of-memory abort, so no call answers null.
#pragma once

#include <cstddef>

// Size 0 is taken as 1.
void* playerMalloc(size_t size);
// A new block of `size` bytes holding the old block's first bytes (as many as
// both hold); the old block (null is allowed) is freed.
void* playerRealloc(void* block, size_t size);
// count × size bytes (at least 1), zero-filled. A product that does not fit
// a size_t is the implementation-limit abort: a short block would be
// overrun by a caller that trusts it.
void* playerCalloc(size_t count, size_t size);
// Null is ignored.
void playerFree(void* block);
