// Rasterizer: turns the outlines of everything drawn in one frame into the
// pixels of one canvas. Shapes (a chain of REdge records and the chain of
// fills they bound) are queued into per-row buckets; one paint pass then
// sweeps the target top to bottom: on each row the active edges and their
// fill rules decide which fills lie inside between successive edges, and
// each run is painted with the visible stack of fills, topmost first,
// stopping at the first opaque one. Anti-aliasing works on a grid AA times
// finer than the pixels in both axes (AA 1, 2, 4, 8 or 16); coverage of the
// sub-rows of a pixel row is resolved into pixels at the end of the row.
// Large areas are painted in horizontal bands by worker clones on the
// host's background threads, with the calling thread painting the last
// band; every thread writes the same bytes it would write alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "display/geometry/Rect.h"
#include "render/software/RColor.h"
#include "render/software/REdge.h"
#include "render/software/PassClipLayers.h"
#include "render/software/RActiveEdge.h"
#include "render/software/RRun.h"
#include "render/software/RowReuse.h"
#include "render/software/RowTarget.h"
#include "render/software/SpanTables.h"

class Canvas;
class RenderHost;
struct BlendLayerStack;
struct MATRIX;
struct RActiveEdge;
struct RasterizerAllocators;
class StackColourCache;
class BoxRows;
class PixelCells;
struct StackColourEntry;

class Rasterizer {
public:
    static constexpr int kMaxWorkers = 15;
    static constexpr int kMaxDirtyRects = 3;

    // Background modes of beginPaint.
    enum BackgroundMode { kBackgroundSolid = 0, kBackgroundErase = 1 };

    explicit Rasterizer(RenderHost& host);
    ~Rasterizer();
    Rasterizer(const Rasterizer&) = delete;
    Rasterizer& operator=(const Rasterizer&) = delete;

    // Attaches the canvas (locked by the caller while painting) and clips to
    // clipPixels (null: the whole canvas); aa 0 keeps the current factor.
    void setup(Canvas* canvas, const SRECT* clipPixels, int aa);
    // Empties the buckets, the colour list and the active edges.
    void resetEdges();
    // Pixel rectangles; the first three are kept.
    void setDirtyRects(const SRECT* rects, int count);
    // Whether a sub-pixel rectangle overlaps a dirty rectangle.
    bool intersectsDirty(const SRECT& rect) const;
    // The sub-pixel rectangle holding every dirty rectangle (empty: none).
    SRECT dirtyBounds() const;

    // Queues a shape and prepares its fills for this rasterizer's canvas.
    // Fills whose order keys' lower halves the caller set are stacked by
    // shape, later shapes above earlier ones; a shape whose fills are all
    // clear adds nothing. Without a fill chain the edges' own fills are
    // used. Curve edges taller than 256 rows are split here, so no builder
    // can make the stepping read past its reciprocal tables.
    // With `layers`, the blend groups that enclose the shape: each fill gets
    // its own copy, topped by a normal level of the shape's own when the
    // innermost group blends otherwise (so that the shape's fills composite
    // together before they blend), and is always composited.
    void addShape(REdge* edges, RColor* fills, const BlendLayerStack* layers = nullptr);
    // The same, clipped: every fill of the chain is drawn only where the
    // clip colour and the clip colours that gate it are inside (null: no
    // clip). A clip colour in the chain nests inside the clip.
    void addShape(REdge* edges, RColor* fills, RColor* clip, const BlendLayerStack* layers);
    // Gives the group the draw pass opens next (level layers.count) an id of
    // its own.
    void markLayer(BlendLayerStack& layers);
    // Queues the background below every shape added later: the given colour
    // (0xRRGGBB) or, in erase mode, transparency; in solid mode the erase
    // rectangles (pixels) are made transparent too.
    void beginPaint(uint32_t rgb, BackgroundMode mode, const SRECT* eraseRects, int eraseCount);
    // Releases the prepared data of the background and erase fills, and
    // the pass's clip layers once nothing queued refers to them.
    void releaseFills();
    // Clip colours and mask outlines made for the queued shapes: they live
    // until releaseFills after the paint.
    PassClipLayers& passClipLayers() { return m_passClipLayers; }
    // The paint pass over the locked canvas.
    void paintBits();
    // Paints what is queued and resets for the next batch.
    void finish();
    // The same into a canvas with a GPU backing: the queued edges' pixel
    // rectangle is painted over what the canvas holds and handed to the
    // backing. Clip colours keep their state but lose their outlines
    // (PassClipLayers::restoreClipLayers queues them again).
    void paintToBackedCanvas();

