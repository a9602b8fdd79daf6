// GlyphRunList: the glyphs of one text object as pre-rendered coverage
// images placed on the canvas, the record of a fill of type 3 (sub-pixel
// coverage) or 4 (grey coverage). The rasterizer paints the text's bounds
// with the fill; on each row the span routines here composite the images
// that cross the row into the span, in gamma-corrected light where a run
// asks for it. Glyphs are never rasterized per frame.
//
// Rows are painted top to bottom: the list keeps the runs that may cross the
// current row (the active list, sorted by column) and rebuilds it only when
// the row passes the top of the next glyph. Where the glyphs are the last
// paint over a block of rows alike, the active list holds the runs crossing
// the block and each run composites all its rows there at once. Paint
// threads work on views that share the runs and keep their own active list
// in the thread's scratch memory.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"

class GlyphImageDrawer;
class Rasterizer;
struct GlyphImage;
struct vmpi_spin_lock_t;

struct GlyphRun {
    int32_t x0 = 0;  // first column
    int32_t x1 = 0;  // the column after the last
    int32_t y0 = 0;  // top row
    int32_t y1 = 0;  // the row after the bottom
    uint32_t colour = 0;  // premultiplied 0xAARRGGBB
    // The coverage, rows top first; the list holds one reference. Grey
    // images have one byte per pixel; sub-pixel images one word whose bytes
    // 0..2 cover the blue, green and red thirds, or whose byte 3, k > 0,
    // stands for k + 1 uncovered pixels (whose words are not read).
    // Premultiplied images (in grey fills) hold their colour in their
    // pixels: the run's colour is not read.
    GlyphImage* image = nullptr;
    uint16_t aaKey = 0;      // index into the list's anti-aliasing keys
    uint8_t imageState = 0;  // 1: no image is to be made for the run
    uint8_t phase = 0;       // sub-pixel phase: 0, 1 or 2 thirds of a pixel
    uint8_t gammaBlend = 0;  // composite in gamma-corrected light
    uint8_t colourClass = 1; // textColourClass of the colour

    // What the glyph cache renders a missing image from, which only the
    // text renderer interprets: the font character's handle (the list is
    // no collector root: a handle finds nothing once the font is freed,
    // where a pointer would dangle), the glyph, its snapped origin (y
    // negated), size in quarter pixels, scales, rotation and grid fit, and
    // the index of its anti-aliasing row.
    uint64_t fontHandle = 0;
    float rotation = 0;
    float scaleX = 0;
    float scaleY = 0;
    uint8_t subpixel = 0;
    uint8_t gridFit = 0;
    uint16_t charCode = 0;
    uint32_t fontKey = 0;
    float originX = 0;
    float originY = 0;
    int16_t quarterSize = 0;
    int16_t rowIndex = 0;
};

struct GlyphAaKey;

// The lock over glyph images that paint threads render and lists release
// while caches hold them too. One for the process and never destroyed: a
// list may be let go after every canvas and player it was drawn for, as
// the collector's last sweep does with the nodes that kept theirs.
vmpi_spin_lock_t& glyphRunLock();

// The glyph cache of the text renderer: it renders a run's missing image
// (setting image, with a reference for the run, and the box) when the run
// first meets a painted row, with the anti-aliasing key the run names.
class GlyphRunRenderer {
public:
    virtual void renderGlyphRun(GlyphRun& run, const GlyphAaKey& key) = 0;

protected:
    ~GlyphRunRenderer() = default;
};

// The anti-aliasing parameters a glyph image was rendered with; the glyph
// renderer gives the values their meaning.
struct GlyphAaKey {
    float size = 16.0f;
    int32_t mode = 0;
    float values[5] = {0.5f, -0.56f, 1.0f, 0.0f, 0.0f};

    bool operator==(const GlyphAaKey& other) const;
};

// An opaque text colour's mixes over one destination pixel in
// gamma-corrected light, per coverage value: text mostly lies on one
// background, whose pixels then repeat. After kMissesBeforeMove opaque
// pixels in a row that it could not serve, or for another colour, the memo
// moves to the pixel being mixed and starts over.
struct GlyphGammaMemo {
    static constexpr int32_t kMissesBeforeMove = 64;
    bool wide = false;    // served eight pixels a step (wideGreyOverMixes)
    uint32_t colour = 0;  // 0 (never an opaque colour): no mixes yet
    uint32_t over = 0;
    int32_t misses = 0;
    uint32_t mixed[256] = {};  // 0: not mixed yet (every mix is opaque)
};

class GlyphRunList {
public:
    struct Pair {
        int32_t key;
        int32_t bottom;  // in the active list, the row after the run's image
        GlyphRun* run;
    };
    static constexpr int32_t kNoRow = 0x7FFF;

