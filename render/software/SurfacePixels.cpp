#include "render/software/SurfacePixels.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/Canvas.h"
#include "render/software/ColorTransform.h"
#include "render/software/ColorTransformTable.h"
#include "render/software/RenderThreadPool.h"
#include "render/software/SpanTables.h"
#include "render/software/kernels/BitmapSource.h"
#include "render/software/kernels/VectorPixelKernels.h"

namespace {

constexpr int64_t kBandedBlitPixels = 65536;
constexpr int kMaxBandThreads = 15;

int32_t bytesPerPixel(int32_t format) {
    return format == kCanvasFormat555 ? 2 : format == 1 || format == 2 ? 4 : 0;
}

void store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

uint32_t expandPixel555(uint16_t p) {
    return 0xFF000000u | uint32_t(gExpand5Table[(p >> 10) & 31]) << 16 |
           uint32_t(gExpand5Table[(p >> 5) & 31]) << 8 | gExpand5Table[p & 31];
}

uint16_t cutTo555(uint32_t argb) {
    return uint16_t(((argb >> 19) & 31) << 10 | ((argb >> 11) & 31) << 5 | ((argb >> 3) & 31));
}

// The row kernels: (destination, source, pixels).
using RowKernel = void (*)(uint8_t*, const uint8_t*, int32_t);

void copy16(uint8_t* d, const uint8_t* s, int32_t n) {
    std::memmove(d, s, size_t(n) * 2);
}

void copy32(uint8_t* d, const uint8_t* s, int32_t n) {
    std::memmove(d, s, size_t(n) * 4);
}

void cut32To16(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        uint16_t p = cutTo555(loadPixel32(s + 4 * i));
        std::memcpy(d + 2 * i, &p, 2);
    }
}

void expand16To32(uint8_t* d, const uint8_t* s, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        uint16_t p;
        std::memcpy(&p, s + 2 * i, 2);
        store32(d + 4 * i, expandPixel555(p));
    }
}

void setOpaque32(uint8_t* d, const uint8_t* s, int32_t n) {
    copyOpaqueRow({reinterpret_cast<uint32_t*>(d), reinterpret_cast<const uint32_t*>(s), n});
}

void blendOver32(uint8_t* d, const uint8_t* s, int32_t n) {
    blendSourceOverRow({reinterpret_cast<uint32_t*>(d), reinterpret_cast<const uint32_t*>(s), n});
}

// [destination format][source format].
constexpr RowKernel kRowKernels[3][3] = {
    {copy16, cut32To16, cut32To16},
    {expand16To32, copy32, blendOver32},
    {expand16To32, setOpaque32, blendOver32},
};

// A source row as premultiplied 32-bit pixels, for masking.
void toPremultiplied(uint32_t* out, const uint8_t* source, int32_t format, int32_t n) {
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    if (format == kCanvasFormat555) {
        expand16To32(bytes, source, n);
    } else if (format == 1) {
        setOpaque32(bytes, source, n);
    } else {
        copy32(bytes, source, n);
    }
}

// Runs band(first, end) over [0, rows): bands of equal height on up to 15
// claimed threads, the last band (with the remainder) on the calling thread.
template <class Band>
void runInBands(RenderThreadPool* threads, int32_t rows, bool banded, Band&& band) {
    int claimed = banded && threads ? threads->acquireIdleThreads(kMaxBandThreads) : 0;
    if (claimed <= 0) {
        band(0, rows);
        return;
    }
    struct Job {
        Band* band;
        int32_t first;
        int32_t end;
    };
    Job jobs[kMaxBandThreads];
    int32_t height = rows / (claimed + 1);
    for (int i = 0; i < claimed; i++) {
        jobs[i] = {&band, i * height, (i + 1) * height};
        threads->startJob(
            i,
            [](void* data) {
                Job& job = *static_cast<Job*>(data);
                (*job.band)(job.first, job.end);
            },
            &jobs[i]);
    }
    band(claimed * height, rows);
    for (int i = 0; i < claimed; i++) {
        threads->waitUntilIdle(i);
    }
}

// rect clipped to {0, width, 0, height}; false when nothing remains.
bool clipToSize(SRECT& rect, int32_t width, int32_t height) {
    rect.xmin = std::max(rect.xmin, 0);
    rect.ymin = std::max(rect.ymin, 0);
    rect.xmax = std::min(rect.xmax, width);
    rect.ymax = std::min(rect.ymax, height);
    return !rect.isEmpty() && rect.xmin < rect.xmax && rect.ymin < rect.ymax;
}

