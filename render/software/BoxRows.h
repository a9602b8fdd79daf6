// BoxRows: the pixel rows of a pass whose edges are all vertical and whose
// fills are all plain solids, painted from one list of spans across the
// clip that lasts from sub-row to sub-row. The list changes only where an
// edge starts or ends, and only between the x of those edges and the x
// where their changes cancel; each span names a state: the fills inside it
// with their counts, and their stack's colour, composited once when the
// state is made. A pixel row is the row above wherever no edge started or
// ended in the two rows, and elsewhere the sum over its sub-rows and
// sub-columns of the spans' colours, averaged as the anti-aliased paint
// averages a pixel (with lanes of at most 255, sums of up to 256 samples
// fit 16 bits, so the order of adding does not change them). A pass whose
// edges all lie on whole pixels and whose fills are all opaque, with many
// edges for its pixels, is painted fill after fill instead (BoxPaint.cpp).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/software/SpanPixel.h"

class RColor;

class BoxRows {
public:
    // Starts a pass over the sub-pixel columns [xMin, xMax) at anti-aliasing
    // factor aa, fill stacks cut at maxStack as the paint cuts them.
    void begin(int aa, int32_t xMin, int32_t xMax, int maxStack);
    // A vertical edge crossing sub-rows [yStart, yEnd) at x, with its rule
    // (REdge's) and direction. Its fills are read by start, a few edges
    // after they are asked for from memory.
    void addEdge(int32_t x, int32_t yStart, int32_t yEnd, RColor* colour1, RColor* colour2, uint8_t rule,
                 int8_t dir) {
        m_added.push_back({x, yStart, yEnd, colour1, colour2, rule, dir});
    }
    // After the edges: orders the fills and the edges' starts and ends, and
    // sets up the spans of sub-row y, for rows painted up to endRow.
    // Answers false when a fill an edge bounds is not a plain solid of
    // premultiplied lanes, when a fill is counted both by toggles and by
    // winding, or when there are 2^24 - 1 fills or more.
    bool start(int32_t y, int32_t endRow);
    // Paints the pixel row whose first sub-row is y (the one after the last
    // painted) into `row` (indexed by pixel column); `above` is the row
    // painted last, null for the first.
    void paintRow(int32_t y, uint32_t* row, const uint32_t* above);

    // After start: whether every edge lies on whole pixels (its x, and the
    // rows it starts and ends on inside the pass) and every fill is opaque.
    // Every pixel is then the colour of its topmost fill alone, and the pass
    // is painted by paintBoxes instead of row by row.
    bool paintsBoxes() const { return m_boxes; }
    // Paints the pass's pixel rows fill after fill, the lowest first, each
    // over those below as a stack of opaque fills is its top: the first
    // fill painted clears what it leaves. Pixel row p starts at
    // rowZero + p * rowStep (indexed by pixel column). Takes no memory:
    // start took what it needs.
    void paintBoxes(uint32_t* rowZero, int64_t rowStep);

