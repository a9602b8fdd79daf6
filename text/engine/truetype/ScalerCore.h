// The TrueType scaler core: a font with glyf outlines turned into glyph
// outlines through the fixed call sequence new font, new size, new glyph,
// outline. It reads its tables through the caller's callbacks, never
// allocates, and works in the glyph block the caller provides with the size
// `scalerNewSfnt` plans: the font block (hinting state of one size) and
// the glyph block (the element records, the glyph zone and the stack).
#pragma once

#include <cstdint>

#include "text/engine/truetype/GlyphTables.h"
#include "text/engine/truetype/HintInterpreter.h"
#include "text/engine/truetype/PointZone.h"
#include "text/engine/truetype/ScalerMath.h"

constexpr uint32_t kBlockGuardWord = 0x73666E74;  // "sfnt"
// Longer control value tables and programs count as empty.
constexpr uint32_t kMaxHintingTableBytes = 0x7FFFFFF;

// What the core asks of its caller: table bytes (length -1 = the whole
// table) and their release, the head and hhea values, metrics.
struct ScalerCaller {
    const uint8_t* (*readTable)(uint32_t tag, uint32_t offset, int32_t length, void* client);
    void (*releaseTable)(const uint8_t* data, void* client);
    uint32_t (*tableLength)(uint32_t tag, void* client);  // 0 when absent
    void (*horizontalMetrics)(uint32_t glyph, int32_t* advance, int32_t* leftSideBearing, void* client);
    // False when the font has no vertical metrics.
    bool (*verticalMetrics)(uint32_t glyph, int32_t* advance, int32_t* topSideBearing, void* client);
    void* client;
    int32_t unitsPerEm;
    bool longLoca;
    bool integerPpem;  // head flags bit 3
    int32_t ascender, descender;
};

// The state the control value program leaves at one size (storage, cvt,
// graphics states, twilight zone), kept per rendering variant so that
// going back and forth between them does not run the program again. The
// caller owns the bytes (`scalerSizeStateBytes` of them) and marks the
// slot dirty when the size changes.
struct SizeStateSlot {
    uint8_t* bytes;
    bool dirty;
    int32_t result;  // what the program returned
};

// How one glyph is turned out: the glyph source's 2×3 matrix (a, b, c, d,
// e, f: x' = a·x + c·y + e, y' = b·x + d·y + f, 16.16) and the pass's
// oversampling factor.
struct ScalerRequest {
    int32_t matrix[6];
    int32_t passFactor;
    HintRequest hint;
    int32_t darkenX, darkenY;  // 16.16 pixels, 0 for none
    // The subpixel mode's checks: 0x200 hinting asked for, 0x100 the
    // density check with its limit in the low byte; 0x400 the contours'
    // bounds wanted in the output; 0x800 every glyph through the element
    // walk, even one the direct upright path would take (checks compare
    // the two).
    uint32_t options = 0;
    SizeStateSlot* sizeState = nullptr;  // none: the program runs at every size change
};

enum ScalerRequestOption : uint32_t {
    kRequestDensityCheck = 0x100,
    kRequestHinting = 0x200,
    kRequestContourBounds = 0x400,
    kRequestElementWalk = 0x800,
};

// The dropout mode of a glyph whose programs asked for no dropout control.
constexpr uint16_t kPlainDropoutMode = 2;

struct ScalerGlyphOutput {
    int32_t advanceX, advanceY;          // 16.16 pixels, before the matrix
    int32_t verticalAdvanceX, verticalAdvanceY;
    uint32_t flags;
    PointZone* zone;  // the finished outline (16.16, mapped), phantoms after it
    // The scan type the glyph's programs chose where their scan control
    // turns dropout control on at this size, else 2; a composite's is
    // merged from its components'.
    uint16_t dropoutMode;
    // One per contour of the zone: nonzero where the contour runs against
    // the glyph's direction (its component's transform mirrors it).
    const uint8_t* contourReversed;
    // The bounds of the contours' points (phantoms left out), when asked
    // for and the upright placement gathered them on its way.
    bool contourBoundsKnown;
    int32_t contourXMin, contourYMin, contourXMax, contourYMax;
};

struct GlyphElement;

