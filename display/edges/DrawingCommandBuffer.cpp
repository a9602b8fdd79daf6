#include "display/edges/DrawingCommandBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/geometry/CubicCurve.h"
#include "display/geometry/Curve.h"
#include "display/geometry/FixedPoint.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/software/GradientRamp.h"

// Records are written into 4-byte words: their layouts must fill whole
// words and need no wider alignment.
static_assert(sizeof(DrawSolidFillRecord) == 3 * 4 && sizeof(DrawPointRecord) == 3 * 4);
static_assert(sizeof(DrawCurveRecord) == 5 * 4 && sizeof(DrawCubicRecord) == 7 * 4);
static_assert(sizeof(DrawLineStyleRecord) == 4 * 4 && sizeof(DrawGradientRecord) == 7 * 4);
static_assert(sizeof(DrawPathRecord) == 5 * 4 && sizeof(DrawTrianglesRecord) == 8 * 4);
static_assert(sizeof(DrawBitmapFillRecord) == 5 * 4 && alignof(DrawBitmapFillRecord) == 4);
static_assert(sizeof(DrawShaderFillRecord) == 5 * 4 && alignof(DrawShaderFillRecord) == 4);
static_assert(alignof(DrawGradientRecord) == 4 && alignof(DrawTrianglesRecord) == 4);

namespace {

// Script alpha in percent as stored: 0..25500.
uint16_t storedAlpha(double percent) {
    if (!(percent > 0)) {
        return 0;
    }
    return percent > 100 ? 25500 : uint16_t(percent * 255);
}

// Pixels to twips as the path store keeps them.
float twipsFloat(double pixels) {
    return float(pixels * 20);
}

SRECT roundedOut(const FloatRect& r) {
    return {saturateToInt32(int64_t(std::floor(r.xmin))), saturateToInt32(int64_t(std::ceil(r.xmax))),
            saturateToInt32(int64_t(std::floor(r.ymin))), saturateToInt32(int64_t(std::ceil(r.ymax)))};
}

}  // namespace

void* DrawRecordPointer::get() const {
    void* pointer;
    static_assert(sizeof pointer <= sizeof words);
    std::memcpy(&pointer, words, sizeof pointer);
    return pointer;
}

void DrawRecordPointer::set(void* pointer) {
    std::memset(words, 0, sizeof words);
    std::memcpy(words, &pointer, sizeof pointer);
}

DrawingCommandBuffer::DrawingCommandBuffer(SObject* node, TXgc::GC* owner, int32_t swfVersion)
    : m_node(node), m_owner(owner), m_swfVersion(swfVersion) {}

DrawingCommandBuffer::~DrawingCommandBuffer() {
    clear(nullptr);
    std::free(m_start);
    delete m_pathData;
}

// ---- Storage ----

uint32_t* DrawingCommandBuffer::reserveRecord(uint8_t kind, uint32_t words) {
    uint32_t* at = m_count == 0 ? m_start : m_last + reinterpret_cast<DrawingRecordHeader*>(m_last)->words;
    if (at == nullptr || at + words > m_limit) {
        size_t used = m_count == 0 ? 0 : size_t(at - m_start);
        size_t capacity = size_t(m_limit - m_start);
        size_t grown = capacity < 1 ? kFirstCapacityWords : capacity * 3 / 2;
        grown = std::max(grown, used + words);
        auto* storage = static_cast<uint32_t*>(std::malloc(grown * sizeof(uint32_t)));
        if (storage == nullptr) {
            // Keep what the records own consistent: the buffer ends up empty.
            clear(nullptr);
            return nullptr;
        }
        if (used > 0) {
            std::memcpy(storage, m_start, used * sizeof(uint32_t));
            m_last = storage + (m_last - m_start);
        }
        std::free(m_start);
        m_start = storage;
        m_limit = storage + grown;
        at = storage + used;
    }
    std::memset(at, 0, words * sizeof(uint32_t));
    auto* header = reinterpret_cast<DrawingRecordHeader*>(at);
    header->kind = kind;
    header->words = uint8_t(words);
    m_last = at;
    return at;
}

