// The rasterizer's frame: set-up, queuing of shapes and the background,
// and the paint pass with its band split among worker clones.
#include "render/software/Rasterizer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <new>

#include "diagnostics/Sampler.h"
#include "diagnostics/Telemetry.h"
#include "display/geometry/Matrix.h"
#include "render/software/BlendLayerStack.h"
#include "render/software/BlendModes.h"
#include "render/software/BoxRows.h"
#include "render/software/Canvas.h"
#include "render/software/GlyphRunList.h"
#include "render/software/IGPUCompositing.h"
#include "render/software/PixelCells.h"
#include "render/software/RActiveEdge.h"
#include "render/software/RRun.h"
#include "render/software/RasterAllocators.h"
#include "render/software/RenderHost.h"
#include "render/software/RenderThreadPool.h"
#include "render/software/StackColourCache.h"

namespace {

// Curves are stepped through reciprocal tables of 512 entries: two steps
// per row, so at most 256 rows.
constexpr int32_t kMaxCurveRows = 256;
constexpr int kMaxCurveSplitDepth = 64;

int32_t roundDown(int32_t value, int aa) {
    return value & ~(aa - 1);
}

int32_t roundUp(int32_t value, int aa) {
    return int32_t((int64_t(value) + aa - 1) & ~int64_t(aa - 1));
}

// The first paint of a frame composites transparent bottoms over white.
void readOpaqueWhite(const RowTarget&, int32_t x0, int32_t x1, SpanPixel* out) {
    if (x1 > x0) {
        std::fill(out, out + (x1 - x0), SpanPixel{{255, 255, 255, 255}});
    }
}

bool isInvisibleFill(const RColor* fill) {
    return fill->fillType() == FillType::Solid && fill->colour.lane[kLaneAlpha] == 0;
}

}  // namespace

// Longer fill chains are not searched for fills of one key.
constexpr int kKeyCheckedChain = 64;

struct Rasterizer::BandJob {
    Rasterizer* clone;
    int32_t firstEdgeRow;
    int32_t startRow;
    int32_t endRow;
};

Rasterizer::Rasterizer(RenderHost& host) : Rasterizer(host, -1) {}

Rasterizer::Rasterizer(RenderHost& host, int threadIndex) : m_host(host), m_threadIndex(threadIndex) {
    initSpanTables();
    m_backgroundEdges[0].next = &m_backgroundEdges[1];
    for (REdge& edge : m_backgroundEdges) {
        edge.colour1 = &m_background;
        edge.rule = kRuleEvenOdd;
        edge.dir = 0;
    }
    m_erase.makeEraser();
}

Rasterizer::~Rasterizer() {
    m_background.freeFillData();
    m_erase.freeFillData();
}

int Rasterizer::workerCount() const {
    return int(std::count_if(std::begin(m_workers), std::end(m_workers),
                             [](const auto& w) { return w != nullptr; }));
}

void Rasterizer::setup(Canvas* canvas, const SRECT* clipPixels, int aa) {
    if (aa == 1 || aa == 2 || aa == 4 || aa == 8 || aa == 16) {
        m_aa = aa;
        m_aaShift = std::countr_zero(unsigned(aa));
    }
    m_contentVersion = m_host.contentVersion();
    m_maxStack = m_contentVersion < 8 ? 12 : 24;
    m_canvas = nullptr;
    m_bounds = {0, 0, 0, 0};
    m_clip = {0, 0, 0, 0};
    m_bucketLength = 1;
    m_dirtyCount = 0;
    if (!canvas || canvas->pixelFormat() < 0 || canvas->pixelFormat() >= kCanvasFormatCount) {
        return;
    }
    m_canvas = canvas;
    m_flipped = canvas->isFlipped();
    m_canvasHeight = canvas->height();
    m_bits = canvas->bits();
    m_rowBytes = canvas->rowBytes();
    m_row.xOffset = canvas->xOffset();
    m_row.format = canvas->pixelFormat();
    m_writeRun = gRowWriters[m_row.format];
    m_readRun = gRowReaders[m_row.format];
    SRECT canvasRect{0, canvas->width(), 0, canvas->height()};
    if (clipPixels) {
        srectIntersect(m_bounds, canvasRect, *clipPixels);
        if (m_bounds.isEmpty()) {
            m_bounds = {0, 0, 0, 0};
        }
    } else {
        m_bounds = canvasRect;
    }
    m_clip = m_bounds;
    srectMultiplyByScale(m_clip, m_aa);
    m_dirty[0] = m_clip;
    m_dirtyCount = 1;
    m_bucketLength = m_clip.ymax - m_clip.ymin + 1;
}