    // Room for 32 runs, 8 active pairs and two preset keys (none counted).
    GlyphRunList();
    // A paint thread's view: the source's runs, index and keys, with its own
    // active list from the worker's scratch memory. Views own nothing.
    GlyphRunList(const GlyphRunList& source, Rasterizer* worker);
    ~GlyphRunList();
    GlyphRunList(const GlyphRunList&) = delete;
    GlyphRunList& operator=(const GlyphRunList&) = delete;

    // Room for n runs; the index is rebuilt in entry order. 2^26 runs or
    // more is the implementation-limit abort.
    void reserve(int32_t n);
    void reserveMore(int32_t n) { reserve(m_count + n); }
    // Adds a run (taking a reference to its image); after a paint the list
    // starts over first.
    void append(const GlyphRun& run, uint16_t aaKey);
    // append with the key's index, the key added when new.
    void addGlyph(const GlyphRun& run, const GlyphAaKey& key);
    // Drops every run and releases their images.
    void clear();
    // Where missing images come from during painting (under glyphRunLock,
    // which guards the cache and the runs it writes).
    void setGlyphCache(GlyphRunRenderer* cache) { m_glyphCache = cache; }

    // Before the rows of a paint: sorts the index by top row the first time,
    // and forgets the active list.
    void prepareForPaint();
    // Composites the runs crossing [x0, x1) of the row into the span's
    // pixels: one coverage byte per pixel or premultiplied words drawn as
    // they are (fill type 4), or sub-pixel words (fill type 3).
    void compositeGreySpan(int32_t row, int32_t x0, int32_t x1, SpanPixel* pixels);
    void compositeSubpixelSpan(int32_t row, int32_t x0, int32_t x1, SpanPixel* pixels);
    // The same straight into a row of 32-bit pixels (bytes in lane order),
    // byte for byte what the span composites write there.
    void compositeGreyRow(int32_t row, int32_t x0, int32_t x1, uint32_t* pixels);
    void compositeSubpixelRow(int32_t row, int32_t x0, int32_t x1, uint32_t* pixels);
    // compositeGreyRow over a block of rows [row, row + rows), each row
    // `stride` pixels after the one above, where nothing else paints these
    // pixels in between: run by run, each run's image rows at once, in the
    // active list's column order. Every pixel meets the runs crossing it in
    // the order the rows would composite them, so the bytes are those of
    // compositing the block's rows top to bottom in spans from x0.
    void compositeGreyRows(int32_t row, int32_t rows, int32_t x0, int32_t x1, uint32_t* pixels, int64_t stride);

    // Where no rasterizer composites the list (the GPU renderer): renders
    // missing images through the glyph cache and hands each image with its
    // rectangle and colour to the drawer, in index order.
    void drawGpu(GlyphImageDrawer& drawer);

    int32_t count() const { return m_count; }
    const GlyphRun& run(int32_t i) const { return m_runs[i]; }
    bool sorted() const { return m_sorted; }
    uint16_t aaKeyCount() const { return m_aaKeyCount; }
    const GlyphAaKey& aaKey(uint16_t i) const { return m_aaKeys[i]; }

private:
    // Builds the active list for the row.
    void selectRow(int32_t row);
    // The active list for the rows [row, end): the runs kept from the last
    // list that reach the row and those queued above end (which may
    // include runs ending above some rows of the block).
    void gatherRuns(int32_t row, int32_t end);
    bool growActive();
    // The first active entry a span from x may meet.
    int32_t walkStart(int32_t x);
    template <class Pixel>
    void compositeGrey(int32_t row, int32_t x0, int32_t x1, Pixel* pixels);
    template <class Pixel>
    void compositeSubpixel(int32_t row, int32_t x0, int32_t x1, Pixel* pixels);

    Rasterizer* m_rasterizer = nullptr;  // a view's worker; null in the main list
    bool m_isView = false;
    int32_t m_scanStart = 0;
    bool m_sorted = false;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    GlyphRun* m_runs = nullptr;
    Pair* m_index = nullptr;
    int32_t m_row = kNoRow;
    // The block of rows the active list was gathered for by
    // compositeGreyRows, so that the block's next segment takes it as it is.
    int32_t m_blockFrom = kNoRow;
    int32_t m_blockTo = kNoRow;
    int32_t m_validFrom = -32767;
    int32_t m_validTo = -32767;
    int32_t m_cursor = 0;
    int32_t m_lastX = 0;
    int32_t m_activeLength = 0;
    int32_t m_activeCapacity = 0;
    Pair* m_active = nullptr;
    GlyphAaKey* m_aaKeys = nullptr;
    uint16_t m_aaKeyCount = 0;
    int32_t m_aaKeyCapacity = 0;
    GlyphRunRenderer* m_glyphCache = nullptr;
    GlyphGammaMemo m_gammaMemo;  // each paint thread's own
};