void DrawingCommandBuffer::finishAppend() {
    m_count++;
    // Whatever the record, geometry built from the records before it is
    // stale.
    dropGpuGeometry();
    if (m_node != nullptr) {
        notifyChanged(m_node);
    }
    if (m_swfVersion < 8) {
        m_fillBounds = m_strokeBounds;
    }
    if (m_maxMiter > 0) {
        m_boundsStale = true;
    }
}

void DrawingCommandBuffer::refreshBounds(const SRECT& measured) {
    m_boundsStale = false;
    if (!measured.isEmpty())
        m_strokeBounds = measured;
}

void DrawingCommandBuffer::notifyChanged(SObject* node) {
    node->setDirty(0x1);
    node->freeRenderCache();
    if (NodeCacheSurface* surface = node->cacheSurface(); surface != nullptr && surface->caches()) {
        surface->markStale();
    }
}

const DrawingRecordHeader* DrawingCommandBuffer::first() const {
    return m_count == 0 ? nullptr : reinterpret_cast<const DrawingRecordHeader*>(m_start);
}

const DrawingRecordHeader* DrawingCommandBuffer::next(const DrawingRecordHeader* record) const {
    auto* words = reinterpret_cast<const uint32_t*>(record);
    if (words == m_last) {
        return nullptr;
    }
    return reinterpret_cast<const DrawingRecordHeader*>(words + record->words);
}

PathDataStore& DrawingCommandBuffer::ensurePathData() {
    if (m_pathData == nullptr) {
        m_pathData = new PathDataStore(m_owner);
    }
    return *m_pathData;
}

// ---- Bounds ----

int32_t DrawingCommandBuffer::strokeHalfWidth() const {
    if (m_swfVersion < 8) {
        return m_lineWidth;
    }
    return PathDataStore::strokeMargin(m_lineWidth, uint16_t(m_miter));
}

void DrawingCommandBuffer::addSegment(SPOINT control, SPOINT anchor, bool isLine) {
    SCURVE segment;
    if (isLine) {
        segment.setLine(m_pen, anchor);
    } else {
        segment.set(m_pen, control, anchor);
    }
    SRECT box = m_swfVersion < 8 ? segment.hullBounds() : segment.bounds();
    srectUnion(m_fillBounds, box);
    box.expand(strokeHalfWidth());
    srectUnion(m_strokeBounds, box);
    m_pen = anchor;
}

// ---- Drawing calls ----

void DrawingCommandBuffer::moveTo(int32_t x, int32_t y, uint8_t flag) {
    auto* record = reinterpret_cast<DrawPointRecord*>(reserveRecord(kDrawMove, 3));
    if (record == nullptr) {
        return;
    }
    record->header.flag = flag;
    record->x = x;
    record->y = y;
    if (flag == 0) {
        m_pen = {x, y};
    }
    finishAppend();
}

void DrawingCommandBuffer::lineTo(int32_t x, int32_t y, uint8_t flag) {
    auto* record = reinterpret_cast<DrawPointRecord*>(reserveRecord(kDrawLine, 3));
    if (record == nullptr) {
        return;
    }
    record->header.flag = flag;
    record->x = x;
    record->y = y;
    addSegment({x, y}, {x, y}, true);
    finishAppend();
}

void DrawingCommandBuffer::curveTo(int32_t controlX, int32_t controlY, int32_t anchorX, int32_t anchorY) {
    auto* record = reinterpret_cast<DrawCurveRecord*>(reserveRecord(kDrawCurve, 5));
    if (record == nullptr) {
        return;
    }
    *record = {record->header, controlX, controlY, anchorX, anchorY};
    addSegment({controlX, controlY}, {anchorX, anchorY}, false);
    finishAppend();
}

void DrawingCommandBuffer::cubicCurveTo(int32_t c1x, int32_t c1y, int32_t c2x, int32_t c2y, int32_t ax,
                                        int32_t ay) {
    auto* record = reinterpret_cast<DrawCubicRecord*>(reserveRecord(kDrawCubic, 7));
    if (record == nullptr) {
        return;
    }
    *record = {record->header, c1x, c1y, c2x, c2y, ax, ay};
    CubicCurve cubic{{{float(m_pen.x), float(m_pen.y)},
                      {float(c1x), float(c1y)},
                      {float(c2x), float(c2y)},
                      {float(ax), float(ay)}}};
    SRECT box = roundedOut(cubicBounds(cubic));
    srectUnion(m_fillBounds, box);
    box.expand(strokeHalfWidth());
    srectUnion(m_strokeBounds, box);
    m_pen = {ax, ay};
    finishAppend();
}