    // The passes started so, by every thread since the program began, and
    // those of them painted by paintBoxes.
    static uint64_t passesStarted() { return s_passesStarted.load(std::memory_order_relaxed); }
    static uint64_t boxPassesPainted() { return s_boxPassesPainted.load(std::memory_order_relaxed); }

private:
    // How a fill's crossings are counted (Fill::ways, both bits when a fill is used both ways).
    static constexpr uint8_t kByToggles = 1, kByWinding = 2;
    struct Fill {
        RColor* fill;
        SpanPixel colour;
        SpanPixel inverse;  // 256 less the colour's alpha, in every lane
        bool opaque;
        uint8_t ways;  // counted by toggles (1), by winding (2)
        // Sub-pixels between its edges and the clip's right end inside the
        // pass, signed by the edges' directions: its area, where its edges
        // bound it once.
        int64_t area;
    };
    struct FillSlot {
        const RColor* fill;  // null: free
        uint32_t index;
    };
    // A change of one fill's count: winding adds `by`, toggles flip when it
    // is 1.
    struct Change {
        uint32_t fill;  // rank: 0 is the topmost
        uint8_t by;
    };
    struct Event {
        int32_t row, x;
        Change changes[2];
        int count;
    };
    // One fill's change, for passes painted by paintBoxes.
    struct BoxChange {
        int32_t row, x;
        uint8_t by;
    };
    struct Span {
        int32_t x;  // to the next span's x, or the clip's end
        uint32_t state;
        SpanPixel colour;
    };
    // One fill of a state over the fills below it. A state is its topmost
    // fill's record, and record 0 (no fill inside) ends every state; states
    // made one from another share the records below the fill that changed.
    struct InsideFill {
        uint32_t below;  // the next fill down
        uint32_t key;    // rank << 8 | count; record 0's is above every fill's
        uint32_t stack;  // the colour of the stack from it down to the first opaque fill, as ARGB
        // The hash of the fills from it down, each fill's share apart, in
        // the high 24 bits; the fills of its stack, at most 255, below.
        uint32_t hashDepth;
    };
    struct Range {
        int32_t from, to;
    };
    struct Group {
        int32_t weight;  // sub-rows
        std::vector<Span> spans;
        std::vector<Range> changes;  // the sub-columns where the next group's spans differ
    };
    // The spans of a group and the sub-rows they stand for in one range,
    // where groups alike are one.
    struct Weighted {
        const std::vector<Span>* spans;
        uint32_t weight;
    };
    // What the groups' colour changes inside one pixel add: to the pixel,
    // times the sub-columns from each change on, and to the column sum of
    // the pixels after.
    struct Cell {
        SpanPixel partial, whole;
    };

    struct AddedEdge {
        int32_t x, yStart, yEnd;
        RColor *colour1, *colour2;
        uint8_t rule;
        int8_t dir;
    };
    // Asks for the first lines of a fill, where start finds its type,
    // colour, key and layers (a hint only); none for null.
    static void prefetchFill(const RColor* fill) {
        if (fill) {
            const char* bytes = reinterpret_cast<const char*>(fill);
            for (int at : {0, 64, 128, 191}) {
                __builtin_prefetch(bytes + at);
            }
        }
    }
    // Passes of many edges whose fills cover their area more often than
    // this on average are left to the general walk.
    static constexpr int64_t kMaxMeanDepth = 8;
    static constexpr size_t kDeepPassEvents = 1024;
    // The sub-pixels the fills cover inside the pass, each fill's counted
    // apart (their areas from takeEdge).
    int64_t paintedArea() const;
    // An added edge's starts and ends as events. Answers false when a fill
    // it bounds is not a plain solid of premultiplied lanes.
    bool takeEdge(const AddedEdge& edge);
    // The index of a fill in m_fills, added if new, counted `way`.
    uint32_t indexOf(RColor* fill, uint8_t way);
    // The slot that holds `fill` in m_fillIndex, or the free one it would take.
    FillSlot& slotOf(const RColor* fill);
    // Sorts values whose low halves rise, as made, as a whole: by their
    // high halves, ties kept in order.
    static void sortByHighHalf(std::vector<uint64_t>& values);
    // Orders the events by row, then x, for rows painted from y to endRow.
    void orderEvents(int32_t y, int32_t endRow);
    // A fill's count after a change of `by`, the fill's way.
    uint8_t combine(uint32_t fill, uint8_t count, uint8_t by) const;
    // The state made from `state` by the changes, ordered by fill, each
    // fill at most once.
    uint32_t changed(uint32_t state, const std::vector<Change>& changes);
    // Adds the changes of the events to the sweep's m_delta.
    void addToDelta(const Event* from, const Event* to);
    // Makes room for `count` records, keeping those made.
    void reserveRecords(size_t count);
    // One fill's share of a state's hash, in the high 24 bits.
    static uint32_t shareOf(uint32_t fill, uint8_t count);
    // Whether two states hold the same fills with the same counts.
    bool sameState(uint32_t a, uint32_t b) const;
    // The colour of a state's stack as the paint composites it.
    SpanPixel colourOf(uint32_t state) const;
    // The colour of a stack deeper than the paint keeps, from its topmost
    // record, as the paint cuts and composites it.
    SpanPixel cutStackColour(uint32_t top) const;
    // Applies the events of one sub-row, [first, last) of m_events, to the
    // spans `old` (m_spans itself, or a copy kept elsewhere), leaving the
    // result in m_spans and noting the sub-pixel ranges whose spans changed
    // in m_eventChanges.
    void applyEvents(size_t first, size_t last, const std::vector<Span>& old);
    // Paints pixels [from, to) of the row from the groups of sub-rows:
    // from one list of spans when they are alike there, else by cells.
    void resolve(int32_t from, int32_t to, uint32_t* row);
    void resolveAlike(int32_t from, int32_t to, const std::vector<Span>& spans, uint32_t* row);
    void resolveGroups(int32_t from, int32_t to, const Weighted* groups, size_t count, uint32_t* row);
    // The span that holds x.
    static size_t spanAt(const std::vector<Span>& spans, int32_t x);
    // A sum of 2^shift samples as the pixel it averages to.
    static uint32_t averageOf(SpanPixel sum, int shift);
    // Pixels [at, end) set to one value.
    static void fillPixels(uint32_t* at, uint32_t* end, uint32_t pixel);
    // Whether the pass painted from y to endRow is one for paintBoxes (see
    // paintsBoxes), and if so each fill's changes gathered for it.
    bool gatherBoxes(int32_t y, int32_t endRow, const std::vector<uint32_t>& rank);
    // The pixel rows of sub-rows [from, to) of `fill`, as `pixel` over the
    // sub-pixel columns where m_boxInForce's running count is not 0; `clear`
    // writes 0 elsewhere.
    void paintFillRows(uint32_t fill, int32_t from, int32_t to, uint32_t pixel, bool clear, uint32_t* rowZero,
                       int64_t rowStep);

