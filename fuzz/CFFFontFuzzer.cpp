// libFuzzer target: "CFF " table bytes from outside (as a font with
// PostScript outlines brings them) opened by the font engine's CFF parser;
// what opens has glyphs drawn from the input run through the charstring
// interpreter (their Font DICT made current for CID-keyed fonts), their
// paths scaled by an input-chosen factor into the rasterizer and rendered
// when the mask is small.
#include <cstddef>
#include <cstdint>

#include <vector>

#include "text/engine/cff/Charstring.h"
#include "text/engine/raster/CoverageRasterizer.h"

namespace {

struct Scaled {
    CoveragePathSink raster;
    int32_t shift;
};
int32_t scaled(CharstringSink* s, int32_t v) { return v >> static_cast<Scaled*>(s->object)->shift; }
CoveragePathSink* rasterOf(CharstringSink* s) { return &static_cast<Scaled*>(s->object)->raster; }
void move(CharstringSink* s, int32_t x, int32_t y) { rasterOf(s)->moveTo(rasterOf(s), scaled(s, x), -scaled(s, y)); }
void line(CharstringSink* s, int32_t x, int32_t y) { rasterOf(s)->lineTo(rasterOf(s), scaled(s, x), -scaled(s, y)); }
void curve(CharstringSink* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
    rasterOf(s)->cubicTo(rasterOf(s), scaled(s, x1), -scaled(s, y1), scaled(s, x2), -scaled(s, y2), scaled(s, x3),
                         -scaled(s, y3));
}
void close(CharstringSink*) {}
void mask(CharstringSink*, const StemList*, const StemList*, const uint8_t*, bool) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FontAllocator* allocator = mallocFontAllocator();
    FontError err = 0;
    TableStream* stream = createBufferStream(allocator, &err, data, int32_t(size), 0);
    if (!stream)
        return 0;
    CFFCursor cursor{stream, 0, 0};
    CFFFont* font = openCFFFont(allocator, &err, &cursor);
    if (font) {
        uint32_t count = font->charStrings.count;
        for (uint32_t i = 0; i < 16 && count; ++i) {
            uint32_t glyph = (size > i ? data[size - 1 - i] * 257u : i) % count;
            FontError glyphErr = 0;
            Scaled target;
            target.shift = size > i + 1 ? 1 + data[i] % 7 : 4;  // at least 1, so that negating never overflows
            initCoveragePathSink(&target.raster, allocator, &glyphErr);
            CharstringSink sink{move, line, curve, close, mask, &target};
            int32_t advance = 0;
            interpretCharstring(font, &glyphErr, glyph, &sink, &advance);
            finishCoveragePath(&target.raster);
            uint32_t bytes = coverageByteCount(&target.raster);
            if (!glyphErr && bytes && bytes <= 65536) {
                std::vector<uint8_t> pixels(bytes);
                int32_t width = target.raster.right - target.raster.left;
                BitmapRecord bitmap{width, int32_t(bytes) / width, target.raster.left, target.raster.top, 0, 0, width,
                                    bytes, pixels.data()};
                rasterizeCoverage(&target.raster, &bitmap);
                if (data[0] & 1)
                    filterSubpixels5(&target.raster, &bitmap);
                else
                    packMonoBitmap(128, &bitmap);
            }
            freeCoveragePathSink(&target.raster);
        }
        closeCFFFont(font);
    }
    destroyTableStream(stream);
    return 0;
}
