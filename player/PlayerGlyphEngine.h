// The text engine's glyph state of one player (its glyph caches and
// anti-aliasing tables), owned by the player, which lives below the text
// library: the frame step gives it each frame's time.
#pragma once

#include <cstdint>

class PlayerGlyphEngine {
public:
    virtual ~PlayerGlyphEngine() = default;
    // At every frame advance, with the frame time in milliseconds.
    virtual void frameAdvanced(uint32_t frameMs) = 0;
};
