#include "text/field/glyph/GlyphImageCanvas.h"

#include "memory/VMPI.h"
#include "render/software/GlyphImage.h"

namespace {

vmpi_spin_lock_t& glyphCanvasLock() {
    static vmpi_spin_lock_t lock;
    return lock;
}

}  // namespace

GlyphImageCanvas::GlyphImageCanvas(GlyphImage& image)
    : Canvas(glyphCanvasLock(), image.width, image.height, kCanvasFormat8888, 0) {
    setPixels(image.pixels, int32_t(image.width) * 4);
}
