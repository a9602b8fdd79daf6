#include "text/engine/truetype/GlyphElements.h"

#include <algorithm>
#include <cstring>

#include "text/engine/font/TableStream.h"
#include "text/engine/layout/FixedPoint.h"

namespace {

constexpr uint32_t kGlyf = sfntTag("glyf");
constexpr uint32_t kLoca = sfntTag("loca");
constexpr int32_t kNone = -1;

// Placed coordinates saturate; the 16.16 check after the walk fails a
// glyph whose points grew past the range.
int32_t saturated(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN / 1024, INT32_MAX / 1024)); }

constexpr GlyphElement freshElement() {
    GlyphElement e{};
    e.marker[0] = 'G', e.marker[1] = 'D';
    e.parent = e.firstChild = e.lastChild = e.nextSibling = kNone;
    e.transform[0] = e.transform[3] = e.accumulated[0] = e.accumulated[3] = 0x10000;
    e.scaled = true;
    e.state = kElementToLoad;
    e.dropoutMode = kDropoutUnset;
    return e;
}
// Copied from, not built in place: the copy is a few vector moves where
// clearing the record first cost a string store.
const GlyphElement kFreshElement = freshElement();

int32_t takeElement(ScalerKey* key) {
    for (uint32_t i = 0; i < key->elementCount; ++i) {
        if (key->freeMap[i]) {
            key->freeMap[i] = 0;
            std::memcpy(&key->elements[i], &kFreshElement, sizeof(GlyphElement));
            return int32_t(i);
        }
    }
    return kNone;
}

void releaseElementData(ScalerKey* key, GlyphElement* e) {
    if (e->data)
        key->caller->releaseTable(e->data, key->caller->client);
    e->data = nullptr;
}

ScalerTransform asTransform(const int32_t m[4]) {
    ScalerTransform t = kIdentityTransform;
    t.m00 = m[0], t.m01 = m[1], t.m10 = m[2], t.m11 = m[3];
    return t;
}

// Phantom points in font units, then in the element's units.
void setPhantomPoints(ScalerKey* key, const GlyphElement& e) {
    PointZone& z = key->zone;
    const uint32_t p = e.firstPoint + e.pointCount;
    const int32_t origin = e.header.xMin - e.leftSideBearing;
    const int32_t top = e.header.yMax + e.topSideBearing;
    // Stored one by one: tables of them built first and copied cost three
    // times the instructions, on every element.
    static_assert(kPhantomPoints == 8, "the phantoms below are all of them");
    int32_t* xs = z.oox + p;
    int32_t* ys = z.ooy + p;
    xs[0] = origin, xs[1] = origin + e.advance, xs[2] = 0, xs[3] = 0;
    xs[4] = origin, xs[5] = e.header.xMin, xs[6] = 0, xs[7] = 0;
    ys[0] = 0, ys[1] = 0, ys[2] = top, ys[3] = top - e.advanceHeight;
    ys[4] = 0, ys[5] = 0, ys[6] = top, ys[7] = e.header.yMax;
    std::fill(z.onCurve + p, z.onCurve + p + kPhantomPoints, 0);
}

// Font units into the element's units: pixels when it is scaled, else
// font units as 26.6.
void scaleElementPoints(ScalerKey* key, const GlyphElement& e, uint32_t first, uint32_t count) {
    PointZone& z = key->zone;
    if (e.scaled) {
        scaleFUnitArray(key->size.x, z.oox + first, z.ox + first, z.x + first, count);
        scaleFUnitArray(key->size.y, z.ooy + first, z.oy + first, z.y + first, count);
        return;
    }
    for (uint32_t i = first; i < first + count; ++i)
        z.x[i] = z.ox[i] = z.oox[i] * 64, z.y[i] = z.oy[i] = z.ooy[i] * 64;
}

int32_t readMetrics(ScalerKey* key, GlyphElement* e) {
    readGlyphMetrics(key->caller, e->glyph, e->header.yMax, &e->advance, &e->leftSideBearing, &e->advanceHeight,
                     &e->topSideBearing);
    return kScalerOk;
}

