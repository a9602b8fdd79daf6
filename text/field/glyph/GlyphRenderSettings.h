// GlyphRenderSettings: everything one glyph is placed or rasterized with,
// filled on the caller's stack by initCsmSettings.
#pragma once

#include <cstdint>

struct GlyphRenderSettings {
    enum GridFit : int32_t { kNone = 0, kPixel = 1, kSubpixel = 2, kPixelWholeOrigin = 3 };

    float x;
    float y;  // negated: outlines grow upwards
    float size;
    int32_t dpi;
    float scaleX;
    float scaleY;
    float pivotX;
    float pivotY;
    float rotation;  // radians
    int32_t subpixelLayout;
    int32_t gridFit;
    float outsideCutoff;
    float insideCutoff;
    int32_t fringeLimit;
    float fringeStrength;
};

// Han and Hiragana characters fit to whole-pixel origins from SWF 10 on.
bool isHanOrHiragana(uint16_t code);

void initCsmSettings(GlyphRenderSettings& settings, float x, float y, float size, float scaleX, float scaleY,
                     float rotation, int32_t subpixelLayout, int32_t gridFit, float insideCutoff,
                     float outsideCutoff, int rootSwfVersion, int definingSwfVersion, uint16_t code);