void DrawingCommandBuffer::beginFill(uint32_t colour, double alphaPercent, bool defaultColour) {
    auto* record = reinterpret_cast<DrawSolidFillRecord*>(reserveRecord(kDrawSolidFill, 3));
    if (record == nullptr) {
        return;
    }
    record->header.flag = defaultColour ? 1 : 0;
    record->alpha = storedAlpha(alphaPercent);
    record->colour = colour & 0xFFFFFF;
    finishAppend();
}

void DrawingCommandBuffer::lineStyle(double thickness, uint32_t colour, double alphaPercent, bool noLine,
                                     uint16_t flags, uint32_t miter) {
    auto* record = reinterpret_cast<DrawLineStyleRecord*>(reserveRecord(kDrawLineStyle, 4));
    if (record == nullptr) {
        return;
    }
    uint16_t width = 0;
    if (thickness >= 256) {
        width = 5100;
    } else if (thickness > 0) {
        width = uint16_t(thickness * 20);
    }
    uint16_t storedMiter = 0;
    if ((flags & kLineJoinMask) == kLineJoinMiter) {
        storedMiter = uint16_t(std::clamp<uint32_t>(miter, 256, 65535));
    }
    record->header.flag = noLine ? 1 : 0;
    record->miter = storedMiter;
    record->flags = flags;
    record->width = width;
    record->alpha = storedAlpha(alphaPercent);
    record->colour = colour & 0xFFFFFF;
    m_lineWidth = width;
    m_miter = storedMiter;
    m_maxMiter = std::max<int32_t>(m_maxMiter, storedMiter);
    uint16_t scaleBits = flags & (kLineNoVerticalScale | kLineNoHorizontalScale);
    if (scaleBits == (kLineNoVerticalScale | kLineNoHorizontalScale)) {
        m_hasFixedStroke = true;
    } else if (scaleBits == 0) {
        m_hasScaledStroke = true;
    } else {
        m_hasFixedStroke = true;
        m_hasScaledStroke = true;
    }
    finishAppend();
}

void DrawingCommandBuffer::endFill() {
    if (reserveRecord(kDrawEndFill, 1) != nullptr) {
        finishAppend();
    }
}

void DrawingCommandBuffer::beginGradient(uint16_t type, uint32_t count, const uint32_t* ratios,
                                         const double* alphas, const uint32_t* colours, const MATRIX* matrix,
                                         uint32_t spreadAndInterpolation, double focalRatio, bool lineStyle) {
    if (count > uint32_t(GradientDescription::kMaxStops)) {
        return;
    }
    auto ramp = std::make_unique<GradientDescription>();
    ramp->count = uint8_t(count);
    for (uint32_t i = 0; i < count; i++) {
        if (ratios[i] > 255) {
            return;
        }
        double alpha = std::isnan(alphas[i]) ? 0 : std::clamp(alphas[i], 0.0, 100.0);
        ramp->ratios[i] = uint8_t(ratios[i]);
        ramp->colours[i] = uint32_t(std::lround(alpha * 255 / 100)) << 24 | (colours[i] & 0xFFFFFF);
    }
    auto fillMatrix = std::make_unique<MATRIX>();
    if (matrix != nullptr) {
        *fillMatrix = *matrix;
    } else {
        fillMatrix->setFloatScale(kDefaultGradientScale, kDefaultGradientScale);
    }
    auto* record = reinterpret_cast<DrawGradientRecord*>(reserveRecord(kDrawGradient, 7));
    if (record == nullptr) {
        return;
    }
    const int32_t focal = std::clamp(roundToInt32(focalRatio * 255), -255, 255);
    record->header.lineFlag = lineStyle ? 1 : 0;
    record->type = type;
    record->matrix.set(fillMatrix.release());
    record->ramp.set(ramp.release());
    record->flags =
        (spreadAndInterpolation & ~uint32_t(kDrawFocalMask)) | (uint32_t(focal) & kDrawFocalMask);
    finishAppend();
}

