// Support routines of the text engine's natives: a font-engine error word
// raised as a script error, a text offset rotated with its line, and the
// embedded fonts a text block collects.
#pragma once

#include <cstdint>
#include <vector>

#include "text/engine/layout/FontError.h"

namespace Nerith {
class Toplevel;
}
struct SfntFont;

// Kind 0 raises nothing (whatever the upper bytes); kind 1 raises Error 1000,
// any other kind Error 2161.
void raiseFontEngineError(FontError err, Nerith::Toplevel* toplevel);

// The offset (dx, dy) from (x, y) turned by a quarter-turn count.
void rotateTextOffset(int32_t x, int32_t y, int32_t rotation, int32_t dx, int32_t dy, int32_t* outX,
                      int32_t* outY);

// Adds the script Font object of an embedded font's character record (its
// user data, turned into the object by `fontObjectOf`) to the owner's fonts,
// once; device fonts are not collected.
void collectEmbeddedFont(std::vector<void*>& owner, const SfntFont* font, void* (*fontObjectOf)(void* record));
