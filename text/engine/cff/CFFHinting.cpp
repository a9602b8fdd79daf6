// Darkening amounts, blue zones and hint maps.
#include "text/engine/cff/CFFHinting.h"

#include <algorithm>
#include <cstdlib>

#include "text/engine/layout/FixedPoint.h"

namespace {

constexpr int32_t kOne = 65536;

int32_t hintSat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int32_t roundToPixel(int32_t v) { return hintSat((int64_t(v) + kOne / 2) & ~int64_t(kOne - 1)); }
// (a x b) >> 16 for any a, saturated.
int32_t scaleBy(int64_t a, int32_t b) { return hintSat(int64_t((__int128(a) * b) >> 16)); }
// Hints and zones beyond 16384 units cannot be placed: they are dropped,
// which keeps every difference of edges within range.
constexpr int32_t kHintLimit = 1 << 30;
bool placeable(int64_t v) { return v > -kHintLimit && v < kHintLimit; }

}  // namespace

void standardStems(const CFFPrivateValues* values, int32_t emScale, int32_t* x, int32_t* y) {
    int32_t stdVW = values->stdVW > 0 ? values->stdVW : fixDiv16(75 * kOne, emScale);
    *x = stdVW;
    bool thinHorizontal = values->stdHW > 0 && values->stdHW < stdVW / 2;
    *y = fixDiv16((thinHorizontal ? 75 : 110) * kOne, emScale);
}

int32_t darkeningAmount(int32_t emScale, int32_t pixelSize, int32_t stemWidth, int32_t explicitAmount, bool enabled) {
    pixelSize = std::max(pixelSize, 4 * kOne);
    if ((!explicitAmount && !enabled) || emScale < 655)
        return 0;
    if (!enabled)
        return std::max(explicitAmount, fixDiv16(1000 * kOne, pixelSize)) / 2;
    int32_t w = fixMul16(hintSat(int64_t(stemWidth) + explicitAmount), emScale);  // em units
    int64_t x = (int64_t(w) * pixelSize) >> 16;
    int32_t value = 0;
    if (x <= 500LL * kOne)
        value = fixDiv16(400 * kOne, pixelSize);
    else if (x <= 1000LL * kOne)
        value = fixDiv16(525 * kOne, pixelSize) - w / 4;
    else if (x <= 1667LL * kOne)
        value = fixDiv16(275 * kOne, pixelSize);
    else if (x <= 2333LL * kOne)
        value = fixDiv16(963 * kOne, pixelSize) - fixMul16(w, 27066);  // 0.413
    return hintSat(int64_t(fixDiv16(value, emScale) / 2) + explicitAmount / 2);
}

namespace {

// Ideographic fonts hint against the em box when their blue values are
// missing or only the four values of an em box's own edges.
bool usesEmBoxZones(const CFFPrivateValues* v, const int32_t* emBox) {
    if (!emBox || v->languageGroup != 1)
        return false;
    if (v->blueCount == 0)
        return true;
    if (v->blueCount != 4)
        return false;
    for (int32_t i = 0; i < 4; ++i)
        if (v->blueValues[i] < emBox[0] || v->blueValues[i] > emBox[1])
            return false;
    return true;
}

}  // namespace