void Rasterizer::resetEdges() {
    m_layeredShapes = false;
    m_clipLayers = false;
    if (m_buckets.size() == size_t(m_bucketLength) && m_bucketsTop == m_clip.ymin) {
        if (m_firstBucketUsed <= m_lastBucketUsed) {
            std::fill(m_buckets.begin() + ptrdiff_t(m_firstBucketUsed),
                      m_buckets.begin() + ptrdiff_t(m_lastBucketUsed) + 1, nullptr);
        }
    } else {
        try {
            m_buckets.assign(size_t(m_bucketLength), nullptr);
        } catch (const std::bad_alloc&) {
            m_buckets.clear();
            m_buckets.shrink_to_fit();
        }
        m_bucketsTop = m_clip.ymin;
    }
    m_firstBucketUsed = SIZE_MAX;
    m_lastBucketUsed = 0;
    m_splitEdges.clear();
    clearColourList();
    m_activeEdges = nullptr;
    m_lastInserted = nullptr;
    m_edgeYMin = INT32_MAX;
    m_edgeYMax = 0;
    m_edgeXMin = INT32_MAX;
    m_edgeXMax = 0;
    m_shapeCounter = 0;
    m_tiedOrderKeys = false;
    m_backgroundCovers = false;
    m_queuedCounting = 0;
    m_hasEdges = false;
    m_nothingToPaint = true;
    std::fill(std::begin(m_edgeClassCount), std::end(m_edgeClassCount), 0);
    m_rowShift = 0;
}

void Rasterizer::setDirtyRects(const SRECT* rects, int count) {
    m_dirtyCount = std::clamp(count, 0, kMaxDirtyRects);
    for (int i = 0; i < m_dirtyCount; i++) {
        m_dirty[i] = rects[i];
        srectMultiplyByScale(m_dirty[i], m_aa);
    }
}

bool Rasterizer::intersectsDirty(const SRECT& rect) const {
    if (rect.isEmpty()) {
        return false;
    }
    for (int i = 0; i < m_dirtyCount; i++) {
        const SRECT& d = m_dirty[i];
        if (rect.xmin < d.xmax && rect.xmax > d.xmin && rect.ymin < d.ymax && rect.ymax > d.ymin) {
            return true;
        }
    }
    return false;
}

SRECT Rasterizer::dirtyBounds() const {
    SRECT bounds = SRECT::empty();
    for (int i = 0; i < m_dirtyCount; i++) {
        srectUnion(bounds, m_dirty[i]);
    }
    return bounds;
}

void Rasterizer::markLayer(BlendLayerStack& layers) {
    if (layers.count < BlendLayerStack::kMaxLevels) {
        layers.layerIds[layers.count] = uint16_t(m_shapeCounter >> 16);
    }
    m_shapeCounter += 65536;
}

void Rasterizer::addShape(REdge* edges, RColor* fills, const BlendLayerStack* layers) {
    addShape(edges, fills, nullptr, layers);
}

