// TextFormatData: the text-format record behind TextFormat objects. Each
// character or paragraph property is either set or unset; a text field
// applies only the set ones, and a record filled from a range of text keeps
// set only what every character of the range agrees on. Plain memory: the
// record holds no collected pointers and frees what it owns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TextFormatData {
    // One set-bit per property.
    enum Property : uint32_t {
        kFont = 0x1,
        kSize = 0x2,
        kColor = 0x4,
        kBold = 0x8,
        kItalic = 0x10,
        kUnderline = 0x20,
        kUrl = 0x40,
        kTarget = 0x80,
        kAlign = 0x100,
        kLeftMargin = 0x200,
        kRightMargin = 0x400,
        kIndent = 0x800,
        kLeading = 0x1000,
        kBlockIndent = 0x2000,
        kTabStops = 0x4000,
        kBullet = 0x8000,
        kKerning = 0x20000,
        kLetterSpacing = 0x40000,
    };
    enum Display : int32_t { kBlock = 0, kInline = 1, kNone = 2, kOther = 3 };
    // A font name keeps at most this many units.
    static constexpr size_t kFontNameLimit = 64;

    bool has(uint32_t property) const { return (flags & property) != 0; }
    void mark(uint32_t property, bool set) { flags = set ? flags | property : flags & ~property; }

    // Cut at the first '"', '<', '>', '\', DEL or control character, and
    // after kFontNameLimit units; sets kFont.
    void setFont(const char16_t* units, size_t length);
    void setTabStops(std::vector<int32_t> stops);
    // "left", "right", "center" or "justify" (ASCII case ignored) sets align
    // and kAlign; any other text leaves both as they were.
    void setAlign(const char* name);
    // The name of align ("left" for a value out of range).
    const char* alignName() const;

    uint32_t flags = 0;
    std::u16string font;
    int32_t size = 0;   // points
    int32_t color = 0;  // 0xRRGGBB
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::u16string url;
    std::u16string target;
    int32_t align = 0;       // 0 left, 1 right, 2 center, 3 justify
    int32_t leftMargin = 0;  // pixels, as are the next four
    int32_t rightMargin = 0;
    int32_t indent = 0;
    int32_t leading = 0;
    int32_t blockIndent = 0;
    std::vector<int32_t> tabStops;  // pixels
    bool bullet = false;
    bool kerning = false;
    double letterSpacing = 0;  // pixels
    int32_t display = kBlock;
};