    // The bands painted as passes of one opaque solid over the background,
    // by every thread since the program began.
    static uint64_t oneFillBandsPainted() { return s_oneFillBands.load(std::memory_order_relaxed); }
    // The times a long active list was copied into one block in its order,
    // by every thread since the program began.
    static uint64_t activeListsCompacted() { return s_activeListsCompacted.load(std::memory_order_relaxed); }

    // Whether the point lies inside any fill of the shape.
    static bool hitTest(REdge* edges, RColor* fills, SPOINT point);

    // The rows of each worker's band when `threads` workers share `rows`
    // rows with the calling thread: whole pixel rows, the same for every
    // worker; the calling thread paints the last band and the remainder.
    static int32_t bandHeight(int32_t rows, int aa, int threads);

    // Between pixels and the sub-pixel grid.
    void scalePoint(SPOINT& point) const;
    void unscalePoint(SPOINT& point) const;
    void scaleMatrix(const MATRIX& source, MATRIX& destination) const;
    void unscaleMatrix(MATRIX& matrix) const;

    Canvas* canvas() const { return m_canvas; }
    int aa() const { return m_aa; }
    int threadIndex() const { return m_threadIndex; }
    // The slot of this rasterizer's thread in a shader job (ShaderJob.h):
    // 0 on the main rasterizer, its workers 1 and up.
    int shaderSlot() const { return m_threadIndex + 1; }
    RenderHost& host() const { return m_host; }
    const RowTarget& row() const { return m_row; }
    RowWriter writeRun() const { return m_writeRun; }
    RowReader readRun() const { return m_readRun; }
    int32_t contentVersion() const { return m_contentVersion; }
    const SRECT& clip() const { return m_clip; }
    const SRECT& bounds() const { return m_bounds; }
    bool preserveDestination() const { return m_preserveDestination; }
    // Whether what the canvas holds shows below the shapes (true) or they
    // paint over opaque white; beginPaint and finish set it too.
    void setPreserveDestination(bool preserve) { m_preserveDestination = preserve; }
    RasterizerAllocators* allocators() const { return m_allocators; }
    int workerCount() const;

    // Options of the owner.
    bool linearLight = false;        // AA 8 and 16 average sub-pixels in linear light
    uint8_t qualityFlags = 1;        // BitmapQualityFlags: smoothing allowed
    bool clearOnFirstPaint = false;  // the first finish of a frame clears the canvas
    // Off: every row takes the general path (no merged sub-rows, no summed
    // solid stacks), which the shortcuts must match byte for byte.
    bool shortcuts = true;
    void setDither(bool dither) { m_row.dither = dither; }

    // Blends a span of at most kMaxSpan pixels over the current row when the
    // destination is preserved, else writes it.
    void writeSpan(int32_t x0, int32_t x1, const SpanPixel* pixels);
    // Paints [x0, x1) of the current pixel row with a stack of fills, top
    // first, compositing bottom-up; and the same span of the rows below it,
    // `rows` rows in all.
    void compositeStack(int32_t x0, int32_t x1, RColor* const* fills, int count, int32_t rows = 1);
    // The stack's pixels for [x0, x1) (at most kMaxSpan) into the buffer,
    // over the destination where the bottom does not cover it.
    void composeStack(int32_t x0, int32_t x1, RColor* const* fills, int count, SpanPixel* buffer);
    // Composites the lowest of `remaining` fills and those above it that
    // share its group at the level below `level` (-1: the top) into the
    // buffer; answers the fills left.
    int compositeLayers(RColor* const* fills, int remaining, int32_t x0, int32_t x1, SpanPixel* buffer,
                        int level);

    // The visible stack of a sub-row's span, topmost first, as every run
    // the span covers receives it.
    struct SubRowStack {
        RColor* fills[RRun::kMaxStack];
        int depth = 0;
        bool built = false;
        bool nonSolid = false;
        bool needsBlend = false;
        bool overflowed = false;           // fills past the last slot overwrote it
        bool summable = false;             // plain solids: `colour` is the stack's
        bool fillsWalked = false;          // `fills` holds the stack (else only its top)
        SpanPixel colour{};                // the solids composited, for the sums
        RColor* const* written = nullptr;  // the fills as the runs keep them
        StackColourEntry* cached = nullptr;  // the cache entry that knows this stack
    };

private:
    struct Accumulator;
    struct BandJob;