struct ScalerKey {
    uint32_t state;
    const ScalerCaller* caller;
    MaxpRecord maxp;
    uint32_t glyfLength, locaLength;
    ScalerTransform transform;
    SizeValues size;
    uint16_t glyph;
    uint32_t outputFlags;
    uint32_t glyphBlockBytes;  // planned, without the guard word
    uint32_t fontBlockBytes;
    uint32_t cvtEntries, fontProgramLength, controlValueProgramLength;
    uint8_t* laidOutBlock;     // the blocks the layout below points into
    uint8_t* laidOutFontBlock;
    HintGlobals* hints;        // in the font block
    PointZone twilight;
    int32_t pixelDiameter;
    bool hinting;
    bool fontProgramPending;
    bool controlValuesPending;
    bool gridFit;              // of the glyph being walked
    bool ranGlyphProgram;      // some element of the glyph had instructions
    HintRequest* hintRequest;  // of the glyph being walked
    uint16_t dropoutMode;      // of the glyph walked last
    uint8_t* contourReversed;  // one per glyph zone contour
    int32_t* stack;
    GlyphElement* elements;
    uint32_t* freeMap;
    uint32_t elementCount;
    PointZone zone;
};

// The sizes come back with their 4-byte guard words included.
int32_t scalerNewSfnt(ScalerKey* key, const ScalerCaller* caller, uint32_t* fontBlockBytes,
                      uint32_t* glyphBlockBytes);
// The size transform (16.16, m22 in 2.30) at the given point size (16.16)
// and resolutions; runs the font program at the first size. Its failure
// only turns hinting off (output flag 0x400).
int32_t scalerNewTransformation(ScalerKey* key, uint8_t* fontBlock, uint8_t* glyphBlock,
                                const ScalerTransform& transform, int32_t pointSize, int32_t xResolution,
                                int32_t yResolution, int32_t pixelDiameter);
int32_t scalerNewGlyph(ScalerKey* key, uint32_t glyph);
// After `scalerNewSfnt`.
uint32_t scalerSizeStateBytes(const ScalerKey* key);
int32_t scalerOutlineUnhinted(ScalerKey* key, uint8_t* fontBlock, uint8_t* glyphBlock, ScalerRequest* request,
                              ScalerGlyphOutput* out);
// With grid fitting: the control value program runs first after a size
// change (its failure turns hinting off and is returned), then the glyph
// programs (a failure is returned). In the subpixel mode the result may
// instead ask for the glyph to be drawn again: kScalerRedrawUnhinted or
// kScalerRedrawDoubled.
int32_t scalerOutlineHinted(ScalerKey* key, uint8_t* fontBlock, uint8_t* glyphBlock, ScalerRequest* request,
                            ScalerGlyphOutput* out);

// Emits a finished zone's contours (16.16 coordinates) into `sink`, which
// has moveTo(x, y), lineTo(x, y) and quadTo(cx, cy, x, y): a template, so
// that the recorder and the rasterizer take the hundreds of segments of a
// glyph without a call through a pointer each.
// The zone goes to a copy of the sink, handed back at the end: a sink
// that keeps state (the recorder's batch) keeps it in registers.
template <typename Sink>
void emitGlyphZone(const PointZone& z, Sink& target) {
    Sink sink = target;
    // The implied on-curve point between two off-curve ones, rounded half up.
    auto mid = [](int32_t a, int32_t b) { return int32_t((int64_t(a) + b + 1) >> 1); };
    for (int32_t c = 0; c < z.contourCount; ++c) {
        const uint32_t first = z.contourStarts[c], last = z.contourEnds[c];
        int32_t startX, startY;
        uint32_t begin = first, end = last;  // the points walked after the start
        if (z.onCurve[first]) {
            startX = z.x[first], startY = z.y[first];
            begin = first + 1;
        } else if (z.onCurve[last]) {
            startX = z.x[last], startY = z.y[last];
            end = last - 1;
        } else {
            startX = mid(z.x[last], z.x[first]), startY = mid(z.y[last], z.y[first]);
        }
        sink.moveTo(startX, startY);
        bool pending = false;
        int32_t cx = 0, cy = 0;
        for (uint32_t i = begin; i <= end && end != UINT32_MAX; ++i) {
            if (z.onCurve[i]) {
                if (pending)
                    sink.quadTo(cx, cy, z.x[i], z.y[i]);
                else
                    sink.lineTo(z.x[i], z.y[i]);
                pending = false;
                continue;
            }
            if (pending)
                sink.quadTo(cx, cy, mid(cx, z.x[i]), mid(cy, z.y[i]));
            cx = z.x[i], cy = z.y[i];
            pending = true;
        }
        if (pending)
            sink.quadTo(cx, cy, startX, startY);
        else
            sink.lineTo(startX, startY);
    }
    target = sink;
}