int32_t readComponents(ScalerKey* key, int32_t index) {
    const MaxpRecord& maxp = key->maxp;
    const uint32_t depthLimit = maxp.maxComponentDepth < 2 ? 1u : maxp.maxComponentDepth;
    const uint32_t countLimit = maxp.maxComponentElements < 4 ? 3u : maxp.maxComponentElements;
    uint32_t position = 10;
    bool instructions = false;
    for (;;) {
        GlyphElement* parent = &key->elements[index];
        ComponentRecord record;
        bool scaledOffset = parent->scaledOffset;
        if (int32_t rc = readComponentRecord(parent->data, parent->dataLength, &position, &record, &scaledOffset))
            return rc;
        if (uint32_t(parent->depth) + 1 > depthLimit || parent->componentCount + 1 > countLimit)
            return kScalerTooDeep;
        const int32_t childIndex = takeElement(key);
        if (childIndex == kNone)
            return kScalerNoElement;
        parent->componentCount++;
        GlyphElement* child = &key->elements[childIndex];
        child->glyph = record.glyph;
        child->depth = uint16_t(parent->depth + 1);
        child->parent = index;
        child->flags = record.flags;
        child->arg1 = record.arg1, child->arg2 = record.arg2;
        child->scaledOffset = scaledOffset;
        child->hasTransform = record.hasTransform;
        std::copy(record.transform, record.transform + 4, child->transform);
        std::copy(parent->accumulated, parent->accumulated + 4, child->accumulated);
        if (record.hasTransform)
            concatComponentTransform(record.transform, parent->accumulated, child->accumulated);
        child->scaled = transformIsAxisFlip(asTransform(child->accumulated));
        if (parent->lastChild == kNone)
            parent->firstChild = childIndex;
        else
            key->elements[parent->lastChild].nextSibling = childIndex;
        parent->lastChild = childIndex;
        instructions = instructions || (record.flags & kHaveInstructions);
        if (record.last)
            break;
    }
    // The composite's own program follows its last record; it runs only
    // with grid fitting, but its length must stay inside the data.
    GlyphElement& parent = key->elements[index];
    if (instructions) {
        if (position + 2 > parent.dataLength)
            return kScalerShortGlyph;
        const uint32_t length = uint32_t(parent.data[position]) << 8 | parent.data[position + 1];
        if (position + 2 + length > parent.dataLength)
            return kScalerShortGlyph;
        parent.instructionOffset = position + 2;
        parent.instructionLength = length;
    }
    return kScalerOk;
}

// The element's points and phantoms as a zone of their own.
PointZone elementView(ScalerKey* key, const GlyphElement& e) {
    PointZone& z = key->zone;
    const uint32_t f = e.firstPoint, c = e.firstContour;
    PointZone view{z.x + f,         z.y + f,         z.ox + f, z.oy + f, z.oox + f, z.ooy + f, z.onCurve + f,
                   z.touch + f,     z.contourStarts + c, z.contourEnds + c, int32_t(e.contourCount),
                   e.pointCount + kPhantomPoints};
    for (uint32_t i = 0; i < e.contourCount; ++i)
        view.contourStarts[i] = i == 0 ? 0 : uint16_t(view.contourEnds[i - 1] + 1);
    return view;
}

int32_t roundToPixel(int32_t v) { return int32_t((int64_t(v) + 32) & ~int64_t(63)); }
// To the nearest 1/samples of a pixel.
int32_t roundToSample(int32_t v, int32_t samples) {
    return int32_t(((int64_t(v) * samples + 32) & ~int64_t(63)) / samples);
}

// Whether the scan control turns dropout control on at the size: up to its
// ppem threshold (0xFF: every size) with bit 8, for a rotated size with bit
// 9, a stretched one with bit 10.
bool dropoutControlApplies(uint32_t control, const SizeValues& size) {
    const uint32_t threshold = control & 0xFF;
    if ((control & 0x100) && (threshold == 0xFF || uint32_t(size.ppem) <= threshold))
        return true;
    if ((control & 0x200) && (size.getInfoBits & 1))
        return true;
    return (control & 0x400) && (size.getInfoBits & 2);
}

// A transform whose determinant is negative mirrors what it places.
bool mirrors(const int32_t m[4]) {
    return int64_t(m[0]) * m[3] - int64_t(m[1]) * m[2] < 0;
}

