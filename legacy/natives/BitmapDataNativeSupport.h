// What the two halves of the legacy BitmapData dispatcher (class 1100)
// share: the method indices, the record's pixels as the pixel operations
// view them, and the source triple the copying operations start with.
#pragma once

#include <cstdint>

#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"
#include "render/bitmap/ops/BitmapPixels.h"

class BitmapDataImpl;
struct NativeCallInfo;

enum BitmapDataMethod : intptr_t {
    kBitmapConstruct = 0,
    kBitmapGetPixel = 1,
    kBitmapSetPixel = 2,
    kBitmapFillRect = 3,
    kBitmapCopyPixels = 4,
    kBitmapApplyFilter = 5,
    kBitmapScroll = 6,
    kBitmapThreshold = 7,
    kBitmapDraw = 8,
    kBitmapPixelDissolve = 9,
    kBitmapGetPixel32 = 10,
    kBitmapSetPixel32 = 11,
    kBitmapFloodFill = 12,
    kBitmapColorBounds = 13,
    kBitmapPerlinNoise = 14,
    kBitmapColorTransform = 15,
    kBitmapHitTest = 16,
    kBitmapPaletteMap = 17,
    kBitmapMerge = 18,
    kBitmapNoise = 19,
    kBitmapCopyChannel = 20,
    kBitmapClone = 21,
    kBitmapDispose = 22,
    kBitmapFilterRect = 23,
    kBitmapCompare = 24,
    kBitmapLoadFromLibrary = 40,
    kBitmapWidth = 100,
    kBitmapHeight = 102,
    kBitmapRectangle = 104,
    kBitmapTransparent = 106,
};

BitmapPixels bitmapPixelsOf(const BitmapDataImpl& impl);

// The first three arguments of the copying operations: the source bitmap
// (prepared), the source rectangle and the destination point ((0, 0) when
// it does not read).
struct BitmapSourceTriple {
    BitmapDataImpl* source = nullptr;
    SRECT rect = SRECT::empty();
    SPOINT point{0, 0};
    // The rectangle of the source's size at the point, min before max:
    // what the operation marks changed.
    SRECT changedRect() const;
};
// 0, or -2 without a source bitmap, -3 for one without pixels, -4 without a
// rectangle.
int32_t readBitmapSourceTriple(NativeCallInfo* call, BitmapSourceTriple& out);

// The operations of the second half (BitmapDataCopyNatives.cpp): those that
// read a source triple or a filter. Answers false for an index it does not
// serve.
bool dispatchBitmapCopyMethod(NativeCallInfo* call, BitmapDataImpl& impl);
// Draw (BitmapDataDrawNative.cpp): a bitmap or a clip into the bitmap.
void drawIntoBitmap(NativeCallInfo* call, BitmapDataImpl& impl);