void Rasterizer::addShape(REdge* edges, RColor* fills, RColor* clip, const BlendLayerStack* layers) {
    if (fills) {
        bool allInvisible = true;
        for (RColor* fill = fills; fill; fill = fill->chainNext) {
            allInvisible &= isInvisibleFill(fill);
        }
        if (allInvisible) {
            return;
        }
    }
    for (REdge* edge = edges; edge; edge = edge->next) {
        if (!edge->colour1) {
            m_host.setContentError();
            break;
        }
        if (!fills) {
            // Without a chain the edges name the fills: they are readied
            // here, their order keys as they come (a clip colour's key
            // stacks nothing: it is never painted).
            for (RColor* fill : {edge->colour1, edge->colour2}) {
                if (fill) {
                    m_tiedOrderKeys |= fill->fillType() != FillType::Clip;
                    fill->buildCache(this);
                    fill->resetThreadViews();
                    fill->rememberedNeighbour = nullptr;
                    m_clipLayers |= fill->fillType() == FillType::Clip || fill->clipLink;
                }
            }
        }
        queueEdge(edge);
    }
    if (layers && layers->count > 0) {
        // Composited groups read the destination back as it will be shown.
        m_row.opaqueDestination = true;
        m_layeredShapes = true;
    }
    int chainLength = 0;
    for (RColor* fill = fills; fill; fill = fill->chainNext) {
        fill->orderKey = (fill->orderKey & 0xFFFFu) | (m_shapeCounter & 0xFFFF0000u);
        // Fills of one key stack in the order their edges reach them.
        if (++chainLength > kKeyCheckedChain) {
            m_tiedOrderKeys = true;
        }
        for (RColor* other = fills; !m_tiedOrderKeys && other != fill; other = other->chainNext) {
            m_tiedOrderKeys = other->orderKey == fill->orderKey;
        }
        fill->insideCount = 0;
        fill->clipLink = clip;
        m_clipLayers |= clip || fill->fillType() == FillType::Clip;
        // A neighbour remembered in an earlier pass may belong to a node
        // whose fills were freed since.
        fill->rememberedNeighbour = nullptr;
        bool wasOpaque = fill->isOpaque();
        fill->setLayerStack(layers);
        if (BlendLayerStack* own = fill->layerStack()) {
            int top = own->count - 1;
            if (!isNormalBlend(own->blendModes[top]) && own->count < BlendLayerStack::kMaxLevels) {
                own->layerIds[own->count] = uint16_t(m_shapeCounter >> 16);
                own->blendModes[own->count] = kBlendNormal;
                own->releaseTransform(own->count);
                own->shaders[own->count] = nullptr;
                own->count++;
            }
            if (wasOpaque && fill->isPrepared()) {
                // Its painters were chosen for an opaque fill.
                fill->freeFillData();
            }
        }
        fill->buildCache(this);
        fill->resetThreadViews();
        if (GlyphRunList* runs = fill->glyphRuns()) {
            runs->prepareForPaint();
            // Sub-pixel coverage blends with the destination as shown.
            m_row.opaqueDestination |= fill->fillType() == FillType::SubpixelGlyphs;
        }
    }
    if (clip) {
        clip->resetThreadViews(true);
    }
    m_shapeCounter += 65536;
    m_tiedOrderKeys |= m_shapeCounter == 0;  // keys of later shapes repeat earlier ones
}

void Rasterizer::queueEdge(REdge* edge) {
    const SCURVE& c = edge->curve;
    if (m_buckets.empty() || c.anchor1.y > m_clip.ymax || c.anchor2.y <= m_clip.ymin) {
        return;
    }
    if (!c.isLine && int64_t(c.anchor2.y) - c.anchor1.y > kMaxCurveRows) {
        queueSplitCurve(*edge, 0);
        return;
    }
    m_edgeYMin = std::min(m_edgeYMin, c.anchor1.y);
    m_edgeYMax = std::max(m_edgeYMax, c.anchor2.y);
    m_edgeXMin = std::min({m_edgeXMin, c.anchor1.x, c.anchor2.x, c.control.x});
    m_edgeXMax = std::max({m_edgeXMax, c.anchor1.x, c.anchor2.x, c.control.x});
    size_t index = size_t(std::max(c.anchor1.y - m_clip.ymin, 0));
    if (index >= m_buckets.size()) {
        return;  // queued before resetEdges sized the buckets for this clip
    }
    REdge*& bucket = m_buckets[index];
    m_firstBucketUsed = std::min(m_firstBucketUsed, index);
    m_lastBucketUsed = std::max(m_lastBucketUsed, index);
    m_queuedCounting |= countingOf(edge->rule);
    edge->bucketNext = bucket;
    bucket = edge;
    m_hasEdges = true;
    m_nothingToPaint = false;
}