// Grid fitting of one scaled element: the origin on a whole pixel, the
// advances rounded, then the element's own program (for a composite, over
// its assembled points measured as they stand).
int32_t hintElement(ScalerKey* key, GlyphElement* e, bool composite) {
    HintGlobals* g = key->hints;
    if (!key->gridFit || !e->scaled || (g->defaults.instructControl & 1))
        return kScalerOk;
    PointZone& z = key->zone;
    const uint32_t first = e->firstPoint, p1 = first + e->pointCount;
    const int32_t shift = roundToPixel(z.ox[p1]) - z.ox[p1];
    if (composite) {
        z.ox[p1] += shift, z.ox[p1 + 1] += shift;
    } else if (shift) {  // mostly not: the origin is usually at 0
        for (uint32_t i = first; i < p1 + kPhantomPoints; ++i)
            z.ox[i] += shift;
    }
    // The subpixel mode keeps the advances on its sample grid.
    const HintRequest* r = key->hintRequest;
    const int32_t fx = r->mode == 7 ? std::max(r->xOversampling, 1) : 1;
    const int32_t fy = r->mode == 7 ? std::max(r->yOversampling, 1) : 1;
    z.ox[p1 + 1] = z.ox[p1] + roundToSample(scaleFUnits(key->size.x, e->advance), fx);
    z.oy[p1 + 3] = z.oy[p1 + 2] - roundToSample(scaleFUnits(key->size.y, e->advanceHeight), fy);
    // Both callers leave the current points equal to the scaled originals:
    // only what the lines above moved is copied (the shifted x, the origin
    // and the two advances).
    if (shift && !composite)
        std::copy(z.ox + first, z.ox + p1 + kPhantomPoints, z.x + first);
    z.x[p1] = z.ox[p1], z.x[p1 + 1] = z.ox[p1 + 1];
    z.y[p1 + 3] = z.oy[p1 + 3];
    std::fill(z.touch + first, z.touch + p1 + kPhantomPoints, 0);
    if (!e->instructionLength)
        return kScalerOk;
    key->ranGlyphProgram = true;
    PointZone view = elementView(key, *e);
    uint32_t scan;
    bool scanChanged;
    g->useScaledOriginals = composite;
    const int32_t rc = runGlyphProgram(&key->twilight, &view, e->data + e->instructionOffset, e->instructionLength,
                                       g, key->hintRequest, &scan, &scanChanged);
    g->useScaledOriginals = false;
    if (rc) {
        key->outputFlags &= ~0x800u;
        return rc;
    }
    // A simple glyph's program chooses its dropout mode; a composite's
    // comes from its components.
    if (!composite && scanChanged && dropoutControlApplies(scan & 0xFFFF, key->size))
        e->dropoutMode = uint16_t(scan >> 16);
    return kScalerOk;
}

// The element's bytes from glyf, through its loca entry.
int32_t readElementData(ScalerKey* key, GlyphElement* e) {
    const ScalerCaller* c = key->caller;
    const uint8_t* loca = c->readTable(kLoca, 0, -1, c->client);
    if (!loca)
        return key->locaLength ? kScalerTableNull : kScalerTableMissing;
    uint32_t offset = 0, length = 0;
    const int32_t rc = readLocaEntry(loca, key->locaLength, c->longLoca, key->maxp.numGlyphs, key->glyfLength,
                                     e->glyph, &offset, &length);
    c->releaseTable(loca, c->client);
    if (rc)
        return rc;
    if (length) {
        e->data = c->readTable(kGlyf, offset, int32_t(length), c->client);
        if (!e->data)
            return kScalerTableNull;
        e->dataLength = length;
    }
    return kScalerOk;
}