SRECT sizedAt(SPOINT point, int32_t width, int32_t height) {
    return {point.x, point.x + width, point.y, point.y + height};
}

// Where the pixels of a source come from.
struct SourceRows {
    const uint8_t* first = nullptr;  // pixel (0, 0)
    int32_t stride = 0;

    const uint8_t* at(int32_t x, int32_t y, int32_t bpp) const {
        return first + int64_t(y) * stride + int64_t(x) * bpp;
    }
};

}  // namespace

BlitSource::BlitSource(Canvas& canvas)
    : m_width(canvas.width()), m_height(canvas.height()), m_format(canvas.pixelFormat()), m_canvas(&canvas) {}

BlitSource::BlitSource(SBitmapCore& bitmap)
    : m_width(bitmap.width()), m_height(bitmap.height()), m_bitmap(&bitmap) {
    bitmap.lockBits(false);
    if (bitmap.format() == bm32Bit) {
        m_format = bitmap.alphaPresent() ? kCanvasFormat8888 : 1;
    } else if (bitmap.format() == bm16Bit) {
        m_format = kCanvasFormat555;
    }
}

BlitSource::~BlitSource() {
    if (m_bitmap) {
        m_bitmap->unlockBits();
    }
}

uint8_t* canvasPixelAddress(const Canvas& canvas, SPOINT point, int32_t& stride) {
    uint8_t* bits = canvas.bits();
    if (!bits) {
        stride = 0;
        return nullptr;
    }
    int32_t row = canvas.isFlipped() ? canvas.height() - 1 - point.y : point.y;
    stride = canvas.isFlipped() ? -canvas.rowBytes() : canvas.rowBytes();
    return bits + int64_t(row) * canvas.rowBytes() + int64_t(point.x) * bytesPerPixel(canvas.pixelFormat());
}

uint8_t* bitmapPixelAddress(SBitmapCore& bitmap, SPOINT point, int32_t& stride) {
    stride = 0;
    if (bitmap.format() == bmTexture || (!bitmap.pixelBase() && !bitmap.buildBitsIfNeeded())) {
        return nullptr;
    }
    uint8_t* base = bitmap.pixelBase();
    if (!base) {
        return nullptr;
    }
    stride = bitmap.rowBytes();
    return base + int64_t(point.y) * stride +
           int64_t(point.x) * SBitmapCore::bitsPerPixel(bitmap.format()) / 8;
}

void fillCanvasRect(Canvas* canvas, const SRECT& rect, uint32_t colour) {
    if (!canvas || !canvas->hasPixels()) {
        return;
    }
    SRECT area = rect;
    int32_t format = canvas->pixelFormat();
    if (!clipToSize(area, canvas->width(), canvas->height()) || (format != 1 && format != 2) ||
        !canvas->lock(&area, 0)) {
        return;
    }
    int32_t width = area.xmax - area.xmin;
    for (int32_t y = area.ymin; y < area.ymax; y++) {
        int32_t stride;
        uint8_t* row = canvasPixelAddress(*canvas, {area.xmin, y}, stride);
        if (colour == 0) {
            std::memset(row, 0, size_t(width) * 4);
            continue;
        }
        for (int32_t x = 0; x < width; x++) {
            store32(row + 4 * x, colour);
        }
    }
    canvas->unlock(0);
}

bool clipBlitRects(int32_t sourceWidth, int32_t sourceHeight, const Canvas& destination, SRECT& sourceRect,
                   SRECT& destinationRect) {
    if (sourceRect.isEmpty() || destinationRect.isEmpty()) {
        return false;
    }
    // The pair moves together: the source's cut moves the destination by as
    // much, and the destination's cut moves the source back.
    SRECT source = sourceRect;
    if (!clipToSize(source, sourceWidth, sourceHeight)) {
        return false;
    }
    SRECT target{destinationRect.xmin + source.xmin - sourceRect.xmin,
                 destinationRect.xmax + source.xmax - sourceRect.xmax,
                 destinationRect.ymin + source.ymin - sourceRect.ymin,
                 destinationRect.ymax + source.ymax - sourceRect.ymax};
    SRECT clipped = target;
    if (!clipToSize(clipped, destination.width(), destination.height())) {
        return false;
    }
    source.xmin += clipped.xmin - target.xmin;
    source.xmax += clipped.xmax - target.xmax;
    source.ymin += clipped.ymin - target.ymin;
    source.ymax += clipped.ymax - target.ymax;
    if (source.xmax - source.xmin != clipped.xmax - clipped.xmin ||
        source.ymax - source.ymin != clipped.ymax - clipped.ymin) {
        return false;
    }
    sourceRect = source;
    destinationRect = clipped;
    return true;
}

