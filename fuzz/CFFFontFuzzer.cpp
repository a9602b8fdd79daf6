// libFuzzer target: "CFF " table bytes from outside (as a font with
// PostScript outlines brings them) opened by the font engine's CFF parser;
// what opens has its CharStrings items located and, for CID-keyed fonts,
// the Font DICT of glyphs drawn from the input made current.
#include <cstddef>
#include <cstdint>

#include "text/engine/cff/CFFFont.h"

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
            uint32_t position, length;
            cffIndexItem(&position, &length, font, &font->charStrings, glyph);
            selectFontDict(font, glyph);
        }
        closeCFFFont(font);
    }
    destroyTableStream(stream);
    return 0;
}
