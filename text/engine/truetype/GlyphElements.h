// The walk over one glyph's tree of simple and composite elements: each
// element's points loaded after its parent's, the phantom points added,
// scaled, and components placed into their parent, without recursion (the
// records come from the glyph block's pool).
#pragma once

#include <cstdint>

#include "text/engine/truetype/ScalerCore.h"

struct GlyphElement {
    uint8_t marker[2];  // 'G' 'D'
    uint8_t state;      // kElement* below
    bool scaled;        // points in pixels (26.6), not font units × 64
    uint16_t glyph;
    uint16_t depth;
    int32_t parent, firstChild, lastChild, nextSibling;
    uint32_t firstPoint, pointCount;  // outline points, phantoms after them
    uint32_t firstContour, contourCount;
    uint32_t componentCount;
    const uint8_t* data;
    uint32_t dataLength;
    GlyphHeader header;
    int32_t advance, leftSideBearing, advanceHeight, topSideBearing;
    uint32_t flags;  // component flags
    int32_t arg1, arg2;
    int32_t transform[4];    // own 2×2
    int32_t accumulated[4];  // with every parent's
    bool hasTransform;
    bool scaledOffset;
    bool metricsSaved;
    int32_t savedPhantoms[4];  // x, y of phantoms 1 and 2 of a USE_MY_METRICS child
    uint32_t instructionOffset, instructionLength;  // into the glyph data
    uint16_t dropoutMode;                           // kDropoutUnset until known
};
static_assert(sizeof(GlyphElement) <= kElementRecordBytes, "an element record fits its planned bytes");

// A composite's dropout mode before its first component is placed.
constexpr uint16_t kDropoutUnset = 0xFFFF;

enum ElementState : uint8_t { kElementDone = 0, kElementInProgress = 1, kElementAwaitingChildren = 2, kElementToLoad = 3 };

// A glyph's advances and side bearings in font units; without vertical
// metrics the font's ascender and descender stand in.
void readGlyphMetrics(const ScalerCaller* caller, uint32_t glyph, int32_t yMax, int32_t* advance,
                      int32_t* leftSideBearing, int32_t* advanceHeight, int32_t* topSideBearing);

// A glyph's bytes already read from glyf (null: none).
struct ReadGlyphBytes {
    const uint8_t* data;
    uint32_t length;
};

// Fills the key's glyph zone with the glyph's points (26.6) and phantoms,
// hinted by the glyph programs when grid fitting. The glyph's own bytes,
// when the caller has read them, are taken over and released with the
// rest.
int32_t processGlyphElements(ScalerKey* key, bool gridFit, HintRequest* request, ReadGlyphBytes root = {});