SBitmapCore* DrawBitmapFillRecord::bitmap() const {
    auto* handle = static_cast<SBitmapCoreHandle*>(pixels.get());
    return handle != nullptr ? handle->core : nullptr;
}

namespace {

// A bitmap's or program's pixels placed by `matrix` (null: the identity),
// one pixel 20 twips.
std::unique_ptr<MATRIX> pixelFillMatrix(const MATRIX* matrix) {
    auto fillMatrix = std::make_unique<MATRIX>();
    MATRIX pixelsToTwips;
    pixelsToTwips.setFixedScale(20 << 16, 20 << 16);
    if (matrix != nullptr) {
        MATRIX placed = *matrix;
        MATRIX::concat(pixelsToTwips, placed, *fillMatrix);
    } else {
        *fillMatrix = pixelsToTwips;
    }
    return fillMatrix;
}

}  // namespace

void DrawingCommandBuffer::beginBitmap(SBitmapCore& bitmap, const MATRIX* matrix, bool repeat, bool smooth,
                                       bool lineStyle) {
    std::unique_ptr<MATRIX> fillMatrix = pixelFillMatrix(matrix);
    auto* record = reinterpret_cast<DrawBitmapFillRecord*>(reserveRecord(kDrawBitmapFill, 5));
    if (record == nullptr) {
        return;
    }
    record->header.flag = uint8_t((repeat ? kDrawBitmapRepeat : 0) | (smooth ? kDrawBitmapSmooth : 0));
    record->header.lineFlag = lineStyle ? 1 : 0;
    record->matrix.set(fillMatrix.release());
    record->pixels.set(bitmap.acquireHandle());
    finishAppend();
}

void DrawingCommandBuffer::beginShader(CompiledShaderRef program, const MATRIX* matrix, bool lineStyle) {
    if (program == nullptr) {
        return;
    }
    std::unique_ptr<MATRIX> fillMatrix = pixelFillMatrix(matrix);
    auto state = std::make_unique<DrawShaderState>();
    state->program = std::move(program);
    auto* record = reinterpret_cast<DrawShaderFillRecord*>(reserveRecord(kDrawShaderFill, 5));
    if (record == nullptr) {
        return;
    }
    record->header.flag = 1;
    record->header.lineFlag = lineStyle ? 1 : 0;
    record->matrix.set(fillMatrix.release());
    record->state.set(state.release());
    finishAppend();
}

void DrawingCommandBuffer::drawPath(const uint32_t* commands, uint32_t commandCount, const double* data,
                                    uint32_t dataCount, uint8_t winding) {
    if (commandCount < 1 || dataCount < 2) {
        return;
    }
    PathDataStore& store = ensurePathData();
    PathRange range{};
    uint32_t end = 0;
    uint32_t* commandOut = store.appendCommands(commandCount + 1, range.firstCommand, end);
    std::copy(commands, commands + commandCount, commandOut);
    commandOut[commandCount] = kPathMoveTo;
    range.endCommand = end - 1;
    float* dataOut = store.appendData(dataCount + 2, range.firstData, end);
    std::transform(data, data + dataCount, dataOut, twipsFloat);
    dataOut[dataCount] = 0;
    dataOut[dataCount + 1] = 0;
    range.endData = end - 2;

    auto* previous = m_count == 0 ? nullptr : reinterpret_cast<const DrawingRecordHeader*>(m_last);
    bool merge = previous != nullptr && previous->kind == kDrawPath && previous->flag == winding;
    if (!merge) {
        moveTo(0, 0, 1);
    }
    auto* record = reinterpret_cast<DrawPathRecord*>(reserveRecord(kDrawPath, 5));
    if (record == nullptr) {
        return;
    }
    record->header.flag = winding;
    record->header.lineFlag = merge ? 1 : 0;
    record->range = range;
    SRECT fill, stroke;
    store.pathBounds(m_swfVersion, range, m_lineWidth, uint16_t(m_miter), fill, stroke, m_pen);
    srectUnion(m_fillBounds, fill);
    srectUnion(m_strokeBounds, stroke);
    finishAppend();
}

