// CFF hinting pieces: stem darkening amounts, alignment zones from the
// Private DICT's blue values, and the hint map that moves stem edges onto
// the pixel grid and maps design coordinates through them. Coordinates are
// 16.16 fixed point.
#pragma once

#include <cstdint>

#include "text/engine/cff/CFFFont.h"
#include "text/engine/cff/Charstring.h"

// The darkening (in design units, 16.16) of each side of a stem of
// `stemWidth` design units at `pixelSize` (16.16) pixels; `emScale` is 1000
// x the FontMatrix's scale of the axis. `explicitAmount` 0 means computed.
int32_t darkeningAmount(int32_t emScale, int32_t pixelSize, int32_t stemWidth, int32_t explicitAmount, bool enabled);
// The standard stems darkening measures (design units): x from StdVW, y
// 75 or 110 em units.
void standardStems(const CFFPrivateValues* values, int32_t emScale, int32_t* x, int32_t* y);

constexpr int32_t kMaxBlueZones = 12;

struct BlueZone {
    int32_t bottom, top;  // design units
    bool isBottom;
    int32_t reference;  // the flat edge, after family snapping
    int32_t device;     // pixels (16.16), whole
};

struct BlueZones {
    BlueZone zones[kMaxBlueZones];
    int32_t count;
    int32_t blueScale;  // 16.16, after the tallest-zone cap
    bool suppressOvershoot;
    int32_t overshoot;  // pixels, 16.16
};

// Zones for a vertical `scale` (pixels per design unit, 16.16); top zones
// are raised by twice the y darkening. `emBox` (bottom, top in design
// units, 16.16) gives ideographic fonts without usable blue values their
// two zones; null for none.
void buildBlueZones(BlueZones* zones, const CFFPrivateValues* values, int32_t scale, int32_t yDarkening,
                    bool darkening, const int32_t* emBox = nullptr);

constexpr int32_t kMaxHintEdges = 192;

enum HintEdgeFlag : uint32_t {
    kEdgeZone = 1,        // a zone's reference edge
    kEdgeBottom = 2,      // the lower edge of a stem
    kEdgeTop = 4,         // the upper edge of a stem
    kEdgeGhost = 8,       // the one edge of a ghost stem
    kEdgeCaptured = 16,   // placed by a zone
};

struct HintEdge {
    uint32_t flags;
    int32_t hintIndex;  // the stem's, -1 for a zone
    int32_t design;
    int32_t device;  // pixels, 16.16
    int32_t scale;   // to the next edge, pixels per design unit
};

struct HintMap {
    HintEdge edges[kMaxHintEdges];
    int32_t count;
    int32_t scale;       // the plain scale outside all edges
    int32_t lastInterval;  // where the previous lookup landed
};

// The map of one axis: the zones (for the vertical axis) then every stem
// whose bit is set in `mask` (null: all), fitted to whole pixels. A
// darkened outline grows up and right by twice the per-side amount, so
// `darkening` (design units, 16.16) moves every stem's upper edge with it
// and the darkened stem is what gets a whole number of pixels.
void buildHintMap(HintMap* map, const StemList* stems, const uint8_t* mask, int32_t maskOffset,
                  const BlueZones* zones, int32_t scale, int32_t darkening);
int32_t mapHintedCoordinate(HintMap* map, int32_t design);