    Rasterizer(RenderHost& host, int threadIndex);

    void copyFrom(const Rasterizer& main, int slot);
    static void paintBandJob(void* data);
    void paintRows(int32_t firstEdgeRow, int32_t startRow, int32_t endRow);
    bool paintFastRows(int32_t& y, int32_t endRow);
    // Rows that repeat: while every active edge is vertical, the rows from y
    // down to the next that an edge starts or ends on cross the same edges,
    // and each span flushed on y is painted on all of them. Answers that
    // next row (at most `stop`; y + 1 where edges move).
    int32_t repeatsTo(int32_t y, int32_t stop) const;
    // The first row in [from, stop) that edges start on; stop if none.
    int32_t nextEdgeStart(int32_t from, int32_t stop) const;
    void paintOpaqueTop(RColor* top, int32_t x0, int32_t x1, int32_t rows);
    // Words from a pixel of the current row to the one below it on the
    // canvas (negative on a flipped canvas).
    int64_t rowStepWords() const { return (m_flipped ? -int64_t(m_rowBytes) : int64_t(m_rowBytes)) / 4; }
    int32_t m_repeatRows = 1;  // the pixel rows the spans being flushed stand for
    // Passes whose edges are all vertical and whose fills are plain solids:
    // painted from a span list kept from row to row (BoxRows.h), from y to
    // endRow. Answers false, having painted nothing, when the pass is not
    // one of those.
    bool paintBoxRows(int32_t firstEdgeRow, int32_t& y, int32_t endRow);
    bool gatherBoxEdges(int32_t y, int32_t endRow);
    // Hands the rows from y on to the general loop, as a band starting at y.
    void resumeGeneralRows(int32_t firstEdgeRow, int32_t y);
    std::unique_ptr<BoxRows> m_boxRows;
    // Passes of one opaque solid fill over the opaque background, counted
    // by one rule (OneFillRows.cpp): each pixel row keeps only the count of
    // samples inside the fill per pixel. The fill (its `winding` rule, else
    // toggles) or null where the pass is not one of those.
    RColor* oneOpaqueFill(bool& winding) const;
    // Notes the pass's fill and the colours of each count, before the bands
    // start.
    void noteOneOpaqueFill();
    // Paints the pixel rows from y (on a pixel row) to endRow; answers the
    // row it reached (y where the pass is not one of those).
    int32_t paintOneFillRows(int32_t y, int32_t endRow);
    bool walkOneFillRow(int32_t y, const RColor* fill);  // false: no memory, nothing changed
    // While those rows run, the active edges are held in m_activeArray in
    // x order, not in the list, which is linked again when they stop: the
    // walk steps them without going from edge to edge, enters new ones in
    // place and keeps the others in the order of their x on the next row.
    bool holdActiveEdgesInArray();  // false: no memory, the list is kept
    void linkActiveEdgesFromArray();
    // Puts the edges entered from m_activeArray[from] on in place, each
    // after those of its x, as the list would have them.
    void placeEnteredEdges(size_t from);
    // Takes the walked edges (m_activeArray's first `edges`) that end by
    // the next row out (those m_cellEnding marks) and holds the
    // others in the order of their x there (column `count` of `rows`).
    void keepEdgesForNextRow(const int32_t* rows, int32_t count, int64_t firstEnd, size_t edges);
    std::vector<RActiveEdge*> m_activeArray;
    size_t m_activeArrayCount = 0;
    bool m_activeInArray = false;
    void resolveOneFillRow(int32_t pixelRow);
    static std::atomic<uint64_t> s_oneFillBands;
    RColor* m_oneFill = nullptr;  // as the edges name it
    bool m_oneFillWinding = false;
    std::vector<uint32_t> m_oneFillPixels;  // the pixel of each count of samples inside
    std::vector<int32_t> m_oneFillSteps;    // the count's steps, per pixel of the row
    void queueEdge(REdge* edge);
    void queueSplitCurve(const REdge& edge, int depth);
    void setRowDestination(int32_t pixelRow);

