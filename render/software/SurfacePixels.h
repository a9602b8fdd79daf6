// Pixel operations on whole canvases that cached surfaces, bitmap data and
// text share: addressing a pixel, filling a rectangle, copying or blending a
// rectangle from a canvas or bitmap into a canvas through an optional alpha
// mask, scrolling a canvas in place, multiplying by a mask's alpha and
// colour-transforming a rectangle. Large blits and colour transforms are
// split into bands of rows painted by the background threads beside the
// calling thread; the bands never overlap.
//
// Rectangles are in pixels, {xmin, xmax, ymin, ymax} with the maxima
// exclusive.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"

class Canvas;
class RenderThreadPool;
class SBitmapCore;
struct ColorTransform;

// The source of a blit: a canvas, or a bitmap core locked for reading while
// the source lives. Formats are canvas formats: a 32-bit core with alpha is
// 2, without 1, a 16-bit core 0; other cores have none (-1) and blit
// nothing.
class BlitSource {
public:
    explicit BlitSource(Canvas& canvas);
    explicit BlitSource(SBitmapCore& bitmap);
    ~BlitSource();
    BlitSource(const BlitSource&) = delete;
    BlitSource& operator=(const BlitSource&) = delete;

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    int32_t format() const { return m_format; }
    Canvas* canvas() const { return m_canvas; }
    SBitmapCore* bitmap() const { return m_bitmap; }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_format = -1;
    Canvas* m_canvas = nullptr;
    SBitmapCore* m_bitmap = nullptr;
};

// The address of pixel (x, y) of a locked canvas, rows counted from the top
// even when the canvas stores them bottom-up; `stride` is the step to the
// row below (negative for bottom-up storage).
uint8_t* canvasPixelAddress(const Canvas& canvas, SPOINT point, int32_t& stride);
// The same for a bitmap core, its pixels built first when it has none; null
// when it has none to address (texture cores included).
uint8_t* bitmapPixelAddress(SBitmapCore& bitmap, SPOINT point, int32_t& stride);

// Fills the rectangle (clipped to the canvas) of a 32-bit canvas with the
// colour; 16-bit canvases are left alone.
void fillCanvasRect(Canvas* canvas, const SRECT& rect, uint32_t colour);

// Clips a source rectangle to {0, width, 0, height} and the destination
// rectangle of the same size to the canvas, keeping the two matched. False
// when nothing of equal size remains.
bool clipBlitRects(int32_t sourceWidth, int32_t sourceHeight, const Canvas& destination, SRECT& sourceRect,
                   SRECT& destinationRect);

// Copies or blends the source rectangle to the destination point: the row
// kernel of the two formats (16-bit sources expand, 32-bit sources into
// 16-bit canvases are cut to 5 bits, premultiplied sources blend over unless
// copyMode). With a mask canvas (32-bit) and its point, each source pixel is
// first multiplied by the alpha of the mask pixel at the same place. Areas
// of more than 65536 pixels run in bands on the pool's threads. The
// destination rectangle actually written goes to `clipped`.
void blitCanvasRect(BlitSource& source, Canvas& destination, const SRECT& sourceRect, SPOINT destinationPoint,
                    Canvas* mask, const SPOINT* maskPoint, bool copyMode, SRECT* clipped,
                    RenderThreadPool* threads);

// Moves the pixels of the canvas's top-left width × height area by (dx, dy)
// in place; what the move uncovers keeps its old pixels.
void scrollCanvasPixels(Canvas& canvas, int32_t dx, int32_t dy, int32_t height, int32_t width);

// Each 32-bit pixel scaled by its mask pixel's alpha: 0 clears it, 255 keeps
// it, else each channel becomes channel · alpha >> 8.
void multiplyByMaskAlpha(uint32_t* pixels, const uint32_t* mask, int32_t count);

// The transform applied to a rectangle of a 32-bit canvas, in bands on the
// pool's threads.
void applyColorTransformToCanvas(Canvas* canvas, const SRECT& rect, const ColorTransform& transform,
                                 RenderThreadPool* threads);