void buildBlueZones(BlueZones* z, const CFFPrivateValues* v, int32_t scale, int32_t yDarkening, bool darkening,
                    const int32_t* emBox) {
    z->count = 0;
    auto add = [&](const int32_t* pairs, int32_t count, int32_t maxPairs, bool firstIsBottom, bool allBottom,
                   const int32_t* family, int32_t familyCount) {
        for (int32_t i = 0; i + 1 < count && i / 2 < maxPairs && z->count < kMaxBlueZones; i += 2) {
            int32_t bottom = pairs[i], top = pairs[i + 1];
            if (top < bottom)
                continue;
            bool isBottom = allBottom || (firstIsBottom && i == 0);
            if (!isBottom)
                bottom = hintSat(bottom + 2 * int64_t(yDarkening)), top = hintSat(top + 2 * int64_t(yDarkening));
            int32_t reference = isBottom ? top : bottom;
            // The nearest family edge within one pixel replaces the zone's own.
            int32_t best = reference;
            int64_t bestDistance = fixDiv16(kOne, std::max(scale, 1));
            for (int32_t k = 0; k + 1 < familyCount; k += 2) {
                int32_t edge = isBottom ? family[k + 1] : family[k];
                int64_t distance = std::llabs(int64_t(edge) - reference);
                if (distance < bestDistance)
                    best = edge, bestDistance = distance;
            }
            if (placeable(bottom) && placeable(top) && placeable(best))
                z->zones[z->count++] = {bottom, top, isBottom, best, 0};
        }
    };
    if (usesEmBoxZones(v, emBox)) {
        const int32_t bottom[2] = {emBox[0], emBox[0]}, top[2] = {emBox[1], emBox[1]};
        add(bottom, 2, 1, true, true, nullptr, 0);
        add(top, 2, 1, false, false, nullptr, 0);
    } else {
        add(v->blueValues, v->blueCount, 7, true, false, v->familyBlues, v->familyBlueCount);
    }
    add(v->otherBlues, v->otherBlueCount, 5, false, true, v->familyOtherBlues, v->familyOtherBlueCount);
    z->blueScale = v->blueScale;
    int32_t tallest = 0;
    for (int32_t i = 0; i < z->count; ++i)
        tallest = std::max(tallest, z->zones[i].top - z->zones[i].bottom);
    if (tallest > 0) {
        int32_t cap = fixDiv16(kOne, tallest);
        z->blueScale = std::min(z->blueScale, cap);
    }
    z->suppressOvershoot = scale < z->blueScale;
    z->overshoot = 0;
    if (z->suppressOvershoot && !darkening)
        z->overshoot = std::min(0x7FFF, fixMul16(39322, kOne - fixDiv16(scale, z->blueScale)));  // 0.6 x ...
    for (int32_t i = 0; i < z->count; ++i) {
        BlueZone& zone = z->zones[i];
        int64_t device = scaleBy(zone.reference, scale);
        device += zone.isBottom ? -z->overshoot : z->overshoot;
        zone.device = roundToPixel(hintSat(device));
    }
}

namespace {

// Inserts an edge in design order; one that would overlap its neighbour
// or lie inside a captured zone, or a full map, drops it.
void insertHintEdge(HintMap* map, const HintEdge& edge, const BlueZones* zones) {
    if (map->count >= kMaxHintEdges)
        return;
    if (zones && !(edge.flags & (kEdgeZone | kEdgeCaptured)))
        for (int32_t i = 0; i < zones->count; ++i)
            if (edge.design > zones->zones[i].bottom && edge.design < zones->zones[i].top)
                return;
    int32_t at = map->count;
    while (at > 0 && map->edges[at - 1].design > edge.design)
        --at;
    if (at > 0 && map->edges[at - 1].design == edge.design)
        return;
    for (int32_t i = map->count; i > at; --i)
        map->edges[i] = map->edges[i - 1];
    map->edges[at] = edge;
    ++map->count;
}

// A top edge in a top zone (or a bottom edge in a bottom zone) takes the
// zone's device position; unless overshoots are suppressed, an edge past
// the flat one keeps its overshoot in whole pixels.
bool alignStemToZones(const BlueZones* zones, HintEdge* edge, bool top, int32_t scale) {
    if (!zones)
        return false;
    for (int32_t i = 0; i < zones->count; ++i) {
        const BlueZone& zone = zones->zones[i];
        if (zone.isBottom == top || edge->design < zone.bottom || edge->design > zone.top)
            continue;
        edge->device = zone.device;
        if (!zones->suppressOvershoot)
            edge->device = hintSat(int64_t(edge->device) +
                                   roundToPixel(scaleBy(int64_t(edge->design) - zone.reference, scale)));
        edge->flags |= kEdgeCaptured;
        return true;
    }
    return false;
}

}  // namespace