    // Active edges and fill rules.
    void insertEdges(int32_t bucketRow, int32_t targetRow);
    // Links the edge into the active list at its x, walking from the edge
    // linked last.
    void linkActiveEdge(RActiveEdge* active);
    // Copies the active list into one block of memory in its order, once
    // enough edges entered since the last copy: the walks of a long list
    // then read its nodes one after another, where nodes allocated as
    // they entered lie scattered and every step waits for memory (so that
    // a row of thousands of edges cost more per edge the more there were).
    // A shortcut: the general path keeps the nodes where they were made.
    void compactActiveEdges();
    std::vector<RActiveEdge*> m_enteringEdges;  // a bucket's edges, while they are ordered
    void setupActiveEdge(RActiveEdge* active, const REdge& edge, int32_t targetRow);
    void stepActiveEdge(RActiveEdge* active, int32_t nextRow);
    void sortActiveEdges();
    void processRow(int32_t y, int32_t rowStep);
    void startSubRowSpans();
    void removeActiveEdge(RActiveEdge* active);
    // To row y + rowStep, or out of the list where the edge ends.
    void advanceActiveEdge(RActiveEdge* active, int32_t y, int32_t rowStep);
    void advanceActiveEdges(int32_t y, int32_t rowStep);
    void applyRule(RColor* fill, int delta, int32_t x);
    void crossEdge(RActiveEdge* active);  // applies its rule to the list
    // The same, on a row that meets opaque solids only.
    template <typename Flush>
    void crossOpaqueSolidEdge(RActiveEdge* active, Flush flush);
    template <typename Flush>
    void enterOrLeaveOpaqueSolid(RColor* fill, uint8_t inside, Flush flush);
    // Sub-rows whose spans go into the cells, walked together.
    static constexpr size_t kMaxCellSubRows = 16;
    bool walkCellSubRows(int32_t y);
    // Each edge's x on the sub-rows, in the order `edges` (a cursor of
    // RActiveEdge.h) gives them, the sub-rows it crosses and, with `notes`,
    // what those keep of it. Answers the first row an edge ends at.
    template <typename Edges>
    int32_t stepCellEdges(int32_t y, int32_t count, int32_t* rows, size_t stride, Edges edges,
                          const SteppedEdgeNotes* notes);
    // The edges [from, to) of the list, from `first` on, which cross one
    // another within the sub-rows walked: each sub-row's changes go into
    // the cells apart. Answers the edge after them.
    RActiveEdge* walkCellCluster(RActiveEdge* first, size_t from, size_t to, const int32_t* rows,
                                 int32_t count);
    // The same where every edge bounds one fill by one rule; false, with
    // nothing walked, where they do not.
    template <typename SortFor>
    bool walkOneFillCluster(size_t n, const CellEdgeRows* present, const int32_t* rows, int32_t count,
                            SortFor sortFor);
    // For such clusters of up to kCountedClusterEdges edges: whether the
    // last sub-row's order is known (no two x equal there, or no two fills
    // share a key), leaving m_cellOrder in it; then the changes of every
    // sub-row, from the edges' counts (`in` and `out` the tops with the
    // fill inside and not), and the fill's count as the last sub-row
    // leaves it.
    static constexpr size_t kCountedClusterEdges = 16;
    bool lastOrderApart(size_t n, const int32_t* rows, int32_t count);
    template <int kLanes>  // count rounded up to four
    uint8_t countOneFillCrossings(size_t n, const CellEdgeRows* present, const int32_t* rows, int32_t count,
                                  bool winding, uint8_t entering, const RColor* in, const RColor* out);
    // Whether some fill is counted both by toggles and by winding among the
    // n edges from `first` on (true, too, where there are many of both).
    bool clusterMixesWays(const RActiveEdge* first, size_t n) const;
    // Whether the first `partial` edges of m_cellPartial, which start or end
    // within the sub-rows, change every fill alike on each of them.
    bool partialEdgesEvenOut(size_t partial, int32_t count) const;
    static constexpr size_t kMaxPartialEdges = 16;
    // Whether no queued fill is counted both by toggles and by winding.
    bool fillsCountedOneWay();
    struct FillWays {
        const RColor* fill;
        uint8_t ways;
    };
    std::vector<FillWays> m_fillWays;  // its table
    // A change of top at x (sub-pixels) on `count` sub-rows, or one.
    void addCellChange(const int32_t* xs, int32_t count, const RColor* from, const RColor* to);
    void addCellChangeAt(int32_t x, const RColor* from, const RColor* to);
    // Room in the scratch below for the active edges and those that enter
    // on the sub-rows [from, end) (their count in `edges`), each with
    // `rowStride` x values; false, nothing entered, when memory runs out.
    bool reserveSubRowWalk(int32_t from, int32_t end, size_t rowStride, size_t& edges);
    std::vector<int32_t> m_cellRowX;       // each edge's x on each of the sub-rows
    std::vector<CellEdgeRows> m_cellPresent;  // the sub-rows each crosses
    std::vector<int32_t> m_cellReach;      // the greatest x of the edges up to each, on each sub-row
    std::vector<uint8_t> m_cellApart;      // edge i and those after it lie right of those before
    std::vector<RActiveEdge*> m_cellCluster;  // a cluster's edges, in list order (the one-fill walk: scratch)
    std::vector<uint64_t> m_cellOrder;        // ... in a sub-row's order
    std::vector<int8_t> m_cellDirs;
    std::vector<uint8_t> m_cellEnding;  // the one-fill walk's edges that end by the next row
    struct PartialEdge {
        const RActiveEdge* edge;
        CellEdgeRows rows;
    };
    std::vector<PartialEdge> m_cellPartial{kMaxPartialEdges};
    // The order of crossings at one x decides nothing in this pass (no two
    // fills share a key, none is counted both ways): the cell walk runs on
    // through sub-rows where edges start and end.
    bool m_cellRowsRunOn = false;
    // Whether the active edges bound opaque solids only, as last looked at
    // when m_activeEdgeChanges had this count.
    uint64_t m_activeLookedAt = UINT64_MAX;
    bool m_activeOpaqueSolids = false;
    void toggle(RColor* fill, int32_t x);
    void insertFill(RColor* fill, int32_t x);
    RColor* placeOf(RColor* fill) const;  // the listed fill it goes below (null: the top)
    void linkFill(RColor* fill, RColor* above);
    void removeFill(RColor* fill, int32_t x);
    bool isVisibleChange(const RColor* above) const;
    bool liesAbove(const RColor* fill, const RColor* other) const;
    void flushSpan(int32_t x);
    void flushSpanToPixels(int32_t x);
    void clearColourList();

