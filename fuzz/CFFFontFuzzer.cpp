// libFuzzer target: "CFF " table bytes from outside (as a font with
// PostScript outlines brings them) opened by the font engine's CFF parser;
// what opens has glyphs drawn from the input run through the charstring
// interpreter (their Font DICT made current for CID-keyed fonts).
#include <cstddef>
#include <cstdint>

#include "text/engine/cff/Charstring.h"

namespace {

void point(CharstringSink*, int32_t, int32_t) {}
void curve(CharstringSink*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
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
            CharstringSink sink{point, point, curve, close, mask, nullptr};
            FontError glyphErr = 0;
            int32_t advance = 0;
            interpretCharstring(font, &glyphErr, glyph, &sink, &advance);
        }
        closeCFFFont(font);
    }
    destroyTableStream(stream);
    return 0;
}
