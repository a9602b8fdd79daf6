// The outline rasterizer: a path sink that takes move, line, quadratic and
// cubic segments in 16.16 pixel coordinates (y down), flattens the curves,
// and fills an 8-bit coverage mask by the area each pixel has inside the
// outline (non-zero winding); plus the horizontal filters that turn a
// three-times horizontal mask into sub-pixel coverage. Paths, masks and
// crossings past fixed bounds fail (0x0F) before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text/engine/cff/GrowArray.h"
#include "text/engine/cff/OutlineRecorder.h"

constexpr int32_t kMaxCurveSubdivision = 10;
constexpr uint32_t kMaxRasterSegments = 1048576;
constexpr uint32_t kMaxRasterCrossings = 16777216;
constexpr int64_t kMaxCoverageBytes = 16 * 1024 * 1024;

struct CoveragePathSink {
    void (*moveTo)(CoveragePathSink* sink, int32_t x, int32_t y);
    void (*lineTo)(CoveragePathSink* sink, int32_t x, int32_t y);
    void (*quadTo)(CoveragePathSink* sink, int32_t cx, int32_t cy, int32_t x, int32_t y);
    void (*cubicTo)(CoveragePathSink* sink, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    FontAllocator* allocator;
    FontError* status;
    GrowArray lines;  // {x0, y0, x1, y1} of every edge
    int32_t xMin, yMin, xMax, yMax;  // outline bounds, 16.16; empty when max < min
    int32_t left, top, right, bottom;  // pixel bounds
    int32_t x, y;            // the current point
    int32_t startX, startY;  // of the contour
    bool contourOpen;
    uint32_t segments;
    uint32_t crossings;  // grid crossings the edges make
    // The area cells of the last mask, kept (all zero) for the next one
    // drawn through the same sink.
    double* cells;
    size_t cellCapacity;
};

// The rasterizer's curve input on its own: the cubic (points 0 to 3)
// halved until each piece is flat, or kMaxCurveSubdivision times, each
// piece's end handed to `line`.
void subdivideCubic(const int32_t p[8], void (*line)(void* object, int32_t x, int32_t y), void* object,
                    FontError* status);

void initCoveragePathSink(CoveragePathSink* sink, FontAllocator* allocator, FontError* status);
void resetCoveragePathSink(CoveragePathSink* sink);
void freeCoveragePathSink(CoveragePathSink* sink);
// Frees the edge list and the cells when either holds more than `bytes`:
// a sink kept from glyph to glyph does not hold on to a large glyph's.
void trimCoveragePathSink(CoveragePathSink* sink, size_t bytes);
void finishCoveragePath(CoveragePathSink* sink);

struct CoverageRect {
    int32_t left, top, right, bottom;
};
// Render mode 2 widens by one sub-pixel (option 8) or two on each side and
// aligns the edges to whole pixels of three sub-pixels.
void coverageBounds(const CoveragePathSink* sink, int32_t renderMode, uint32_t options, CoverageRect* out);
uint32_t coverageByteCount(const CoveragePathSink* sink);
// Ends the path and sizes the bitmap's buffer for its bounds in the render
// mode, growing it through the caller's allocator: a mask past the byte
// bound fails with 0x0F, a buffer that cannot grow with the allocator's
// kind, both raised for the glyph source's module and site.
void finishCoverageBitmap(CoveragePathSink* sink, int32_t renderMode, uint32_t options, BitmapRecord* bitmap,
                          const BufferAllocator* buffers, uint32_t module, uint32_t site, FontError* err,
                          CoverageRect* bounds);
// Fills the bitmap's buffer: width x height bytes, top row first. The
// cells are summed into bytes two rows at a time in a 128-bit lane where
// the processor has one, unless `wideSums` is false (the tests compare
// both): the same bytes either way.
void rasterizeCoverage(CoveragePathSink* sink, BitmapRecord* bitmap, bool wideSums = true);
void filterSubpixels5(CoveragePathSink* sink, BitmapRecord* bitmap);
void filterSubpixels3(CoveragePathSink* sink, BitmapRecord* bitmap);