    // Coverage runs.
    void newRunList();
    void addSpanToRuns(int32_t x0, int32_t x1);
    void flushSpanToRuns(int32_t x);
    void recordSpan(int32_t x);
    bool recordAsAbove(int32_t x);
    void keepSegmentForReplay(uint64_t changesBefore);
    bool replaySegment(int32_t y);
    bool meetsOpaqueSolidsOnly(int32_t y, int32_t pixelRowEnd);
    void addSpanToCells(int32_t start, int32_t x, const RColor* top, int32_t weight);
    void copyRowAbove(int32_t pixelRow);
    void replayRecordedSpans();
    void resolveRecordedRow(int32_t pixelRow);
    // Reuse of the row above (RasterizerRowReuse.cpp).
    bool compareWithKeptRow(int32_t pixelRow);
    size_t segmentEnd(int k) const {
        return k + 1 < m_segmentCount ? size_t(m_segmentStart[k + 1]) : m_spanEnds.size();
    }
    void spanKeysOf(int k, std::vector<SpanKey>& keys) const;
    bool rowBytesComeFromSpans() const;
    int32_t copyPixelsFromAbove(int32_t pixelRow);
    void keepRow(int32_t pixelRow);
    // Rows redrawn only where they differ from the row above
    // (RasterizerPartialRows.cpp).
    bool planPartialRow(int32_t y);
    bool addRowEvent(RColor* fill, int32_t x, int32_t yStart, int32_t yEnd, uint8_t rule, int8_t dir,
                     int32_t y);
    void processPartialRow(int32_t y, int32_t rowStep);
    void enterRedrawn(int32_t from);
    void holdColourList();
    void copyUnchangedPixels(int32_t pixelRow);
    void markStretchChanges(int32_t y);
    void notePlainSolids();
    void noteFillWays();
    static bool isPlainSolid(const RColor* fill);
    // Applies an edge's rule to the inside counts of its fills as
    // `count(fill, newCount)` records them: toggles set 0 or 1, winding adds
    // the direction (modulo 256).
    template <typename Edge, typename Count>
    static void countCrossing(const Edge& a, Count count) {
        if (a.rule == kRuleWinding) {
            count(a.colour1, uint8_t(a.colour1->insideCount + a.dir));
        } else {
            count(a.colour1, uint8_t(a.colour1->insideCount ? 0 : 1));
            if (a.rule == kRuleTwoSided && a.colour2) {
                count(a.colour2, uint8_t(a.colour2->insideCount ? 0 : 1));
            }
        }
    }
    void noteEndedEdge(const RActiveEdge* active);  // a vertical one
    void buildSubRowStack();
    bool walkSubRowStack();
    void addStack(RRun* run);
    int32_t alikeSubRows(int32_t y, int32_t pixelRowEnd) const;
    SpanPixel stackColour(RRun* run, int entry, uint32_t key);
    RColor* const* writtenStack();
    RRun* splitRun(RRun* run, int32_t x);
    SpanPixel runColourAt(RRun* run, int32_t pixelX);
    SpanPixel evaluate(RColor* fill, uint32_t key, bool forceOpaque);
    void resolveRow(int32_t pixelRow);
    void accumulate(Accumulator& acc, int32_t pixelX, SpanPixel colour, int32_t weight);
    void flushPixel(Accumulator& acc);
    void writePixel(int32_t x, SpanPixel colour);
    SpanPixel averageOfSubRows(SpanPixel sum) const;
    // Stores of resolved pixels: one written over whatever the row holds,
    // and a run of one colour.
    void storePixel(int32_t x, SpanPixel colour);
    void storeRun(int32_t x0, int32_t x1, SpanPixel colour, SpanPixel* buffer);  // buffer: kMaxSpan

