// Fonts installed on the machine, opened from their bytes for the shaping
// and layout tests (a test skips when its font is missing), with one table
// optionally hidden by renaming its directory entry.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text/engine/font/SfntFont.h"

namespace texttest {

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNimbusSans = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
constexpr const char* kLoma = "/usr/share/fonts/truetype/tlwg/Loma.ttf";
constexpr const char* kLohitDevanagari = "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf";
constexpr const char* kKhmerOS = "/usr/share/fonts/truetype/khmeros/KhmerOS.ttf";
constexpr const char* kWqyMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

struct FontFile {
    FontError err = 0;
    std::vector<uint8_t> bytes;
    FontSource* source = nullptr;
    SfntFont* font = nullptr;

    // `hidden`: a table tag the font should appear not to have.
    bool open(const char* path, const char* hidden = nullptr) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (hidden && bytes.size() > 12) {
            size_t count = (size_t(bytes[4]) << 8) | bytes[5];
            for (size_t k = 0; k < count && 12 + 16 * k + 4 <= bytes.size(); ++k)
                if (std::memcmp(&bytes[12 + 16 * k], hidden, 4) == 0)
                    bytes[12 + 16 * k] = 'X';
        }
        FontAllocator* allocator = mallocFontAllocator();
        source = createMemoryFontSource(allocator, &err, bytes.data(), bytes.size(), 0, nullptr);
        font = source ? openSfntFont(allocator, &err, source, 0, nullptr) : nullptr;
        return font != nullptr;
    }
    uint32_t glyph(uint32_t c) { return fontGlyphForChar(&err, font, c); }
    ~FontFile() {
        if (font)
            closeSfntFont(font);
        if (source)
            destroyFontSource(source);
    }
};

}  // namespace texttest
