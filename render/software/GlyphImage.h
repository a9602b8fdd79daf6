// GlyphImage: a rendered glyph, shared by the image cache and the draws
// queued with it. One allocation holds the header, the extra words (the
// glyph's placement record) and the pixels, rows top to bottom, followed by
// kReadSlack spare zeroed bytes so that compositors may read a row eight
// pixels at a time past its end.
#pragma once

#include <cstdint>

struct SBitmapCoreHandle;

struct GlyphImage {
    // kCoverage: one coverage byte a pixel; kSubpixel: a word of three
    // sub-pixel coverages a pixel; kPremultiplied: a word of premultiplied
    // ARGB a pixel, the glyph's colour already in it (drawn as it is).
    enum Kind : uint16_t { kCoverage = 0, kSubpixel = 1, kPremultiplied = 2 };
    static constexpr uint16_t kMaxSide = 1023;
    static constexpr uint32_t kReadSlack = 32;

    uint16_t kind;
    uint16_t width;
    uint16_t height;
    uint16_t extraWordCount;
    // The top-left pixel within the box the glyph was rendered in: images
    // are trimmed to their covered pixels (0, 0 when not trimmed).
    int16_t left;
    int16_t top;
    uint32_t* extraWords;
    uint8_t* pixels;
    // Each queued draw and the cache hold one reference.
    int32_t refCount;
    // A four-byte image's pixels as a bitmap of the software rasterizer,
    // made when first drawn there (null before): the image holds one count
    // of its handle and every bitmap fill drawing it one more, so the
    // bitmap outlives the image while fills still paint it.
    SBitmapCoreHandle* bitmap;

    // refCount 0, no bitmap, at (0, 0) of its box, pixels not cleared; null
    // for a side above kMaxSide, an unknown kind or when memory runs out.
    static GlyphImage* create(uint16_t kind, uint16_t width, uint16_t height, uint16_t extraWordCount);
    // Drops one reference and frees the image when it held the last one
    // (refCount 1 or less).
    static void release(GlyphImage* image);

    int bytesPerPixel() const { return kind == kCoverage ? 1 : 4; }
    // What the image costs a cache's budget.
    uint32_t byteSize() const;
};
