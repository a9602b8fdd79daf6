// Reading TrueType outline data: the maxp limits and the block plan they
// give, loca entries, glyph headers, simple glyphs (contours, flags,
// coordinates) and component records. Every read is bounds-checked against
// the bytes handed in; failures are the scaler core's 16-bit codes.
#pragma once

#include <cstdint>

enum ScalerCode : int32_t {
    kScalerOk = 0,
    // Not failures: the subpixel hinting asks the glyph source to draw the
    // glyph again unhinted, or hinted at twice the size and scaled back.
    kScalerRedrawUnhinted = -20,
    kScalerRedrawDoubled = -19,
    kScalerOutOfRange = 0x11,  // a coordinate past 16.16
    kScalerNoKey = 0x1001,
    kScalerNoBlocks = 0x1003,
    kScalerOutOfSequence = 0x1005,
    kScalerNoReadCallback = 0x1008,
    kScalerBadGlyphIndex = 0x100A,
    kScalerNoReleaseCallback = 0x100D,
    kScalerLimits = 0x1400,
    kScalerBadPoints = 0x1401,
    kScalerBadContours = 0x1403,
    kScalerBadContourCount = 0x1407,
    kScalerTableNull = 0x1408,
    kScalerTableMissing = 0x1409,
    kScalerTooDeep = 0x140B,
    kScalerNoElement = 0x140C,
    kScalerShortGlyph = 0x140D,
    kScalerBadUnitsPerEm = 0x140E,
};

// numGlyphs and the thirteen limits that follow it, in table order.
struct MaxpRecord {
    uint32_t version;
    uint16_t numGlyphs;
    uint16_t maxPoints, maxContours, maxCompositePoints, maxCompositeContours;
    uint16_t maxZones, maxTwilightPoints, maxStorage, maxFunctionDefs, maxInstructionDefs;
    uint16_t maxStackElements, maxSizeOfInstructions, maxComponentElements, maxComponentDepth;
};

// Needs 32 bytes (kScalerTableMissing otherwise).
int32_t readMaxpRecord(const uint8_t* data, uint32_t length, MaxpRecord* out);

// Bytes one glyph element record takes in the plan.
constexpr uint32_t kElementRecordBytes = 188;
constexpr uint32_t kMaxGlyphBlockBytes = 512000;
constexpr uint32_t kPhantomPoints = 8;

uint32_t elementRecordCount(const MaxpRecord& maxp);
uint32_t glyphZonePoints(const MaxpRecord& maxp);    // with the phantoms
uint32_t glyphZoneContours(const MaxpRecord& maxp);  // with one spare
// The glyph block's planned size (without its guard word); kScalerLimits
// when the limits are out of range or the plan passes 512 000 bytes.
int32_t planGlyphBlock(const MaxpRecord& maxp, uint32_t* bytes);

// The glyph's byte range in glyf.
int32_t readLocaEntry(const uint8_t* loca, uint32_t locaLength, bool longFormat, uint32_t glyphCount,
                      uint32_t glyfLength, uint32_t glyph, uint32_t* offset, uint32_t* length);

enum GlyphKind : int32_t { kGlyphEmpty, kGlyphSimple, kGlyphComposite };

struct GlyphHeader {
    GlyphKind kind;
    int32_t contours;
    int32_t xMin, yMin, xMax, yMax;
};
int32_t readGlyphHeader(const uint8_t* data, uint32_t length, GlyphHeader* out);

// Where a simple glyph's contours and points go.
struct SimpleGlyphTarget {
    int32_t* x;  // font units
    int32_t* y;
    uint8_t* onCurve;
    uint16_t* contourEnds;     // zone indices: offset by firstPoint
    uint32_t firstPoint;       // points of the zone before this glyph
    uint32_t firstContour;     // contours of the zone before this glyph
    uint32_t pointLimit;       // points the zone may hold in all
    uint32_t contourLimit;     // contours the zone may hold in all
    uint32_t glyphContourLimit;  // maxContours of one simple glyph
    uint32_t glyphPointLimit;    // maxPoints of one simple glyph
};
struct SimpleGlyph {
    uint32_t points;
    uint32_t contours;
    uint32_t instructionOffset;  // into the glyph data
    uint32_t instructionLength;
};
int32_t readSimpleGlyph(const uint8_t* data, uint32_t length, const SimpleGlyphTarget& target, SimpleGlyph* out);

enum ComponentFlag : uint32_t {
    kArgsAreWords = 0x0001,
    kArgsAreXYValues = 0x0002,
    kRoundXYToGrid = 0x0004,
    kHaveScale = 0x0008,
    kMoreComponents = 0x0020,
    kHaveXYScale = 0x0040,
    kHave2x2 = 0x0080,
    kHaveInstructions = 0x0100,
    kUseMyMetrics = 0x0200,
    kScaledComponentOffset = 0x0800,
    kUnscaledComponentOffset = 0x1000,
};

struct ComponentRecord {
    uint32_t flags;
    uint16_t glyph;
    int32_t arg1, arg2;    // offsets (signed) or point numbers (unsigned)
    int32_t transform[4];  // m00, m01, m10, m11 in 16.16
    bool hasTransform;
    bool last;
};
// Reads the record at `*position` and moves past it; `scaledOffset` is
// set or cleared by the record's flags and kept when it names neither.
int32_t readComponentRecord(const uint8_t* data, uint32_t length, uint32_t* position, ComponentRecord* out,
                            bool* scaledOffset);