    RenderHost& m_host;
    int m_threadIndex;
    int m_aa = 2;
    int m_aaShift = 1;
    int m_rowShift = 0;
    bool m_fastPath = false;
    RowTarget m_row;
    RowWriter m_writeRun = nullptr;
    RowReader m_readRun = nullptr;

    // Target.
    Canvas* m_canvas = nullptr;
    uint8_t* m_bits = nullptr;
    int32_t m_rowBytes = 0;
    int32_t m_canvasHeight = 0;
    bool m_flipped = false;
    SRECT m_clip{0, 0, 0, 0};    // sub-pixels
    SRECT m_bounds{0, 0, 0, 0};  // pixels
    SRECT m_dirty[kMaxDirtyRects];
    int m_dirtyCount = 0;
    int32_t m_contentVersion = 0;
    int m_maxStack = 24;
    bool m_layeredShapes = false;  // a shape in blend groups was added since the last reset
    bool m_clipLayers = false;     // a clip colour or a clipped fill was added since the last reset
    PassClipLayers m_passClipLayers;

    // Queued edges.
    std::vector<REdge*> m_buckets;
    int32_t m_bucketLength = 0;
    // The clip's top row the buckets were indexed from since they were last
    // emptied, and the span of buckets edges went into: while the top
    // holds, only that span is cleared, and no row past it starts edges.
    int32_t m_bucketsTop = INT32_MIN;
    size_t m_firstBucketUsed = SIZE_MAX, m_lastBucketUsed = 0;
    int32_t m_edgeYMin = INT32_MAX, m_edgeYMax = 0, m_edgeXMin = INT32_MAX, m_edgeXMax = 0;
    std::deque<REdge> m_splitEdges;  // pieces of curves too tall to step
    uint32_t m_shapeCounter = 0;
    // Some fills that may stack together share an order key, so the order
    // in which edges at one x reach them counts.
    bool m_tiedOrderKeys = false;
    bool m_hasEdges = false;
    bool m_nothingToPaint = true;
    bool m_preserveDestination = false;
    bool m_floatStepping = false;
    int m_paintCount = 0;

