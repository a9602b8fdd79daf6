#include "display/filters/ShadowAlphaPlane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "render/software/Canvas.h"
#include "render/software/SurfacePixels.h"
#include "render/software/kernels/BoxBlur.h"

namespace {

// The box never grows past this, however wide the blur.
constexpr double kWidestBox = 254;

// The alpha bytes of rect, inverted when asked, row by row at the stride;
// the parts of rect outside the canvas are left as the buffer holds them.
// The bands' caller holds the canvas locked: a band never locks, so that
// the lock's bookkeeping is not shared between threads.
void extractAlpha(const Canvas& canvas, uint8_t* buffer, const SRECT& rect, int32_t stride, bool invert) {
    if (!canvas.hasPixels() || canvas.bits() == nullptr)
        return;
    const int32_t x0 = std::max(rect.xmin, 0), x1 = std::min(rect.xmax, canvas.width());
    const int32_t y0 = std::max(rect.ymin, 0), y1 = std::min(rect.ymax, canvas.height());
    for (int32_t y = y0; y < y1; y++) {
        int32_t rowStride;
        const uint8_t* row = canvasPixelAddress(canvas, {x0, y}, rowStride);
        uint8_t* out = buffer + int64_t(y - rect.ymin) * stride + (x0 - rect.xmin);
        for (int32_t x = 0; x < x1 - x0; x++) {
            const uint8_t alpha = row[4 * x + 3];
            out[x] = invert ? uint8_t(255 - alpha) : alpha;
        }
    }
}

// The plane's unblurred samples of `area` (plane positions) into a buffer
// of the area's width.
void fillArea(const ShadowPlaneFill& what, const SRECT& area, uint8_t* buffer) {
    const int32_t stride = area.xmax - area.xmin;
    std::memset(buffer, what.fill, size_t(stride) * size_t(area.ymax - area.ymin));
    SRECT part;
    srectIntersect(part, area, what.objectPart);
    if (part.isEmpty() || part.xmax <= part.xmin || part.ymax <= part.ymin)
        return;
    uint8_t* at = buffer + size_t(part.ymin - area.ymin) * size_t(stride) + size_t(part.xmin - area.xmin);
    if (what.source->pixelFormat() == kCanvasFormat8888) {
        const SRECT inSource{part.xmin + what.origin.x, part.xmax + what.origin.x, part.ymin + what.origin.y,
                             part.ymax + what.origin.y};
        extractAlpha(*what.source, at, inSource, stride, what.invert);
        return;
    }
    for (int32_t y = 0; y < part.ymax - part.ymin; y++)
        std::memset(at + size_t(y) * size_t(stride), what.invert ? 0 : 255, size_t(part.xmax - part.xmin));
}

// The span of a line of n samples whose blur gives samples [first, end)
// as the whole line's does: what the passes carry into them, at least as
// long as the box is wide (the box is capped at half its line).
struct Span {
    int32_t first;
    int32_t end;
};

Span reachOf(int32_t n, double blur, int32_t passes, int32_t first, int32_t end) {
    BoxBlurParams p;
    if (!boxBlurParams(n, blur, p))
        return {first, end};
    const int64_t reach = int64_t(passes) * p.fullRadius;
    Span span{int32_t(std::max<int64_t>(0, first - reach)), int32_t(std::min<int64_t>(n, end + reach))};
    const int32_t least = int32_t(std::min<double>(n, std::ceil(2 * std::min(blur, kWidestBox))));
    if (span.end - span.first < least) {
        span.end = std::min(n, span.first + least);
        span.first = std::max(0, span.end - least);
    }
    return span;
}

}  // namespace

bool makeShadowAlphaPlane(const ShadowPlaneFill& what, int32_t width, int32_t height, const SRECT& reads,
                          bool blurs, double bx, double by, int32_t passes, ShadowAlphaPlane& plane) {
    plane.width = width;
    plane.height = height;
    if (!blurs) {
        plane.window = reads;
        plane.samples.reset(new (std::nothrow)
                                uint8_t[size_t(reads.xmax - reads.xmin) * size_t(reads.ymax - reads.ymin)]);
        if (!plane.samples)
            return false;
        fillArea(what, reads, plane.samples.get());
        return true;
    }
    // Columns the rows are blurred over, and rows the columns are.
    const Span across = reachOf(width, bx, passes, reads.xmin, reads.xmax);
    const Span down = reachOf(height, by, passes, reads.ymin, reads.ymax);
    // The rows the object crosses; every other row is the fill, and stays so.
    const int32_t firstRow = std::clamp(what.objectPart.ymin, down.first, down.end);
    const int32_t endRow = std::clamp(what.objectPart.ymax, firstRow, down.end);
    const int32_t objectRows = what.objectPart.isEmpty() ? 0 : endRow - firstRow;
    const int32_t lineWidth = across.end - across.first;
    const int32_t lineHeight = down.end - down.first;
    const int32_t columns = reads.xmax - reads.xmin;

    std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[size_t(lineWidth) * size_t(objectRows)]);
    std::unique_ptr<uint8_t[]> blurredRows(new (std::nothrow)
                                               uint8_t[size_t(lineWidth) * size_t(objectRows)]);
    std::unique_ptr<uint8_t[]> lines(new (std::nothrow) uint8_t[size_t(columns) * size_t(lineHeight)]);
    plane.samples.reset(new (std::nothrow) uint8_t[size_t(columns) * size_t(lineHeight)]);
    if (!rows || !blurredRows || !lines || !plane.samples)
        return false;
    plane.window = {reads.xmin, reads.xmax, down.first, down.end};
    if (objectRows > 0) {
        fillArea(what, {across.first, across.end, firstRow, endRow}, rows.get());
        boxBlurLines8(std::max(bx, 1.0), rows.get(), lineWidth, blurredRows.get(), objectRows, lineWidth,
                      objectRows, passes);
    }
    // Each column read, as a line down the rows.
    for (int32_t c = 0; c < columns; c++) {
        uint8_t* line = lines.get() + size_t(c) * size_t(lineHeight);
        std::memset(line, what.fill, size_t(lineHeight));
        if (objectRows > 0)
            std::memcpy(line + (firstRow - down.first),
                        blurredRows.get() + size_t(reads.xmin + c - across.first) * size_t(objectRows),
                        size_t(objectRows));
    }
    boxBlurLines8(std::max(by, 1.0), lines.get(), lineHeight, plane.samples.get(), columns, lineHeight,
                  columns, passes);
    return true;
}