void DrawingCommandBuffer::drawTriangles(const double* vertices, uint32_t vertexCount, const int32_t* indices,
                                         uint32_t indexCount, const double* uvt, uint32_t uvtCount,
                                         int32_t culling) {
    PathDataStore& store = ensurePathData();
    TriangleRange range{};
    range.culling = culling;
    std::transform(vertices, vertices + vertexCount,
                   store.appendData(vertexCount, range.firstData, range.endData), twipsFloat);
    uint32_t* indexOut = store.appendCommands(indexCount, range.firstIndex, range.endIndex);
    for (uint32_t i = 0; i < indexCount; i++) {
        indexOut[i] = uint32_t(indices[i]);
    }
    float* uvtOut = store.appendUvtData(uvtCount, range.firstUvt, range.endUvt);
    std::transform(uvt, uvt + uvtCount, uvtOut, [](double v) { return float(v); });
    moveTo(0, 0, 1);
    auto* record = reinterpret_cast<DrawTrianglesRecord*>(reserveRecord(kDrawTriangles, 8));
    if (record == nullptr) {
        return;
    }
    record->range = range;
    store.pointBounds(range, m_lineWidth, uint16_t(m_miter), m_fillBounds, m_strokeBounds);
    finishAppend();
}

// ---- Clearing and copying ----

void DrawingCommandBuffer::releaseOwned(DrawingRecordHeader* record) {
    if (record->kind == kDrawGradient) {
        auto* gradient = reinterpret_cast<DrawGradientRecord*>(record);
        delete static_cast<MATRIX*>(gradient->matrix.get());
        delete static_cast<GradientDescription*>(gradient->ramp.get());
        gradient->matrix.set(nullptr);
        gradient->ramp.set(nullptr);
    } else if (record->kind == kDrawBitmapFill) {
        auto* bitmap = reinterpret_cast<DrawBitmapFillRecord*>(record);
        delete static_cast<MATRIX*>(bitmap->matrix.get());
        if (auto* handle = static_cast<SBitmapCoreHandle*>(bitmap->pixels.get())) {
            SBitmapCoreHandle::release(handle, false);
        }
        bitmap->matrix.set(nullptr);
        bitmap->pixels.set(nullptr);
    } else if (record->kind == kDrawShaderFill) {
        auto* shader = reinterpret_cast<DrawShaderFillRecord*>(record);
        delete static_cast<MATRIX*>(shader->matrix.get());
        delete shader->shader();
        shader->matrix.set(nullptr);
        shader->state.set(nullptr);
    }
}

void DrawingCommandBuffer::clear(SObject* node) {
    for (const DrawingRecordHeader* record = first(); record != nullptr; record = next(record)) {
        releaseOwned(const_cast<DrawingRecordHeader*>(record));
    }
    m_count = 0;
    m_last = nullptr;
    if (m_pathData != nullptr) {
        m_pathData->clear();
    }
    m_fillBounds.setEmpty();
    m_strokeBounds.setEmpty();
    m_boundsStale = false;
    m_hasFixedStroke = false;
    m_hasScaledStroke = false;
    m_maxMiter = 0;
    m_pen = {0, 0};
    m_lineWidth = 0;
    m_miter = 0;
    if (node != nullptr) {
        notifyChanged(node);
        dropGpuGeometry();
    }
}

// ---- GPU geometry ----

void DrawingCommandBuffer::setGpuGeometry(int mode, std::unique_ptr<GpuGeometry> geometry) {
    m_gpuGeometry[mode] = std::move(geometry);
    m_hasGpuGeometry = m_gpuGeometry[0] != nullptr || m_gpuGeometry[1] != nullptr;
}

void DrawingCommandBuffer::dropGpuGeometry() {
    if (!m_hasGpuGeometry) {
        return;
    }
    for (std::unique_ptr<GpuGeometry>& slot : m_gpuGeometry) {
        slot.reset();
    }
    m_hasGpuGeometry = false;
}

void DrawingCommandBuffer::forgetGeometry(const GpuGeometry* geometry) {
    for (std::unique_ptr<GpuGeometry>& slot : m_gpuGeometry) {
        if (geometry != nullptr && slot.get() == geometry) {
            (void)slot.release();
        }
    }
    m_hasGpuGeometry = m_gpuGeometry[0] != nullptr || m_gpuGeometry[1] != nullptr;
}

void DrawingCommandBuffer::releaseIfEmpty() {
    if (m_count == 0) {
        std::free(m_start);
        m_start = m_last = m_limit = nullptr;
    }
}