    // Paint state of this thread.
    RasterizerAllocators* m_allocators = nullptr;
    RActiveEdge* m_activeEdges = nullptr;
    RActiveEdge* m_lastInserted = nullptr;
    // The blocks the active list is copied into, in turn (the one not in
    // use is the next copy's), and the edges entered since the last copy.
    std::vector<RActiveEdge> m_compactEdges[2];
    int m_compactBlock = 0;
    size_t m_enteredSinceCompact = 0;
    static std::atomic<uint64_t> s_activeListsCompacted;
    bool m_needsSort = false;
    int32_t m_edgeClassCount[3] = {0, 0, 0};
    size_t activeEdgeCount() const {
        return size_t(m_edgeClassCount[0]) + size_t(m_edgeClassCount[1]) + size_t(m_edgeClassCount[2]);
    }
    RColor* m_colourTop = nullptr;
    // The fill placeOf placed last (listed or not): where its next search starts.
    mutable RColor* m_lastPlaced = nullptr;
    RColor* m_colourBottom = nullptr;
    RColor* m_topOpaque = nullptr;  // the first opaque fill of the list
    int32_t m_spanStart = 0;
    RRun* m_runs = nullptr;
    RRun* m_runCursor = nullptr;
    SubRowStack m_subRowStack;
    int32_t m_subRowWeight = 1;  // the sub-rows the one being processed stands for
    uint64_t m_stackKey = 0;     // names the set of fills in the list (StackColourCache)
    uint64_t m_rowSerial = 0;    // counts the pixel rows whose stacks were written
    std::unique_ptr<StackColourCache> m_stackCache;
    size_t m_passStackBytes = 0;  // the cached stacks written for the whole pass

    // While every stack of a pixel row is of plain solids (or none), its
    // sub-rows' spans are recorded and resolved through the cells at its end.
    struct RecordedStack {
        RColor* const* stack;  // the written stack
        SpanPixel colour;
        uint64_t key;  // the fills' key (StackColourCache)
        uint8_t depth;
        bool needsBlend;
    };
    struct RecordedSpanEnd {
        // Built in place: a braced copy was read back through a wider load
        // than it was written with, which stalls.
        RecordedSpanEnd(int32_t x, int32_t weight, int32_t sameAs, int32_t stack, RColor* top)
            : x(x), weight(weight), sameAs(sameAs), stack(stack), top(top) {}

        int32_t x;
        int32_t weight;  // the sub-rows it stands for
        int32_t sameAs;  // the alike span of the sub-rows above, or -1
        int32_t stack;   // in m_spanStacks; -1: an opaque top alone, or no fill
        RColor* top;     // null: no fill
        int32_t from = 0, to = 0;  // clipped, while the row is resolved
    };
    bool m_recordingSpans = false;
    // Every fill the pixel row can meet is an opaque solid, so every stack
    // is its top alone: spans go straight into the cells, unrecorded.
    bool m_spansToCells = false;
    std::vector<RecordedSpanEnd> m_spanEnds;
    std::vector<RecordedStack> m_spanStacks;
    int32_t m_segmentStart[RRun::kMaxEntries] = {};
    int32_t m_segmentWeight[RRun::kMaxEntries] = {};
    bool m_segmentReplayed[RRun::kMaxEntries] = {};  // the spans of the row above's last sub-rows
    int m_segmentCount = 0;
    size_t m_aboveCursor = 0, m_aboveEnd = 0;  // the spans of the sub-rows above
    std::unique_ptr<PixelCells> m_cells;  // a recorded row's coverage
    // The last sub-rows of the pixel row above while every edge is vertical:
    // the first sub-rows of the next one, crossing the same edges, record
    // the same spans.
    std::vector<RecordedSpanEnd> m_replaySpans;
    std::vector<RecordedStack> m_replayStacks;
    bool m_replayReady = false;
    bool m_replayed = false;         // the pixel row's first sub-rows were replayed
    bool m_keptWholeRow = false;     // the kept sub-rows are the whole pixel row above
    bool m_keptRowComplete = false;  // ... which wrote every pixel of the clip from them alone
    bool m_rowComplete = false;      // the row just resolved wrote every pixel of the clip
    uint64_t m_replayChanges = 0;
    // The row resolved last from recorded spans, and this row's masks: the
    // pixels copied from it, and those painted.
    KeptRow m_keptRow;
    std::vector<SpanKey> m_spanKeys;  // beside m_spanEnds while a row is resolved
    PixelMask m_copyMask;
    PixelMask m_alikeMask;  // pixels every sub-row of this row covers alike
    PixelMask m_writtenMask;
    uint64_t m_activeEdgeChanges = 0;  // edges entered or left the active list
    int32_t m_movingEdges = 0;  // active edges that are not vertical
    bool m_solidSums = true;    // runs sum their solid tops as they are built
    int32_t m_bandStart = 0, m_bandEnd = 0;