void blitCanvasRect(BlitSource& source, Canvas& destination, const SRECT& sourceRect, SPOINT destinationPoint,
                    Canvas* mask, const SPOINT* maskPoint, bool copyMode, SRECT* clipped,
                    RenderThreadPool* threads) {
    bool masked = mask && mask->hasPixels() && maskPoint && bytesPerPixel(mask->pixelFormat()) == 4;
    if (sourceRect.isEmpty() || sourceRect.xmin >= sourceRect.xmax || sourceRect.ymin >= sourceRect.ymax) {
        return;
    }
    SRECT from = sourceRect;
    SRECT to = sizedAt(destinationPoint, from.xmax - from.xmin, from.ymax - from.ymin);
    if (!clipBlitRects(source.width(), source.height(), destination, from, to)) {
        return;
    }
    SRECT maskRect{};
    if (masked) {
        // The mask lies over the destination's original placement: cut all
        // three to what the mask covers.
        SRECT wanted = sizedAt(
            {maskPoint->x + to.xmin - destinationPoint.x, maskPoint->y + to.ymin - destinationPoint.y},
            to.xmax - to.xmin, to.ymax - to.ymin);
        maskRect = wanted;
        if (!clipToSize(maskRect, mask->width(), mask->height())) {
            return;
        }
        to = {to.xmin + maskRect.xmin - wanted.xmin, to.xmax + maskRect.xmax - wanted.xmax,
              to.ymin + maskRect.ymin - wanted.ymin, to.ymax + maskRect.ymax - wanted.ymax};
        from = {from.xmin + maskRect.xmin - wanted.xmin, from.xmax + maskRect.xmax - wanted.xmax,
                from.ymin + maskRect.ymin - wanted.ymin, from.ymax + maskRect.ymax - wanted.ymax};
    }
    if (clipped) {
        *clipped = to;
    }
    int32_t sourceFormat = masked ? kCanvasFormat8888 : source.format();
    int32_t destinationFormat = destination.pixelFormat();
    if (source.format() < 0 || source.format() > 2 || destinationFormat > 2) {
        return;
    }
    RowKernel kernel = kRowKernels[destinationFormat][sourceFormat];
    if (copyMode && destinationFormat == kCanvasFormat8888 && sourceFormat == kCanvasFormat8888) {
        kernel = copy32;
    }
    // Lock what is read and written; a failed lock ends the blit.
    SourceRows rows;
    int32_t sourceBpp = bytesPerPixel(source.format());
    if (source.canvas()) {
        if (!source.canvas()->lock(&from, 0)) {
            return;
        }
        rows.first = canvasPixelAddress(*source.canvas(), {0, 0}, rows.stride);
    } else {
        rows.first = bitmapPixelAddress(*source.bitmap(), {0, 0}, rows.stride);
    }
    bool destinationLocked = rows.first && destination.lock(&to, 0);
    bool maskLocked = destinationLocked && (!masked || mask->lock(&maskRect, 0));
    if (maskLocked) {
        int32_t width = to.xmax - to.xmin;
        int64_t area = int64_t(width) * (to.ymax - to.ymin);
        runInBands(threads, to.ymax - to.ymin, area > kBandedBlitPixels, [&](int32_t first, int32_t end) {
            std::unique_ptr<uint32_t[]> buffer(masked ? new uint32_t[size_t(width) + 1] : nullptr);
            for (int32_t i = first; i < end; i++) {
                int32_t stride;
                uint8_t* out = canvasPixelAddress(destination, {to.xmin, to.ymin + i}, stride);
                const uint8_t* in = rows.at(from.xmin, from.ymin + i, sourceBpp);
                if (masked) {
                    toPremultiplied(buffer.get(), in, source.format(), width);
                    const uint8_t* maskRow =
                        canvasPixelAddress(*mask, {maskRect.xmin, maskRect.ymin + i}, stride);
                    multiplyByMaskAlpha(buffer.get(), reinterpret_cast<const uint32_t*>(maskRow), width);
                    in = reinterpret_cast<const uint8_t*>(buffer.get());
                }
                kernel(out, in, width);
            }
        });
    }
    if (masked && maskLocked) {
        mask->unlock(0);
    }
    if (destinationLocked) {
        destination.unlock(0);
    }
    if (source.canvas()) {
        source.canvas()->unlock(0);
    }
}

