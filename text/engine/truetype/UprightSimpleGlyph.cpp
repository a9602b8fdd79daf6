#include "text/engine/truetype/UprightSimpleGlyph.h"

#include <algorithm>

#include "text/engine/font/TableStream.h"
#include "text/engine/truetype/GlyphElements.h"

namespace {

bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The glyph's points read into the zone, its phantoms after them (the
// walk's order: origin, advance, top, bottom, then the four the hinting
// sees), all scaled by the shift form as the walk scales them, then
// widened and moved in wrapping arithmetic as its upright placement does,
// and checked against 16.16 as it checks them (a phantom out of range
// fails there too). Coordinates of 16 bits (every well-formed glyph's)
// and numerators of 15 take 32-bit arithmetic; the bounds come from the
// font units, since the scaling keeps their order (its numerators are not
// negative).
int32_t placeSimpleGlyph(ScalerKey* key, ScalerRequest* request, ScalerGlyphOutput* out, const uint8_t* data,
                         uint32_t length, const GlyphHeader& header) {
    const SizeValues& size = key->size;
    PointZone& z = key->zone;
    const MaxpRecord& maxp = key->maxp;
    const SimpleGlyphTarget target{z.x, z.y, z.onCurve, z.contourEnds, 0, 0, glyphZonePoints(maxp) - kPhantomPoints,
                                   glyphZoneContours(maxp) - 1, maxp.maxContours, maxp.maxPoints};
    SimpleGlyph glyph;
    if (int32_t rc = readSimpleGlyph(data, length, target, &glyph))
        return rc;
    // Unhinted and unturned: no program chose a dropout mode, no contour is
    // mirrored.
    key->dropoutMode = kPlainDropoutMode;
    std::fill(key->contourReversed, key->contourReversed + glyph.contours, uint8_t(0));
    int32_t advance, leftSideBearing, advanceHeight, topSideBearing;
    readGlyphMetrics(key->caller, key->glyph, header.yMax, &advance, &leftSideBearing, &advanceHeight,
                     &topSideBearing);
    const uint32_t p1 = glyph.points, count = p1 + kPhantomPoints;
    int32_t* xs = z.x;
    int32_t* ys = z.y;
    int32_t xLow = INT32_MAX, xHigh = INT32_MIN, yLow = INT32_MAX, yHigh = INT32_MIN;
    for (uint32_t i = 0; i < p1; ++i) {
        xLow = std::min(xLow, xs[i]), xHigh = std::max(xHigh, xs[i]);
        yLow = std::min(yLow, ys[i]), yHigh = std::max(yHigh, ys[i]);
    }
    const int32_t origin = header.xMin - leftSideBearing, top = header.yMax + topSideBearing;
    const int32_t px[kPhantomPoints] = {origin, origin + advance, 0, 0, origin, header.xMin, 0, 0};
    const int32_t py[kPhantomPoints] = {0, 0, top, top - advanceHeight, 0, 0, top, header.yMax};
    const int32_t allXLow = std::min({xLow, origin, px[1], 0, header.xMin});
    const int32_t allXHigh = std::max({xHigh, origin, px[1], 0, header.xMin});
    const int32_t allYLow = std::min({yLow, 0, top, py[3], header.yMax});
    const int32_t allYHigh = std::max({yHigh, 0, top, py[3], header.yMax});
    std::copy(px, px + kPhantomPoints, xs + p1);
    std::copy(py, py + kPhantomPoints, ys + p1);
    std::fill(z.onCurve + p1, z.onCurve + count, 0);
    const FUnitScaler& sx = size.x;
    const FUnitScaler& sy = size.y;
    const int64_t shiftX = request->matrix[4] - int64_t(scaleFUnits(sx, origin)) * 1024;
    const int64_t shiftY = request->matrix[5];
    const uint32_t moveX = uint32_t(uint64_t(shiftX)), moveY = uint32_t(uint64_t(shiftY));
    if (allXLow >= -0x8000 && allXHigh < 0x8000 && allYLow >= -0x8000 && allYHigh < 0x8000 &&
        sx.numerator <= 0x7FFF && sy.numerator <= 0x7FFF) {
        const uint32_t xn = uint32_t(sx.numerator), xh = uint32_t(sx.denominator / 2);
        const uint32_t yn = uint32_t(sy.numerator), yh = uint32_t(sy.denominator / 2);
        const int32_t xShift = sx.shift, yShift = sy.shift;
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t x = int32_t(uint32_t(xs[i]) * xn + xh) >> xShift;
            const int32_t y = int32_t(uint32_t(ys[i]) * yn + yh) >> yShift;
            xs[i] = int32_t(uint32_t(x) * 1024u + moveX), ys[i] = int32_t(uint32_t(y) * 1024u + moveY);
        }
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            xs[i] = int32_t(uint32_t(scaleFUnits(sx, xs[i])) * 1024u + moveX);
            ys[i] = int32_t(uint32_t(scaleFUnits(sy, ys[i])) * 1024u + moveY);
        }
    }
    auto fits = [](int32_t low, int32_t high, int64_t shift) {
        const int64_t wLow = int64_t(low) * 1024, wHigh = int64_t(high) * 1024;
        return fitsInt32(wLow) && fitsInt32(wHigh) && fitsInt32(wLow + shift) && fitsInt32(wHigh + shift);
    };
    if (!fits(scaleFUnits(sx, allXLow), scaleFUnits(sx, allXHigh), shiftX) ||
        !fits(scaleFUnits(sy, allYLow), scaleFUnits(sy, allYHigh), shiftY))
        return kScalerOutOfRange;
    // Every point is in range, so moving kept their order, and a phantom's
    // 16.16 value before the move comes back from its place.
    auto unmoved = [](int32_t placed, uint32_t move) { return int64_t(int32_t(uint32_t(placed) - move)); };
    auto difference = [](int64_t a, int64_t b) { return int32_t(std::clamp<int64_t>(a - b, INT32_MIN, INT32_MAX)); };
    const int32_t* phantomX = xs + p1;
    const int32_t* phantomY = ys + p1;
    out->advanceX = difference(unmoved(phantomX[1], moveX), unmoved(phantomX[0], moveX));
    out->advanceY = difference(unmoved(phantomY[0], moveY), unmoved(phantomY[1], moveY));
    out->verticalAdvanceX = difference(unmoved(phantomX[2], moveX), unmoved(phantomX[3], moveX));
    out->verticalAdvanceY = difference(unmoved(phantomY[2], moveY), unmoved(phantomY[3], moveY));
    if (request->options & kRequestContourBounds) {
        out->contourBoundsKnown = true;
        out->contourXMin = int32_t(uint32_t(scaleFUnits(sx, xLow)) * 1024u + moveX);
        out->contourYMin = int32_t(uint32_t(scaleFUnits(sy, yLow)) * 1024u + moveY);
        out->contourXMax = int32_t(uint32_t(scaleFUnits(sx, xHigh)) * 1024u + moveX);
        out->contourYMax = int32_t(uint32_t(scaleFUnits(sy, yHigh)) * 1024u + moveY);
    }
    z.pointCount = count;
    z.contourCount = int32_t(glyph.contours);
    for (uint32_t c = 0; c < glyph.contours; ++c)
        z.contourStarts[c] = c == 0 ? 0 : uint16_t(z.contourEnds[c - 1] + 1);
    return kScalerOk;
}

}  // namespace