int32_t loadElement(ScalerKey* key, int32_t index, ReadGlyphBytes bytes) {
    GlyphElement* e = &key->elements[index];
    if (e->parent != kNone) {
        const GlyphElement& parent = key->elements[e->parent];
        e->firstPoint = parent.firstPoint + parent.pointCount;
        e->firstContour = parent.firstContour + parent.contourCount;
    }
    int32_t rc = kScalerOk;
    if (bytes.data)
        e->data = bytes.data, e->dataLength = bytes.length;
    else if ((rc = readElementData(key, e)))
        return rc;
    if ((rc = readGlyphHeader(e->data, e->dataLength, &e->header)) || (rc = readMetrics(key, e)))
        return rc;
    if (e->header.kind == kGlyphComposite) {
        e->state = kElementAwaitingChildren;
        return readComponents(key, index);
    }
    const MaxpRecord& maxp = key->maxp;
    if (e->header.kind == kGlyphSimple) {
        const PointZone& z = key->zone;
        const SimpleGlyphTarget target{z.oox,
                                       z.ooy,
                                       z.onCurve,
                                       z.contourEnds,
                                       e->firstPoint,
                                       e->firstContour,
                                       glyphZonePoints(maxp) - kPhantomPoints,
                                       glyphZoneContours(maxp) - 1,
                                       maxp.maxContours,
                                       maxp.maxPoints};
        SimpleGlyph glyph;
        if ((rc = readSimpleGlyph(e->data, e->dataLength, target, &glyph)))
            return rc;
        e->pointCount = glyph.points;
        e->contourCount = glyph.contours;
        e->instructionOffset = glyph.instructionOffset;
        e->instructionLength = glyph.instructionLength;
        // Contour ends count from the element's first point until it is
        // placed into its parent.
        for (uint32_t c = 0; c < glyph.contours; ++c)
            key->zone.contourEnds[e->firstContour + c] -= uint16_t(e->firstPoint);
    }
    setPhantomPoints(key, *e);
    scaleElementPoints(key, *e, e->firstPoint, e->pointCount + kPhantomPoints);
    e->state = kElementInProgress;
    e->dropoutMode = kPlainDropoutMode;
    std::fill(key->contourReversed + e->firstContour, key->contourReversed + e->firstContour + e->contourCount,
              uint8_t(mirrors(e->accumulated)));
    return hintElement(key, e, false);
}

// The child's points into its parent: its own transform, scaling when the
// parent works in pixels and the child did not, and the offset.
int32_t placeComponent(ScalerKey* key, int32_t index) {
    GlyphElement& child = key->elements[index];
    GlyphElement& parent = key->elements[child.parent];
    PointZone& z = key->zone;
    const uint32_t first = child.firstPoint, count = child.pointCount + kPhantomPoints;
    const ScalerTransform t = asTransform(child.transform);
    if (child.hasTransform && !transformIsIdentity(t)) {
        for (uint32_t i = first; i < first + count; ++i) {
            const int32_t x = z.x[i], y = z.y[i];
            z.x[i] = saturated(int64_t(fixMul16(x, t.m00)) + fixMul16(y, t.m10));
            z.y[i] = saturated(int64_t(fixMul16(x, t.m01)) + fixMul16(y, t.m11));
        }
    }
    if (!child.scaled && parent.scaled) {
        scaleHintedArray(key->size.x, z.x + first, count);
        scaleHintedArray(key->size.y, z.y + first, count);
    }
    int32_t dx, dy;
    if (child.flags & kArgsAreXYValues) {
        if (parent.scaled) {
            dx = scaleFUnits(key->size.x, child.arg1);
            dy = scaleFUnits(key->size.y, child.arg2);
        } else {
            dx = child.arg1 * 64;
            dy = child.arg2 * 64;
        }
        if (child.scaledOffset && child.hasTransform) {
            const int32_t mx = maxAbs(t.m00, t.m01), my = maxAbs(t.m10, t.m11);
            if (mx != 0x10000 || my != 0x10000)
                dx = fixMul16(dx, mx), dy = fixMul16(dy, my);
        }
        if (key->gridFit && parent.scaled && (child.flags & kRoundXYToGrid))
            dx = roundToPixel(dx), dy = roundToPixel(dy);
    } else {
        // Match points: a point outside its element counts as point 0.
        const uint32_t parentPoint =
            uint32_t(child.arg1) < parent.pointCount ? parent.firstPoint + uint32_t(child.arg1) : 0;
        const uint32_t childPoint = uint32_t(child.arg2) < child.pointCount ? first + uint32_t(child.arg2) : 0;
        dx = saturated(int64_t(z.x[parentPoint]) - z.x[childPoint]);
        dy = saturated(int64_t(z.y[parentPoint]) - z.y[childPoint]);
    }
    if (dx || dy) {
        for (uint32_t i = first; i < first + child.pointCount; ++i)
            z.x[i] = saturated(int64_t(z.x[i]) + dx), z.y[i] = saturated(int64_t(z.y[i]) + dy);
    }
    parent.dropoutMode = parent.dropoutMode == kDropoutUnset
                             ? child.dropoutMode
                             : uint16_t(parent.dropoutMode & ((child.dropoutMode & 3) | 4));
    if (child.flags & kUseMyMetrics) {
        const uint32_t p = first + child.pointCount;
        parent.savedPhantoms[0] = z.x[p], parent.savedPhantoms[1] = z.y[p];
        parent.savedPhantoms[2] = z.x[p + 1], parent.savedPhantoms[3] = z.y[p + 1];
        parent.metricsSaved = true;
    }
    if (parent.firstPoint + parent.pointCount + child.pointCount > glyphZonePoints(key->maxp) - kPhantomPoints)
        return kScalerBadPoints;
    if (parent.firstContour + parent.contourCount + child.contourCount > glyphZoneContours(key->maxp) - 1)
        return kScalerBadContours;
    for (uint32_t c = 0; c < child.contourCount; ++c)
        z.contourEnds[child.firstContour + c] += uint16_t(first - parent.firstPoint);
    parent.pointCount += child.pointCount;
    parent.contourCount += child.contourCount;
    return kScalerOk;
}