void scrollCanvasPixels(Canvas& canvas, int32_t dx, int32_t dy, int32_t height, int32_t width) {
    if ((dx == 0 && dy == 0) || height - std::abs(dy) < 1 || width - std::abs(dx) < 1) {
        return;
    }
    int32_t bpp = bytesPerPixel(canvas.pixelFormat());
    if (bpp == 0 || !canvas.lock(nullptr, 0)) {
        return;
    }
    size_t rowLength = size_t(width - std::abs(dx)) * bpp;
    int32_t sourceColumn = dx < 0 ? -dx : 0;
    int32_t destinationColumn = dx < 0 ? 0 : dx;
    int32_t rows = height - std::abs(dy);
    for (int32_t i = 0; i < rows; i++) {
        // Upward moves go top-down, downward ones bottom-up, so that no row
        // is overwritten before it has moved.
        int32_t target = dy < 0 ? i : height - 1 - i;
        int32_t stride;
        uint8_t* to = canvasPixelAddress(canvas, {destinationColumn, target}, stride);
        const uint8_t* from = canvasPixelAddress(canvas, {sourceColumn, target - dy}, stride);
        std::memmove(to, from, rowLength);
    }
    canvas.unlock(0);
}

void multiplyByMaskAlpha(uint32_t* pixels, const uint32_t* mask, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        uint32_t alpha = loadPixel32(reinterpret_cast<const uint8_t*>(mask + i)) >> 24;
        if (alpha == 255) {
            continue;
        }
        uint32_t p = pixels[i];
        uint32_t evens = (((p & 0x00FF00FFu) * alpha) >> 8) & 0x00FF00FFu;
        uint32_t odds = (((p >> 8) & 0x00FF00FFu) * alpha) & 0xFF00FF00u;
        pixels[i] = alpha == 0 ? 0 : evens | odds;
    }
}

void applyColorTransformToCanvas(Canvas* canvas, const SRECT& rect, const ColorTransform& transform,
                                 RenderThreadPool* threads) {
    if (!transform.hasTerms() || !canvas || !canvas->hasPixels()) {
        return;
    }
    SRECT area = rect;
    if (bytesPerPixel(canvas->pixelFormat()) != 4 || !clipToSize(area, canvas->width(), canvas->height()) ||
        !canvas->lock(&area, 0)) {
        return;
    }
    bool alphaOnly = transform.redMultiplier == 256 && transform.greenMultiplier == 256 &&
                     transform.blueMultiplier == 256 && transform.redOffset == 0 &&
                     transform.greenOffset == 0 && transform.blueOffset == 0 && transform.alphaOffset == 0;
    uint32_t scale = uint32_t(std::clamp<int32_t>(transform.alphaMultiplier, 0, 256));
    ColorTransformTable table;
    if (!alphaOnly) {
        // Current content's rules: an alpha-only scale, or tables over
        // unpremultiplied colours where alpha changes or is stored.
        table.build(transform, 7, canvas->pixelFormat() == kCanvasFormat8888);
    }
    int32_t width = area.xmax - area.xmin;
    runInBands(threads, area.ymax - area.ymin, true, [&](int32_t first, int32_t end) {
        std::unique_ptr<SpanPixel[]> span(alphaOnly ? nullptr : new SpanPixel[size_t(width)]);
        for (int32_t i = first; i < end; i++) {
            int32_t stride;
            uint8_t* row = canvasPixelAddress(*canvas, {area.xmin, area.ymin + i}, stride);
            for (int32_t x = 0; x < width; x++) {
                uint32_t p = loadPixel32(row + 4 * x);
                if (alphaOnly) {
                    uint32_t evens = (((p & 0x00FF00FFu) * scale) >> 8) & 0x00FF00FFu;
                    uint32_t odds = ((((p >> 8) & 0x00FF00FFu) * scale)) & 0xFF00FF00u;
                    store32(row + 4 * x, evens | odds);
                } else {
                    span[x] = SpanPixel::fromArgb(p);
                }
            }
            if (!alphaOnly) {
                table.apply(span.get(), width);
                for (int32_t x = 0; x < width; x++) {
                    store32(row + 4 * x, span[x].toArgb());
                }
            }
        }
    });
    canvas->unlock(0);
}