void Rasterizer::queueSplitCurve(const REdge& edge, int depth) {
    const SCURVE& c = edge.curve;
    if (c.anchor1.y > m_clip.ymax || c.anchor2.y <= m_clip.ymin) {
        return;
    }
    REdge piece = edge;
    piece.next = nullptr;
    if (depth >= kMaxCurveSplitDepth) {
        // Flat enough at this size to go on as a line.
        piece.curve.setLine(c.anchor1, c.anchor2);
    }
    if (piece.curve.isLine || int64_t(c.anchor2.y) - c.anchor1.y <= kMaxCurveRows) {
        m_splitEdges.push_back(piece);
        queueEdge(&m_splitEdges.back());
        return;
    }
    SCURVE halves[2];
    c.splitHalf(halves[0], halves[1]);
    for (SCURVE& half : halves) {
        if (half.anchor1.y > half.anchor2.y) {
            half.reverse();  // a curve that was not monotone in y
        }
        piece.curve = half;
        queueSplitCurve(piece, depth + 1);
    }
}

void Rasterizer::beginPaint(uint32_t rgb, BackgroundMode mode, const SRECT* eraseRects, int eraseCount) {
    m_preserveDestination = false;
    m_paintCount = 0;
    m_background.freeFillData();
    if (mode == kBackgroundErase) {
        m_background.makeEraser();
    } else {
        m_background.setSolid(nullptr, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
    }
    m_background.orderKey = 0;
    m_background.buildCache(this);
    m_backgroundEdges[0].curve.setLine({m_clip.xmin, m_clip.ymin}, {m_clip.xmin, m_clip.ymax});
    m_backgroundEdges[1].curve.setLine({m_clip.xmax, m_clip.ymin}, {m_clip.xmax, m_clip.ymax});
    addShape(m_backgroundEdges, &m_background);
    m_backgroundCovers = mode == kBackgroundSolid;
    if (mode != kBackgroundSolid || eraseCount <= 0) {
        return;
    }
    m_eraseEdges.clear();
    for (int i = 0; i < eraseCount; i++) {
        SRECT r = eraseRects[i];
        if (r.xmax - r.xmin <= 0 || r.ymax - r.ymin <= 0) {
            continue;
        }
        srectMultiplyByScale(r, m_aa);
        REdge left, right;
        left.colour1 = right.colour1 = &m_erase;
        left.rule = right.rule = kRuleWinding;
        left.dir = 1;
        right.dir = -1;
        left.curve.setLine({r.xmin, r.ymin}, {r.xmin, r.ymax});
        right.curve.setLine({r.xmax, r.ymin}, {r.xmax, r.ymax});
        m_eraseEdges.push_back(left);
        m_eraseEdges.push_back(right);
    }
    if (m_eraseEdges.empty()) {
        return;
    }
    for (size_t i = 0; i + 1 < m_eraseEdges.size(); i++) {
        m_eraseEdges[i].next = &m_eraseEdges[i + 1];
    }
    m_erase.freeFillData();
    addShape(m_eraseEdges.data(), &m_erase);
}

void Rasterizer::releaseFills() {
    m_background.freeFillData();
    m_erase.freeFillData();
    if (!m_hasEdges) {
        m_passClipLayers.release();
    }
}

void Rasterizer::copyFrom(const Rasterizer& main, int slot) {
    m_aa = main.m_aa;
    m_aaShift = main.m_aaShift;
    m_row = main.m_row;
    m_writeRun = main.m_writeRun;
    m_readRun = main.m_readRun;
    linearLight = main.linearLight;
    shortcuts = main.shortcuts;
    qualityFlags = main.qualityFlags;
    m_preserveDestination = main.m_preserveDestination;
    m_hasEdges = main.m_hasEdges;
    m_nothingToPaint = main.m_nothingToPaint;
    m_floatStepping = main.m_floatStepping;
    m_shapeCounter = main.m_shapeCounter;
    m_tiedOrderKeys = main.m_tiedOrderKeys;
    m_backgroundCovers = main.m_backgroundCovers;
    m_queuedCounting = main.m_queuedCounting;
    m_canvas = main.m_canvas;
    m_flipped = main.m_flipped;
    m_bits = main.m_bits;
    m_rowBytes = main.m_rowBytes;
    m_canvasHeight = main.m_canvasHeight;
    m_clip = main.m_clip;
    m_bounds = main.m_bounds;
    m_buckets = main.m_buckets;
    m_bucketLength = main.m_bucketLength;
    m_bucketsTop = main.m_bucketsTop;
    m_firstBucketUsed = main.m_firstBucketUsed;
    m_lastBucketUsed = main.m_lastBucketUsed;
    m_contentVersion = main.m_contentVersion;
    m_layeredShapes = main.m_layeredShapes;
    m_clipLayers = main.m_clipLayers;
    m_maxStack = main.m_maxStack;
    m_oneFill = main.m_oneFill;
    m_oneFillWinding = main.m_oneFillWinding;
    m_oneFillPixels = main.m_oneFillPixels;
    m_colourTop = m_colourBottom = m_topOpaque = m_lastPlaced = nullptr;
    std::fill(std::begin(m_edgeClassCount), std::end(m_edgeClassCount), 0);
    m_allocators = m_host.threadAllocators(slot, m_aa);
}

int32_t Rasterizer::bandHeight(int32_t rows, int aa, int threads) {
    return rows / (aa * (threads + 1)) * aa;
}

void Rasterizer::paintBandJob(void* data) {
    BandJob* job = static_cast<BandJob*>(data);
    job->clone->paintRows(job->firstEdgeRow, job->startRow, job->endRow);
}

void Rasterizer::paintBits() {
    if (!m_canvas || m_buckets.empty()) {
        return;
    }
    TelemetrySpan span(m_host.telemetry(), ".rend.paintbits");
    m_bits = m_canvas->bits();
    m_rowBytes = m_canvas->rowBytes();
    m_allocators = m_host.threadAllocators(0, m_aa);
    if (!m_bits || !m_allocators) {
        return;
    }
    m_readRun = m_preserveDestination ? gRowReaders[m_row.format] : readOpaqueWhite;
    m_floatStepping = m_host.contentVersion() > 12;
    noteOneOpaqueFill();

    int32_t ymin = std::max(roundDown(m_edgeYMin, m_aa), m_clip.ymin);
    int32_t ymax = std::min(roundUp(m_edgeYMax, m_aa), m_clip.ymax);
    int threads = 0;
    BandJob jobs[kMaxWorkers];
    RenderThreadPool* pool = m_host.renderThreads();
    int64_t rows = int64_t(ymax) - ymin;
    if (pool && rows >= 8 * int64_t(pool->processorCount())) {
        int64_t left = std::max(m_clip.xmin, roundDown(m_edgeXMin, m_aa));
        int64_t right = std::min(m_clip.xmax, roundUp(m_edgeXMax, m_aa));
        int64_t area = (right - left) / m_aa * (rows / m_aa);
        if (area > 5000) {
            threads = pool->acquireIdleThreads(std::min(kMaxWorkers, int(gMaxRenderThreads)));
        }
    }
    int32_t band = 0;
    if (threads > 0) {
        band = bandHeight(int32_t(rows), m_aa, threads);
        for (int i = 0; i < threads; i++) {
            if (!m_workers[i]) {
                m_workers[i].reset(new Rasterizer(m_host, i));
            }
            m_workers[i]->copyFrom(*this, i + 1);
            jobs[i] = {m_workers[i].get(), ymin, ymin + i * band, ymin + (i + 1) * band};
            pool->startJob(i, paintBandJob, &jobs[i]);
        }
    }
    paintRows(ymin, ymin + threads * band, ymax);
    for (int i = 0; i < threads; i++) {
        pool->waitUntilIdle(i);
    }
    for (int i = 0; i <= threads; i++) {
        RasterizerAllocators* allocators = i == 0 ? m_allocators : m_workers[i - 1]->m_allocators;
        if (allocators) {
            allocators->runs.reset();
            allocators->stacks.reset();
            allocators->passStacks.reset();
            allocators->activeEdges.reset();
            allocators->temp.reset();
        }
    }
}

void Rasterizer::finish() {
    if (clearOnFirstPaint && m_paintCount == 0 && m_canvas) {
        m_canvas->clearRect(&m_bounds);
    }
    m_paintCount++;
    if (m_hasEdges) {
        if (!m_nothingToPaint) {
            paintBits();
        }
        resetEdges();
        m_preserveDestination = true;
    }
}

void Rasterizer::paintToBackedCanvas() {
    IGPUCompositing* backing = m_canvas != nullptr ? m_canvas->gpuBacking() : nullptr;
    if (!m_hasEdges || backing == nullptr)
        return;
    if (!m_nothingToPaint) {
        SRECT pixels{std::max(roundDown(m_edgeXMin, m_aa), m_clip.xmin), std::min(roundUp(m_edgeXMax, m_aa), m_clip.xmax),
                     std::max(roundDown(m_edgeYMin, m_aa), m_clip.ymin), std::min(roundUp(m_edgeYMax, m_aa), m_clip.ymax)};
        pixels = {pixels.xmin >> m_aaShift, pixels.xmax >> m_aaShift, pixels.ymin >> m_aaShift,
                  pixels.ymax >> m_aaShift};
        if (pixels.xmin < pixels.xmax && pixels.ymin < pixels.ymax && m_canvas->lock(&pixels, 0)) {
            // Painted over what the canvas shows; the lock may have moved
            // its pixels.
            const bool preserve = m_preserveDestination;
            m_preserveDestination = true;
            m_bits = m_canvas->bits();
            m_rowBytes = m_canvas->rowBytes();
            paintBits();
            m_preserveDestination = preserve;
            m_canvas->unlock(0);
            backing->upload(*m_canvas, pixels, pixels.xmin, pixels.ymin);
        }
    }
    resetEdges();
}

void Rasterizer::copyRowAbove(int32_t pixelRow) {
    setRowDestination(pixelRow - 1);
    const uint8_t* above = m_row.rowBits;
    setRowDestination(pixelRow);
    size_t offset = size_t(m_bounds.xmin + m_row.xOffset) * 4;
    std::memcpy(m_row.rowBits + offset, above + offset, size_t(m_bounds.xmax - m_bounds.xmin) * 4);
    m_rowComplete = true;
}

void Rasterizer::setRowDestination(int32_t pixelRow) {
    m_row.y = pixelRow;
    int32_t stored = m_flipped ? m_canvasHeight - 1 - pixelRow : pixelRow;
    m_row.rowBits = m_bits + int64_t(stored) * m_rowBytes;
}

void Rasterizer::paintRows(int32_t firstEdgeRow, int32_t startRow, int32_t endRow) {
    m_bandStart = startRow;
    m_bandEnd = endRow;
    m_activeEdges = nullptr;
    m_lastInserted = nullptr;
    m_lastPlaced = nullptr;
    m_runs = nullptr;
    std::fill(std::begin(m_edgeClassCount), std::end(m_edgeClassCount), 0);
    m_movingEdges = 0;
    m_replayReady = m_replayed = m_keptRowComplete = false;
    m_keptRow.forget();
    m_lastRowPainted = m_apartRow = INT32_MIN;
    // Partial rows, box rows and recorded spans name a span's stack by its
    // top alone, which a clip layer can hide: passes with clip layers paint
    // their stacks through the runs.
    m_partialRows = shortcuts && m_aa > 1 && m_backgroundCovers && !m_preserveDestination &&
                    m_row.format != kCanvasFormat555 && !m_tiedOrderKeys && !m_layeredShapes && !m_clipLayers;
    // (A one-fill pass leaves the cell walk only rows it has no memory
    // for: those are walked without running on, and the fills' ways are
    // not looked through.)
    m_cellRowsRunOn = !m_tiedOrderKeys && !m_oneFill && fillsCountedOneWay();
    m_endedNow.clear();
    m_endedAbove.clear();
    m_endedLost = m_endedNowMoved = m_endedAboveMoved = false;
    m_plainSolidsNoted = false;
    // Linear light sums each stack's colour through the decoding curve,
    // which is worth doing only for the sums that are read.
    m_solidSums = shortcuts && !(linearLight && m_aa >= 8);
    bool boxRows = m_partialRows && m_solidSums;
    if (!m_allocators || startRow >= endRow) {
        return;
    }
    if (m_stackCache) {
        m_stackCache->clear();
    }
    m_passStackBytes = 0;
    m_rowSerial++;
    // Rows whose stacks are all one opaque solid are recorded and resolved
    // through the cells; without memory for them, they go into runs.
    if (!m_cells) {
        m_cells.reset(new (std::nothrow) PixelCells());
    }
    bool cellsReady = m_cells && m_cells->reserve((m_clip.xmax - m_clip.xmin) >> m_aaShift);
    // Only the main thread reports to the sampler, once per pixel row.
    Sampler* sampler = m_threadIndex < 0 ? m_host.sampler() : nullptr;
    SamplerPseudoFrame renderFrame(sampler, "[render]");
    auto sampleRow = [sampler] {
        if (sampler) {
            sampler->sampleIfDue();
        }
    };
    // Edges that began above the band enter as if they began at its start.
    // Edges that meet at one x may then lie in another order than one pass
    // has them in, which decides nothing but the order of fills with equal
    // keys: with such fills, the edges go through the rows above the band
    // as one pass takes them (entering, sorted, stepped, leaving), unpainted.
    for (int32_t r = firstEdgeRow; r < startRow; r++) {
        if (m_tiedOrderKeys) {
            insertEdges(r, r);
            sortActiveEdges();
            advanceActiveEdges(r, 1);
        } else {
            insertEdges(r, startRow);
        }
    }
    m_needsSort = true;
    int32_t y = startRow;
    if (m_aa == 1) {
        while (y < endRow) {
            insertEdges(y, y);
            sortActiveEdges();
            int32_t next = repeatsTo(y, endRow);
            m_repeatRows = next - y;
            processRow(y, m_repeatRows);
            m_repeatRows = 1;
            y = next;
            sampleRow();
        }
    } else {
        if (m_oneFill) {
            // Rows it leaves (without memory) go on in the general walk.
            int32_t reached = paintOneFillRows(y, endRow);
            boxRows = boxRows && reached == y;
            y = reached;
        }
        while (y < endRow) {
            insertEdges(y, y);
            compactActiveEdges();
            sampleRow();
            if (boxRows) {
                boxRows = false;
                if (paintBoxRows(firstEdgeRow, y, endRow)) {
                    continue;
                }
            }
            if (paintFastRows(y, endRow)) {
                continue;
            }
            // Sub-rows that are alike are processed once, standing for all.
            int32_t pixelRowEnd = y + m_aa;
            m_endedAbove.swap(m_endedNow);
            m_endedNow.clear();
            m_endedAboveMoved = m_endedNowMoved;
            m_endedNowMoved = false;
            m_partialRow = m_partialRows && planPartialRow(y);
            // Partial rows go into runs: resolving recorded spans works on
            // the whole row.
            m_recordingSpans = !m_partialRow && m_solidSums && cellsReady && !m_clipLayers;
            m_spansToCells = m_recordingSpans && m_movingEdges > 0 && meetsOpaqueSolidsOnly(y, pixelRowEnd);
            m_spanEnds.clear();
            m_spanStacks.clear();
            m_segmentCount = 0;
            uint64_t changesBefore = 0;
            while (y < pixelRowEnd) {
                sortActiveEdges();
                m_subRowWeight = alikeSubRows(y, pixelRowEnd);
                changesBefore = m_activeEdgeChanges;
                if (m_segmentCount > 0 || !replaySegment(y)) {
                    processRow(y, m_subRowWeight);
                }
                y += m_subRowWeight;
                if (y < pixelRowEnd) {
                    insertEdges(y, y);
                }
            }
            // A pixel row that is the row above replayed whole paints its
            // bytes, when those came from the spans alone (no destination
            // read, no dither).
            bool copyAbove =
                m_replayed && m_segmentCount == 1 && m_segmentWeight[0] == m_aa && m_keptRowComplete;
            keepSegmentForReplay(changesBefore);
            m_subRowWeight = 1;
            if (copyAbove) {
                int32_t pixelRow = (y - 1) >> m_aaShift;
                copyRowAbove(pixelRow);
                // The same spans and bytes as the row above.
                if (m_keptRow.isAbove(pixelRow)) {
                    m_keptRow.pixelRow = pixelRow;
                } else {
                    m_keptRow.forget();
                }
            } else {
                resolveRow((y - 1) >> m_aaShift);
                if (m_partialRow) {
                    copyUnchangedPixels((y - 1) >> m_aaShift);
                }
            }
            m_lastRowPainted = (y - 1) >> m_aaShift;
            m_apartRow = m_partialRow && m_stretchesApart ? m_lastRowPainted : INT32_MIN;
            m_partialRow = false;
            m_keptRowComplete = m_replayReady && m_keptWholeRow && m_rowComplete && !m_preserveDestination &&
                                m_row.format != kCanvasFormat555;
            m_replayed = false;
            m_recordingSpans = m_spansToCells = false;
            m_allocators->runs.rewind();
            m_allocators->stacks.rewind();
            m_rowSerial++;
            m_runs = nullptr;
        }
    }
    // Edges still active end with the band.
    m_activeEdges = nullptr;
    m_lastInserted = nullptr;
    m_movingEdges = 0;
}

bool Rasterizer::paintFastRows(int32_t& y, int32_t endRow) {
    if ((m_aa != 2 && m_aa != 4) || m_edgeClassCount[2] > 0) {
        return false;
    }
    // Up to the next row where an edge starts, nothing changes between
    // pixel boundaries: those rows are painted at pixel resolution.
    int32_t stop = roundDown(nextEdgeStart(y + 1, endRow), m_aa);
    if (stop <= y) {
        return false;
    }
    int aa = m_aa;
    m_rowShift = m_aaShift;
    m_aa = 1;
    m_fastPath = true;
    m_replayReady = false;
    m_keptRow.forget();
    m_lastRowPainted = m_apartRow = INT32_MIN;
    if (m_activeEdges) {
        sortActiveEdges();
        while (y < stop) {
            // Every edge here is vertical and starts and ends on pixel rows.
            int32_t next = std::max(roundDown(repeatsTo(y, stop), aa), y + aa);
            m_repeatRows = (next - y) >> m_rowShift;
            processRow(y, next - y);
            m_repeatRows = 1;
            y = next;
        }
    } else {
        y = stop;
    }
    m_fastPath = false;
    m_aa = aa;
    m_rowShift = 0;
    return true;
}

int32_t Rasterizer::repeatsTo(int32_t y, int32_t stop) const {
    if (!shortcuts || m_movingEdges > 0 || y + 1 >= stop) {
        return y + 1;
    }
    for (const RActiveEdge* a = m_activeEdges; a; a = a->next) {
        stop = std::min(stop, a->yEnd);
    }
    return std::max(nextEdgeStart(y + 1, stop), y + 1);
}

int32_t Rasterizer::nextEdgeStart(int32_t from, int32_t stop) const {
    if (m_firstBucketUsed > m_lastBucketUsed) {
        return stop;
    }
    // No bucket past the last one used holds edges.
    int64_t end = std::min(int64_t(stop), int64_t(m_clip.ymin) + int64_t(m_lastBucketUsed) + 1);
    for (int64_t row = std::max(int64_t(from), int64_t(m_clip.ymin)); row < end; row++) {
        if (m_buckets[size_t(row - m_clip.ymin)]) {
            return int32_t(row);
        }
    }
    return stop;
}

void Rasterizer::scalePoint(SPOINT& point) const {
    point.x = int32_t(uint32_t(point.x) * uint32_t(m_aa));
    point.y = int32_t(uint32_t(point.y) * uint32_t(m_aa));
}

void Rasterizer::unscalePoint(SPOINT& point) const {
    point.x >>= m_aaShift;
    point.y >>= m_aaShift;
}

void Rasterizer::scaleMatrix(const MATRIX& source, MATRIX& destination) const {
    MATRIX copy = source;
    if (m_aa == 1) {
        destination = copy;
        return;
    }
    MATRIX scale;
    if (m_host.matrixForm() == MatrixForm::Float) {
        scale.setFloatScale(1.0f / float(m_aa), 1.0f / float(m_aa));
    } else {
        scale.setFixedScale(65536 / m_aa, 65536 / m_aa);
    }
    MATRIX::concat(copy, scale, destination);
}

void Rasterizer::unscaleMatrix(MATRIX& matrix) const {
    if (m_aa != 1) {
        scaleMatrix(matrix, matrix);
    }
}

void srectMultiplyByScale(SRECT& rect, int factor) {
    rect.xmin *= factor;
    rect.xmax *= factor;
    rect.ymin *= factor;
    rect.ymax *= factor;
}

void srectDivideByScale(SRECT& rect, int factor) {
    int shift = factor == 2 ? 1 : factor == 4 ? 2 : factor == 8 ? 3 : factor == 16 ? 4 : 0;
    rect.xmin >>= shift;
    rect.xmax >>= shift;
    rect.ymin >>= shift;
    rect.ymax >>= shift;
}
