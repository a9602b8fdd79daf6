// BlendLayerStack: the blend groups that enclose a display node, outermost
// first (the layer stack of the layer compositor), as the draw pass hands
// them down the tree and a fill keeps its own copy of them. Each level has
// the number of its rasterizer layer, a blend mode (SWF numbering, 1 normal
// .. 14 hardlight, 15 shader), the colour transform applied when the group
// is composited (or none) and the blend shader of a mode-15 level.
//
// A level's transform record is the stack's own: copying a stack duplicates
// the records. Records come from the heap, or from a paint thread's scratch
// arena when the copy is made for that thread; arena records are never freed
// one by one (the arena's reset frees them all).
#pragma once

#include <cstdint>

#include "render/software/ColorTransform.h"

class Rasterizer;
class TempAlloc;
class ShaderJob;
struct ColorTransformTable;

// A level's colour transform and the lookup table the layer compositor
// builds for it on first use. A heap record's table comes from systemMalloc
// and is the record's to free; an arena record's table lives in the same
// arena.
struct LayerTransform {
    ColorTransform transform;
    ColorTransformTable* table;
};

struct BlendLayerStack {
    static constexpr int kMaxLevels = 24;
    // Bit 7 of `cursor`: the compositing step works on this level and every
    // level above it.
    static constexpr uint8_t kCursorFromHereUp = 0x80;

    uint8_t count = 0;
    uint8_t cursor = 0;
    uint16_t layerIds[kMaxLevels] = {};
    uint8_t blendModes[kMaxLevels] = {};
    LayerTransform* transforms[kMaxLevels] = {};
    ShaderJob* shaders[kMaxLevels] = {};  // not owned

    BlendLayerStack() = default;
    ~BlendLayerStack() { clear(); }
    // Stacks are copied with copyFrom, which duplicates the records.
    BlendLayerStack(const BlendLayerStack&) = delete;
    BlendLayerStack& operator=(const BlendLayerStack&) = delete;

    // Takes the first min(source count, 24) levels of source; each level's
    // transform is copied into a record of this stack's own (from the arena
    // when one is given), or the level's record released when the source
    // level has none.
    void copyFrom(const BlendLayerStack& source, TempAlloc* arena);
    // The same without the cursor, which a compositing step of the source's
    // thread may be moving meanwhile; the copy's cursor is left as it is.
    void copyLevelsFrom(const BlendLayerStack& source, TempAlloc* arena);
    // The level's record, made when missing, holds `transform` (and no table
    // yet).
    void setTransform(int level, const ColorTransform& transform, TempAlloc* arena);
    // The level's record, made when missing, holds the identity.
    void resetTransform(int level, TempAlloc* arena);
    // Frees the level's record and its table.
    void releaseTransform(int level);
    // Releases every level's record and forgets every shader.
    void clear();

    // Whether the level's record came from an arena.
    bool inArena(int level) const;

    // The level's transform as a lookup table, built on first use: on the
    // heap for a heap record, in the rasterizer's scratch arena for an arena
    // record (a paint thread's copy). Null when the level has no transform
    // with terms, or the arena has no room.
    const ColorTransformTable* transformTable(Rasterizer& rasterizer, int level);
    // The tables of a compositing step, by `cursor`: with its bit 7 set, each
    // call answers the next level with a table from cursor & 127 upward
    // (*iterator counts the levels passed, from 0); otherwise the table of
    // level cursor & 127, once. Null at the end.
    const ColorTransformTable* nextTransform(Rasterizer& rasterizer, int* iterator);
    // Whether a level the cursor selects (with its bit 7, every level from
    // there up) has a transform record: a quick test before nextTransform.
    bool cursorMeetsTransforms() const {
        int level = cursor & 127;
        int end = cursor & kCursorFromHereUp || level >= count ? count : level + 1;
        for (; level < end; level++) {
            if (transforms[level]) {
                return true;
            }
        }
        return false;
    }

private:
    LayerTransform& recordFor(int level, TempAlloc* arena);

    uint32_t m_arenaLevels = 0;  // bit i: level i's record is an arena's
};