    // A pixel row whose edges are all vertical differs from the row above
    // only over the stretches where an edge starts or ends in the two rows
    // changes what lies inside: those are redrawn, the rest is copied.
    struct EndedEdge {
        int32_t x, yStart, yEnd;
        RColor* colour1;
        RColor* colour2;
        uint8_t rule;
        int8_t dir;
    };
    // The crossings of one fill by edges that start and end on the same
    // rows of the two pixel rows: present in both rows' sub-rows alike, or
    // in neither, so together they change the fill only between them
    // unless they leave it inside.
    struct RowEventGroup {
        RColor* fill;
        int32_t yStart, yEnd;
        int32_t xMin, xMax;
        int32_t toggles;  // parity
        int32_t winding;  // the directions' sum
    };
    struct Stretch {
        int32_t from, to;  // sub-pixels, on pixel edges
        // Bit k: an edge inside starts or ends on the row's sub-row k.
        uint32_t changes;
    };
    bool m_partialRows = false;  // this pass may redraw rows in part
    bool m_partialRow = false;   // the pixel row being painted is one
    // Bit k: on sub-row k of the partial row an edge ends or a bucket
    // holds edges, so the sub-rows above it differ from those below.
    uint32_t m_rowChangeRows = 0;
    // Bit k (1 to AA): an edge ends on the row's sub-row k.
    uint32_t m_rowEndRows = 0;
    // Walked apart, a stretch starts alike on every sub-row: its first walk
    // notes the fills inside at its start, top first with their counts, and
    // the last edge before it that lasts the row; the later walks start
    // there and meet no edge outside the stretches that change.
    struct StretchStart {
        uint32_t firstFill, endFill;  // in m_stretchFills
        RActiveEdge* anchor;          // null: the first edge
    };
    struct InsideFill {
        RColor* fill;
        uint8_t count;
    };
    std::vector<StretchStart> m_stretchStarts;  // one per stretch, while complete
    std::vector<InsideFill> m_stretchFills;
    std::vector<InsideFill> m_cellInside;  // the fills inside as a cluster of the cell walk starts
    bool m_stretchStartsKnown = false;
    void processChangedStretches(int32_t y, int32_t rowStep);
    // Its stretches are walked each once for the sub-rows up to its next
    // change, rather than on every sub-row where any edge changes.
    bool m_stretchesApart = false;
    int32_t m_apartRow = INT32_MIN;   // the pixel row painted so last
    bool m_endedLost = false;         // an ended edge could not be noted
    // An edge that ended moving (not noted): it crossed the row above
    // elsewhere than where it ended.
    bool m_endedNowMoved = false, m_endedAboveMoved = false;
    bool m_backgroundCovers = false;  // an opaque background lies under everything queued
    // How edges count their fills in and out: by toggles or by winding.
    enum : uint8_t { kCountedByToggles = 1, kCountedByWinding = 2 };
    static uint8_t countingOf(uint8_t rule) {
        return rule == kRuleWinding ? kCountedByWinding : kCountedByToggles;
    }
    uint8_t m_queuedCounting = 0;      // the ways of the queued edges
    bool m_queuedPlainSolids = false;  // every queued edge bounds plain solids
    bool m_plainSolidsNoted = false;   // ... is known for this pass
    bool m_fillWaysNoted = false;      // each queued fill's countedBy holds its edges' ways
    int32_t m_lastRowPainted = INT32_MIN;
    std::vector<EndedEdge> m_endedNow, m_endedAbove;
    std::vector<RowEventGroup> m_eventGroups;
    std::vector<Stretch> m_redrawn;
    std::vector<RColor*> m_heldFills;  // fills inside, counted off the list

    // The background and erase fills and their edges.
    RColor m_background;
    REdge m_backgroundEdges[2];
    RColor m_erase;
    std::vector<REdge> m_eraseEdges;

    std::unique_ptr<Rasterizer> m_workers[kMaxWorkers];
};

// Pixel rectangles to the sub-pixel grid and back.
void srectMultiplyByScale(SRECT& rect, int factor);
void srectDivideByScale(SRECT& rect, int factor);