bool outlineUprightSimpleGlyph(ScalerKey* key, ScalerRequest* request, ScalerGlyphOutput* out, int32_t* rc,
                               ReadGlyphBytes* bytes) {
    *bytes = ReadGlyphBytes{};
    const SizeValues& size = key->size;
    if (size.x.form != kFUnitShift || size.y.form != kFUnitShift || size.x.numerator < 0 || size.y.numerator < 0)
        return false;
    const ScalerCaller* c = key->caller;
    const uint8_t* loca = c->readTable(sfntTag("loca"), 0, -1, c->client);
    if (!loca)
        return false;
    uint32_t offset = 0, length = 0;
    const int32_t locaRc = readLocaEntry(loca, key->locaLength, c->longLoca, key->maxp.numGlyphs, key->glyfLength,
                                         key->glyph, &offset, &length);
    c->releaseTable(loca, c->client);
    if (locaRc || !length)
        return false;
    const uint8_t* data = c->readTable(sfntTag("glyf"), offset, int32_t(length), c->client);
    if (!data)
        return false;
    GlyphHeader header;
    if (readGlyphHeader(data, length, &header) != kScalerOk || header.kind != kGlyphSimple) {
        *bytes = ReadGlyphBytes{data, length};
        return false;
    }
    key->gridFit = false;
    key->hintRequest = &request->hint;
    key->ranGlyphProgram = false;
    *rc = placeSimpleGlyph(key, request, out, data, length, header);
    c->releaseTable(data, c->client);
    return true;
}
