// StageTextStyle: the style a StageText's native control is given, kept
// where the script can read it back: the flag bits (auto-correct, border,
// background, bold, italic, visible), the length limit, the keyboard codes,
// the colours, the alignment code, the font family and the locale. The
// font size and the control live in the owning CTStageText. The record is a
// collector root over itself, so the strings it holds stay alive; each is a
// counted reference.
#pragma once

#include <cstdint>

#include "memory/GCRoot.h"

namespace Nerith {
class String;
}  // namespace Nerith

struct StageTextStyle final : public TXgc::GCRoot {
    static constexpr uint32_t kAutoCorrect = 0x04;
    static constexpr uint32_t kBorder = 0x08;
    static constexpr uint32_t kBackground = 0x10;
    static constexpr uint32_t kBold = 0x20;
    static constexpr uint32_t kItalic = 0x40;
    static constexpr uint32_t kVisible = 0x80;
    // The default alignment code ("start").
    static constexpr uint8_t kAlignStart = 4;

    // `visible` is whether the running content's compatibility level shows
    // a new StageText.
    StageTextStyle(TXgc::GC* gc, bool visible);
    ~StageTextStyle() override;

    bool has(uint32_t bit) const { return (flags & bit) != 0; }
    void set(uint32_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
    void setFontFamily(Nerith::String* value) { replace(fontFamily, value); }
    void setLocale(Nerith::String* value) { replace(locale, value); }

    uint32_t flags;
    // 0: no limit.
    int32_t maxChars = 0;
    int32_t softKeyboardType = 0;
    int32_t autoCapitalize = 0;
    int32_t returnKeyLabel = 0;
    // ARGB words.
    uint32_t backgroundColor = 0xFFFFFFFF;
    uint32_t borderColor = 0xFF000000;
    uint32_t color = 0xFF000000;
    uint8_t textAlign = kAlignStart;
    // Counted references, or null.
    Nerith::String* fontFamily = nullptr;
    Nerith::String* locale = nullptr;
    // Nothing on this platform sets it; released with the record.
    Nerith::String* spare = nullptr;

private:
    static void replace(Nerith::String*& slot, Nerith::String* value);
};