DrawingCommandBuffer* DrawingCommandBuffer::copyFrom(const DrawingCommandBuffer& source, SObject* node,
                                                     TXgc::GC* owner, int32_t swfVersion) {
    auto* copy = new DrawingCommandBuffer(node, owner, swfVersion);
    if (source.m_pathData != nullptr) {
        copy->m_pathData = PathDataStore::clone(*source.m_pathData, owner);
    }
    for (const DrawingRecordHeader* record = source.first(); record != nullptr;
         record = source.next(record)) {
        copy->appendCopy(record);
    }
    return copy;
}

void DrawingCommandBuffer::appendCopy(const DrawingRecordHeader* record) {
    switch (record->kind) {
        case kDrawMove: {
            auto* point = reinterpret_cast<const DrawPointRecord*>(record);
            moveTo(point->x, point->y, point->header.flag);
            return;
        }
        case kDrawLine: {
            auto* point = reinterpret_cast<const DrawPointRecord*>(record);
            lineTo(point->x, point->y, point->header.flag);
            return;
        }
        case kDrawCurve: {
            auto* curve = reinterpret_cast<const DrawCurveRecord*>(record);
            curveTo(curve->controlX, curve->controlY, curve->anchorX, curve->anchorY);
            return;
        }
        case kDrawCubic: {
            auto* c = reinterpret_cast<const DrawCubicRecord*>(record);
            cubicCurveTo(c->control1X, c->control1Y, c->control2X, c->control2Y, c->anchorX, c->anchorY);
            return;
        }
        case kDrawEndFill:
            endFill();
            return;
        default:
            break;
    }
    // Records whose stored values go in as they are: copied word for word,
    // then their owned parts and the running state.
    auto* out = reserveRecord(record->kind, record->words);
    if (out == nullptr) {
        return;
    }
    std::memcpy(out, record, record->words * sizeof(uint32_t));
    switch (record->kind) {
        case kDrawGradient: {
            auto* gradient = reinterpret_cast<DrawGradientRecord*>(out);
            gradient->matrix.set(new MATRIX(gradient->fillMatrix()));
            gradient->ramp.set(new GradientDescription(gradient->stops()));
            break;
        }
        case kDrawBitmapFill: {
            auto* bitmap = reinterpret_cast<DrawBitmapFillRecord*>(out);
            bitmap->matrix.set(new MATRIX(bitmap->fillMatrix()));
            auto* handle = static_cast<SBitmapCoreHandle*>(bitmap->pixels.get());
            if (handle != nullptr) {
                handle->count++;
            }
            break;
        }
        case kDrawShaderFill: {
            // The same program; the copy makes its own job when drawn.
            auto* shader = reinterpret_cast<DrawShaderFillRecord*>(out);
            shader->matrix.set(new MATRIX(shader->fillMatrix()));
            auto state = std::make_unique<DrawShaderState>();
            state->program = shader->shader()->program;
            shader->state.set(state.release());
            break;
        }
        case kDrawLineStyle: {
            auto* style = reinterpret_cast<const DrawLineStyleRecord*>(out);
            m_lineWidth = style->width;
            m_miter = style->miter;
            m_maxMiter = std::max<int32_t>(m_maxMiter, style->miter);
            uint16_t scaleBits = style->flags & (kLineNoVerticalScale | kLineNoHorizontalScale);
            m_hasFixedStroke |= scaleBits != 0;
            m_hasScaledStroke |= scaleBits != (kLineNoVerticalScale | kLineNoHorizontalScale);
            break;
        }
        case kDrawPath: {
            SRECT fill, stroke;
            m_pathData->pathBounds(m_swfVersion, reinterpret_cast<const DrawPathRecord*>(out)->range,
                                   m_lineWidth, uint16_t(m_miter), fill, stroke, m_pen);
            srectUnion(m_fillBounds, fill);
            srectUnion(m_strokeBounds, stroke);
            break;
        }
        case kDrawTriangles:
            m_pathData->pointBounds(reinterpret_cast<const DrawTrianglesRecord*>(out)->range, m_lineWidth,
                                    uint16_t(m_miter), m_fillBounds, m_strokeBounds);
            break;
        default:
            break;
    }
    finishAppend();
}
