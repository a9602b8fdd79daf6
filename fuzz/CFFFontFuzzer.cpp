// libFuzzer target: "CFF " table bytes from outside (as a font with
// PostScript outlines brings them) opened by the font engine's CFF parser;
// what opens has glyphs drawn from the input run through the charstring
// interpreter (their Font DICT made current for CID-keyed fonts), their
// paths scaled by an input-chosen factor into the rasterizer and rendered
// when the mask is small; then through the glyph source, hinted, darkened
// or plain as the input chooses, as outlines in every recording mode and as
// bitmaps in every render mode, under transforms from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "text/engine/cff/CFFGlyphSource.h"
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

// Buffers of the glyph source, refused past 1 MiB so that inputs stay fast.
void* growBuffer(void*, void* old, size_t size) { return size > (1u << 20) ? nullptr : std::realloc(old, size); }

// Bytes of the input from the end backwards, 0 once they run out.
struct Choices {
    const uint8_t* data;
    size_t left;
    uint32_t byte() { return left ? data[--left] : 0; }
    int32_t word() {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v = v << 8 | byte();
        return int32_t(v);
    }
};

void drawThroughGlyphSource(CFFFont* font, FontAllocator* allocator, const uint8_t* data, size_t size) {
    Choices in{data, size};
    CFFGlyphContext context{0, allocator, font, 0, 0};
    // The glyph source reports the font's errors in its own word.
    FontError* openerErr = font->err;
    font->err = font->stack.err = &context.err;
    const BufferAllocator buffers{growBuffer, nullptr};
    OutlineRecord outline{};
    BitmapRecord bitmap{};
    uint32_t count = font->charStrings.count;
    for (uint32_t i = 0; i < 8 && count; ++i) {
        uint32_t flags = in.byte();
        context.err = 0;
        context.options = flags & 3;
        context.recordingMode = int32_t(flags >> 2 & 3);
        context.explicitDarkenX = (flags & 0x10) ? in.word() % (64 << 16) : 0;
        context.explicitDarkenY = (flags & 0x10) ? in.word() % (64 << 16) : 0;
        uint32_t glyph = (in.byte() << 8 | in.byte()) % count;
        // Mostly plain sizes from 1 to 64 px; sometimes any 16.16 matrix.
        int32_t transform[4];
        if (flags & 0x20) {
            for (int32_t& t : transform)
                t = in.word();
        } else {
            int32_t pixels = int32_t(1 + in.byte() % 64) << 16;
            transform[0] = transform[3] = pixels;
            transform[1] = transform[2] = (flags & 0x40) ? int32_t(in.byte()) << 10 : 0;
        }
        int32_t originX = int32_t(in.byte()) << 8, originY = int32_t(in.byte()) << 8;
        if (flags & 0x80) {
            outlineCFFGlyph(&context, glyph, originX, originY, transform, &outline, &buffers);
        } else {
            uint32_t render = in.byte();
            renderCFFGlyph(&context, glyph, originX, originY, transform, int32_t(render % 3), render & 0x0C, &bitmap,
                           &buffers);
        }
    }
    std::free(outline.buffer);
    std::free(bitmap.buffer);
    font->err = font->stack.err = openerErr;
}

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
        drawThroughGlyphSource(font, allocator, data, size);
        closeCFFFont(font);
    }
    destroyTableStream(stream);
    return 0;
}
