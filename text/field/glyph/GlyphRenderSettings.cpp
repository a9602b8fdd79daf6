#include "text/field/glyph/GlyphRenderSettings.h"

bool isHanOrHiragana(uint16_t code) {
    return (code >= 0x3041 && code <= 0x309F)     // Hiragana
           || (code >= 0x2E80 && code <= 0x2FDF)  // CJK and Kangxi radicals
           || code == 0x3005 || code == 0x3007 || (code >= 0x3021 && code <= 0x3029) ||
           (code >= 0x3038 && code <= 0x303B) || (code >= 0x3400 && code <= 0x4DBF)  // extension A
           || (code >= 0x4E00 && code <= 0x9FFF)                                     // unified ideographs
           || (code >= 0xF900 && code <= 0xFAFF);                                    // compatibility
}

void initCsmSettings(GlyphRenderSettings& settings, float x, float y, float size, float scaleX, float scaleY,
                     float rotation, int32_t subpixelLayout, int32_t gridFit, float insideCutoff,
                     float outsideCutoff, int rootSwfVersion, int definingSwfVersion, uint16_t code) {
    settings.x = x;
    settings.y = y;
    settings.size = size;
    settings.dpi = 72;
    settings.scaleX = scaleX;
    settings.scaleY = scaleY;
    settings.pivotX = x;
    settings.pivotY = y;
    settings.rotation = rotation;
    settings.subpixelLayout = subpixelLayout;
    settings.gridFit = gridFit;
    settings.outsideCutoff = outsideCutoff;
    settings.insideCutoff = insideCutoff;
    settings.fringeLimit = rootSwfVersion >= 9 ? 1 : 0;
    settings.fringeStrength = rootSwfVersion == 9 ? 1.0f : 0.5f;
    if (rotation != 0) {
        settings.gridFit = GlyphRenderSettings::kNone;
        return;
    }
    if (gridFit == GlyphRenderSettings::kPixel && definingSwfVersion >= 10 && isHanOrHiragana(code))
        settings.gridFit = GlyphRenderSettings::kPixelWholeOrigin;
}