void buildHintMap(HintMap* map, const StemList* stems, const uint8_t* mask, int32_t maskOffset,
                  const BlueZones* zones, int32_t scale, int32_t darkening) {
    map->count = 0;
    map->scale = scale;
    map->lastInterval = 0;
    if (zones)
        for (int32_t i = 0; i < zones->count; ++i)
            insertHintEdge(map, {kEdgeZone, -1, zones->zones[i].reference, zones->zones[i].device, scale}, nullptr);
    for (int32_t s = 0; s < stems->count; ++s) {
        int32_t bit = maskOffset + s;
        if (mask && !(mask[bit / 8] & (0x80 >> (bit % 8))))
            continue;
        int64_t low = stems->edges[s][0], high = stems->edges[s][1];
        int64_t width = high - low;
        if (width == -21 * 65536 || width == -20 * 65536) {
            // A ghost: -21 marks the top edge at the stem's coordinate, -20 the bottom.
            bool top = width == -21 * 65536;
            if (top)
                low += 2 * int64_t(darkening);
            if (!placeable(low))
                continue;
            HintEdge edge{kEdgeGhost | (top ? kEdgeTop : kEdgeBottom), s, int32_t(low),
                          roundToPixel(scaleBy(low, scale)), scale};
            alignStemToZones(zones, &edge, top, scale);
            insertHintEdge(map, edge, zones);
            continue;
        }
        if (width < 0)
            std::swap(low, high);
        high += 2 * int64_t(darkening);
        if (!placeable(low) || !placeable(high))
            continue;
        HintEdge bottom{kEdgeBottom, s, int32_t(low), 0, scale}, top{kEdgeTop, s, int32_t(high), 0, scale};
        bool bottomCaptured = alignStemToZones(zones, &bottom, false, scale);
        bool topCaptured = alignStemToZones(zones, &top, true, scale);
        // The (darkened) stem keeps a whole number of pixels, at least one.
        int32_t deviceWidth = std::max(roundToPixel(scaleBy(high - low, scale)), 65536);
        if (bottomCaptured && !topCaptured)
            top.device = hintSat(int64_t(bottom.device) + deviceWidth);
        else if (topCaptured && !bottomCaptured)
            bottom.device = hintSat(int64_t(top.device) - deviceWidth);
        else if (!bottomCaptured) {
            bottom.device = roundToPixel(scaleBy(low, scale));
            top.device = hintSat(int64_t(bottom.device) + deviceWidth);
        }
        insertHintEdge(map, bottom, zones);
        insertHintEdge(map, top, zones);
    }
    // Keep the map monotonic, then the scale of each gap.
    for (int32_t i = 1; i < map->count; ++i)
        map->edges[i].device = std::max(map->edges[i].device, map->edges[i - 1].device);
    for (int32_t i = 0; i + 1 < map->count; ++i) {
        int64_t span = int64_t(map->edges[i + 1].design) - map->edges[i].design;
        int64_t rise = int64_t(map->edges[i + 1].device) - map->edges[i].device;
        map->edges[i].scale = span > 0 ? hintSat((rise << 16) / span) : scale;
    }
}

int32_t mapHintedCoordinate(HintMap* map, int32_t design) {
    if (map->count == 0)
        return scaleBy(design, map->scale);
    const HintEdge* e = map->edges;
    if (design < e[0].design)
        return hintSat(int64_t(e[0].device) + scaleBy(int64_t(design) - e[0].design, map->scale));
    int32_t last = map->count - 1;
    if (design >= e[last].design)
        return hintSat(int64_t(e[last].device) + scaleBy(int64_t(design) - e[last].design, map->scale));
    // Consecutive points mostly stay in one interval; else a binary search.
    int32_t i = std::clamp(map->lastInterval, 0, last - 1);
    if (design < e[i].design || design >= e[i + 1].design) {
        const HintEdge* after = std::upper_bound(e, e + last, design,
                                                 [](int32_t d, const HintEdge& edge) { return d < edge.design; });
        i = int32_t(after - e) - 1;
        map->lastInterval = i;
    }
    return hintSat(int64_t(e[i].device) + scaleBy(int64_t(design) - e[i].design, e[i].scale));
}