// All children placed: the composite's own phantoms (or those of the child
// whose metrics it uses) after the assembled points.
int32_t finishComposite(ScalerKey* key, GlyphElement* e) {
    PointZone& z = key->zone;
    const uint32_t p = e->firstPoint + e->pointCount;
    setPhantomPoints(key, *e);
    std::copy(z.x + e->firstPoint, z.x + p, z.ox + e->firstPoint);
    std::copy(z.y + e->firstPoint, z.y + p, z.oy + e->firstPoint);
    scaleElementPoints(key, *e, p, kPhantomPoints);
    if (int32_t rc = hintElement(key, e, true))
        return rc;
    if (e->metricsSaved) {
        z.x[p] = z.ox[p] = e->savedPhantoms[0], z.y[p] = z.oy[p] = e->savedPhantoms[1];
        z.x[p + 1] = z.ox[p + 1] = e->savedPhantoms[2], z.y[p + 1] = z.oy[p + 1] = e->savedPhantoms[3];
    }
    return kScalerOk;
}

}  // namespace

void readGlyphMetrics(const ScalerCaller* c, uint32_t glyph, int32_t yMax, int32_t* advance, int32_t* leftSideBearing,
                      int32_t* advanceHeight, int32_t* topSideBearing) {
    c->horizontalMetrics(glyph, advance, leftSideBearing, c->client);
    if (!c->verticalMetrics || !c->verticalMetrics(glyph, advanceHeight, topSideBearing, c->client)) {
        *advanceHeight = c->ascender - c->descender;
        *topSideBearing = c->ascender - yMax;
    }
}

int32_t processGlyphElements(ScalerKey* key, bool gridFit, HintRequest* request, ReadGlyphBytes root) {
    key->gridFit = gridFit;
    key->hintRequest = request;
    key->ranGlyphProgram = false;
    std::fill(key->freeMap, key->freeMap + key->elementCount, 1u);
    const int32_t rootIndex = takeElement(key);
    if (rootIndex == kNone) {
        if (root.data)
            key->caller->releaseTable(root.data, key->caller->client);
        return kScalerNoElement;
    }
    key->elements[rootIndex].glyph = key->glyph;
    int32_t current = rootIndex;
    int32_t rc = kScalerOk;
    while (current != kNone && rc == kScalerOk) {
        GlyphElement* e = &key->elements[current];
        if (e->state == kElementToLoad) {
            rc = loadElement(key, current, current == rootIndex ? root : ReadGlyphBytes{});
            if (rc == kScalerOk && e->state == kElementAwaitingChildren) {
                current = e->firstChild;
                continue;
            }
        } else {
            rc = finishComposite(key, e);
        }
        if (rc == kScalerOk && e->parent != kNone)
            rc = placeComponent(key, current);
        if (rc != kScalerOk)
            break;
        releaseElementData(key, e);
        e->state = kElementDone;
        key->freeMap[current] = 1;
        current = e->nextSibling != kNone ? e->nextSibling : e->parent;
    }
    if (rc != kScalerOk) {
        for (uint32_t i = 0; i < key->elementCount; ++i) {
            if (!key->freeMap[i])
                releaseElementData(key, &key->elements[i]);
        }
        return rc;
    }
    const GlyphElement& done = key->elements[rootIndex];
    PointZone& z = key->zone;
    z.pointCount = done.pointCount + kPhantomPoints;
    z.contourCount = int32_t(done.contourCount);
    key->dropoutMode = done.dropoutMode;
    for (int32_t c = 0; c < z.contourCount; ++c)
        z.contourStarts[c] = c == 0 ? 0 : uint16_t(z.contourEnds[c - 1] + 1);
    return kScalerOk;
}
