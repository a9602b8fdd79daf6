// The dithered 16-bit span routines: 32-bit premultiplied pixels written
// into an x1R5G5B5 row, with an ordered dither added before the channels are
// cut to five bits so that gradients do not band. Both do the dither and the
// clamp of all three channels with one per-byte saturating add.
//
// The dither entry of the pixel at column c of row y is entry
// (y mod 4) + (c mod 4) of the sixteen-entry table read as one list: the
// routines step the row start by y mod 4 entries, not rows, so only its
// first seven entries are read and the pattern runs along diagonals.
#pragma once

#include <cstdint>

struct DitheredSpan16 {
    uint16_t* destination;
    const uint32_t* source;  // 0xAARRGGBB, colour premultiplied by alpha
    int32_t count;           // at least 1
    int32_t y;
    int32_t x;  // column of the first pixel
};

using SpanConverter = void (*)(const DitheredSpan16& span);

// The renderer's span-conversion table; entry 0 holds the 32-bit copies,
// which the row writers serve today.
constexpr int kSpanConvertDithered16 = 1;
constexpr int kSpanCompositeDithered16 = 2;
constexpr int kSpanConverterCount = 3;
extern SpanConverter gSpanConverters[kSpanConverterCount];

// Fills the dithered entries of the table; only the first call does
// anything, and it is safe from any thread.
void initSpanConverters();

// The dither entry of a pixel: its colour value in the three colour bytes.
uint32_t ditherEntry16(int32_t y, int32_t x);

// Packs and stores every pixel; four pixels a step as two 32-bit stores once
// the destination is 4-byte aligned.
void convertSpanDithered16(const DitheredSpan16& span);
// Source over destination: alpha 0 leaves the pixel, 255 packs the source,
// others add the destination scaled by 256 − alpha before packing.
void compositeSpanDithered16(const DitheredSpan16& span);