    static std::atomic<uint64_t> s_passesStarted, s_boxPassesPainted;

    int m_aa = 4;
    int m_shift = 2;
    int m_maxStack = 24;
    int32_t m_xMin = 0, m_xMax = 0;
    std::vector<AddedEdge> m_added;
    std::vector<Fill> m_fills;
    // Where each fill is in m_fills: open slots, a power of two at least
    // twice the fills, the fill's hash its first slot.
    std::vector<FillSlot> m_fillIndex;
    const RColor* m_lastFill = nullptr;  // the fill found last, and its index
    uint32_t m_lastIndex = 0;
    std::vector<Event> m_events;
    size_t m_nextEvent = 0;
    // Ordering the events: where each row's bucket ends, and the events dealt out.
    std::vector<uint32_t> m_bucketEnds;
    std::vector<Event> m_orderedEvents;
    std::vector<Span> m_spans, m_scratch;
    std::unique_ptr<InsideFill[]> m_insideFills;  // the states' fills, as they were made
    size_t m_insideCount = 0, m_insideCapacity = 0;
    std::vector<uint32_t> m_path;  // the keys of a state being made, top first
    // The changes in force where a sweep is, ordered by fill; those its
    // next x brings, and the two merged.
    std::vector<Change> m_delta, m_incoming, m_merged;
    // The pixel row's sub-rows between events, each group with its spans.
    std::vector<Group> m_groups;
    size_t m_groupCount = 0;
    std::vector<Weighted> m_weighted;  // the groups of the range being resolved
    // A cell per pixel of the clip and a bit for each touched, all zero
    // between rows.
    std::vector<Cell> m_cells;
    std::vector<uint64_t> m_touched;
    // Sub-pixel ranges changed by one sub-row's events, in this pixel row,
    // and those the next row differs from this one in.
    std::vector<Range> m_eventChanges, m_rowChanges, m_nextRowChanges;
    // Passes painted by paintBoxes: the sub-rows painted, each fill's
    // changes ordered by row and x (those of fill f from m_boxStarts[f]),
    // and one fill's changes in force, by x, while it is painted.
    bool m_boxes = false;
    int32_t m_boxFrom = 0, m_boxTo = 0;  // also the rows whose areas the fills sum
    std::vector<BoxChange> m_boxChanges;
    std::vector<uint32_t> m_boxStarts;
    std::vector<BoxChange> m_boxInForce, m_boxMerged;
};

inline uint8_t BoxRows::combine(uint32_t fill, uint8_t count, uint8_t by) const {
    return m_fills[fill].ways == kByToggles ? uint8_t(count ^ by) : uint8_t(count + by);
}
