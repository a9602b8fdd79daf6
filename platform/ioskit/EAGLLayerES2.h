// The layer's work in an OpenGL ES 2 context, whose headers cannot share a
// file with OpenGL ES 1's: storage for the bound renderbuffer, and reading
// it back through a framebuffer of the layer's own, so that whatever
// framebuffer the drawing code has bound stays bound.
#pragma once

#include <cstdint>

namespace ioskit::es2 {

// Gives the bound renderbuffer storage (RGB565 or RGBA8); false when GL
// refuses. A size of 0 × 0 detaches the storage.
bool renderbufferStorage(bool rgb565, int32_t width, int32_t height);
// Reads rows y .. y + rows (from the bottom) of the bound renderbuffer as
// RGBA bytes.
void readRenderbufferRows(int32_t y, int32_t width, int32_t rows, uint8_t* out);

}  // namespace ioskit::es2
