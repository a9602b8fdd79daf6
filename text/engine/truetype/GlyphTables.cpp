#include "text/engine/truetype/GlyphTables.h"

#include <algorithm>
#include <iterator>

namespace {

uint32_t u16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
int32_t s16(const uint8_t* p) { return int16_t(uint16_t(u16(p))); }
uint32_t u32(const uint8_t* p) { return u16(p) << 16 | u16(p + 2); }

enum SimpleFlag : uint8_t {
    kOnCurve = 0x01,
    kXShort = 0x02,
    kYShort = 0x04,
    kRepeat = 0x08,
    kXSame = 0x10,  // with kXShort: the short value is positive
    kYSame = 0x20,
};

// How a flag's two bits of one axis (short, same) read its coordinate:
// the part of the 16-bit word kept, of the first byte kept, the byte's
// negation and the bytes taken.
struct CoordinateForm {
    int32_t word, byte, negate;
    uint32_t bytes;
};
constexpr CoordinateForm kCoordinateForms[4] = {
    {-1, 0, 0, 2},   // a signed word
    {0, -1, -1, 1},  // a byte, subtracted
    {0, 0, 0, 0},    // the same as before
    {0, -1, 0, 1},   // a byte, added
};

constexpr uint32_t xForm(uint32_t flag) { return ((flag >> 1) & 1) | ((flag >> 3) & 2); }
constexpr uint32_t yForm(uint32_t flag) { return ((flag >> 2) & 1) | ((flag >> 4) & 2); }

// Per flag byte: both axes' forms, and their byte counts packed (x low,
// y high) for summing with the flags; looked up, not worked out per point.
struct FlagForms {
    CoordinateForm x, y;
};
struct FlagTables {
    FlagForms forms[256];
    uint64_t bytes[256];
};
constexpr FlagTables makeFlagTables() {
    FlagTables t{};
    for (uint32_t f = 0; f < 256; ++f) {
        t.forms[f] = FlagForms{kCoordinateForms[xForm(f)], kCoordinateForms[yForm(f)]};
        t.bytes[f] = t.forms[f].x.bytes | uint64_t(t.forms[f].y.bytes) << 32;
    }
    return t;
}
constexpr FlagTables kFlagTables = makeFlagTables();

// Both axes of coordinates from point `from` to `to`, without a branch per
// value (the flags vary too much to be predicted): each read takes two
// bytes and keeps what its form says. `Clamp` keeps the reads within the
// data, for the last points whose second byte could lie past it.
template <bool Clamp>
void readCoordinateRun(const uint8_t* data, uint32_t length, uint32_t& xAt, uint32_t& yAt, uint8_t* flags,
                       uint32_t from, uint32_t to, int32_t& x, int32_t& y, int32_t* xs, int32_t* ys) {
    const uint32_t last = length - 1;
    auto value = [&](uint32_t at, const CoordinateForm& form) {
        const uint32_t b0 = data[Clamp ? std::min(at, last) : at], b1 = data[Clamp ? std::min(at + 1, last) : at + 1];
        const int32_t word = int16_t(uint16_t(b0 << 8 | b1));
        return (word & form.word) + ((int32_t(b0) & form.byte) ^ form.negate) - form.negate;
    };
    for (uint32_t i = from; i < to; ++i) {
        const FlagForms& forms = kFlagTables.forms[flags[i]];
        const CoordinateForm& fx = forms.x;
        const CoordinateForm& fy = forms.y;
        x += value(xAt, fx);
        y += value(yAt, fy);
        xAt += fx.bytes, yAt += fy.bytes;
        xs[i] = x, ys[i] = y;
        flags[i] &= kOnCurve;
    }
}

// The first point from which a two-byte read of either axis could pass the
// data's end (`points` when none can): only the last few points, found
// from the end, since the reads of both axes move forward.
uint32_t firstClampedPoint(const uint8_t* flags, uint32_t points, uint64_t xEnd, uint64_t yEnd, uint32_t length) {
    uint32_t from = points;
    uint64_t xTail = 0, yTail = 0;
    while (from > 0) {
        const FlagForms& forms = kFlagTables.forms[flags[from - 1]];
        xTail += forms.x.bytes, yTail += forms.y.bytes;
        if (xEnd + 1 < length + xTail && yEnd + 1 < length + yTail)
            break;
        --from;
    }
    return from;
}

}  // namespace

int32_t readMaxpRecord(const uint8_t* data, uint32_t length, MaxpRecord* out) {
    if (!data || length < 32)
        return kScalerTableMissing;
    out->version = u32(data);
    uint16_t* fields[] = {&out->numGlyphs,         &out->maxPoints,          &out->maxContours,
                          &out->maxCompositePoints, &out->maxCompositeContours, &out->maxZones,
                          &out->maxTwilightPoints,  &out->maxStorage,         &out->maxFunctionDefs,
                          &out->maxInstructionDefs, &out->maxStackElements,   &out->maxSizeOfInstructions,
                          &out->maxComponentElements, &out->maxComponentDepth};
    for (uint32_t i = 0; i < std::size(fields); ++i)
        *fields[i] = uint16_t(u16(data + 4 + 2 * i));
    return kScalerOk;
}

uint32_t elementRecordCount(const MaxpRecord& maxp) {
    const uint32_t depth = maxp.maxComponentDepth < 2 ? 2u : maxp.maxComponentDepth + 1u;
    const uint32_t elements = maxp.maxComponentElements < 4 ? 3u : maxp.maxComponentElements;
    return depth + elements;
}

uint32_t glyphZonePoints(const MaxpRecord& maxp) {
    return uint32_t(std::max(maxp.maxPoints, maxp.maxCompositePoints)) + kPhantomPoints;
}

uint32_t glyphZoneContours(const MaxpRecord& maxp) {
    return uint32_t(std::max(maxp.maxContours, maxp.maxCompositeContours)) + 1;
}

int32_t planGlyphBlock(const MaxpRecord& maxp, uint32_t* bytes) {
    if (maxp.maxPoints > 0xFFF7 || maxp.maxCompositePoints > 0xFFF7 || maxp.maxContours >= 0x8000 ||
        maxp.maxCompositeContours >= 0x8000)
        return kScalerLimits;
    auto align = [](uint64_t n) { return (n + 3) & ~uint64_t(3); };
    const uint64_t records = elementRecordCount(maxp);
    const uint64_t points = glyphZonePoints(maxp), contours = glyphZoneContours(maxp);
    uint64_t size = records * kElementRecordBytes + records * 4;
    size += align(points * 6 * 4) + align(points) + align(points);  // coordinates, on-curve, touch
    size += align(contours * 2) * 2 + align(contours);                // starts, ends, directions
    size += uint64_t(std::max<uint32_t>(maxp.maxStackElements, 1)) * 4;
    size += std::max<uint64_t>(48 * (uint64_t(maxp.maxComponentDepth) + 1), 96);
    if (size + 4 > kMaxGlyphBlockBytes)
        return kScalerLimits;
    *bytes = uint32_t(size);
    return kScalerOk;
}

int32_t readLocaEntry(const uint8_t* loca, uint32_t locaLength, bool longFormat, uint32_t glyphCount,
                      uint32_t glyfLength, uint32_t glyph, uint32_t* offset, uint32_t* length) {
    if (!loca || locaLength == 0)
        return kScalerTableMissing;
    const uint32_t entrySize = longFormat ? 4 : 2;
    const uint32_t entries = locaLength / entrySize;
    auto entry = [&](uint32_t i) -> uint32_t {
        return longFormat ? u32(loca + 4 * i) : 2 * u16(loca + 2 * i);
    };
    *offset = *length = 0;
    if (glyph + 1 >= entries)
        return kScalerOk;  // no end offset: an empty glyph
    const uint32_t start = entry(glyph);
    uint32_t end = entry(glyph + 1);
    if (longFormat) {
        // A decreasing entry: the data runs to the next entry that does not.
        for (uint32_t next = glyph + 2; end < start && next < entries && next <= glyphCount; ++next)
            end = entry(next);
    }
    *offset = start;
    if (start >= glyfLength || end <= start)
        return kScalerOk;
    *length = std::min(end, glyfLength) - start;
    return kScalerOk;
}

int32_t readGlyphHeader(const uint8_t* data, uint32_t length, GlyphHeader* out) {
    *out = GlyphHeader{kGlyphEmpty, 0, 0, 0, 0, 0};
    if (length == 0)
        return kScalerOk;
    if (length < 10)
        return kScalerShortGlyph;
    const int32_t contours = s16(data);
    out->xMin = s16(data + 2), out->yMin = s16(data + 4), out->xMax = s16(data + 6), out->yMax = s16(data + 8);
    if (contours < -1)
        return kScalerBadContourCount;
    if (out->xMax < out->xMin || out->yMax < out->yMin)
        return kScalerLimits;
    out->contours = contours;
    if (contours == -1)
        out->kind = kGlyphComposite;
    else if (contours > 0 || length > 10)
        out->kind = kGlyphSimple;
    return kScalerOk;
}

int32_t readSimpleGlyph(const uint8_t* data, uint32_t length, const SimpleGlyphTarget& target, SimpleGlyph* out) {
    const uint32_t contours = uint32_t(std::max(0, s16(data)));
    if (contours < 1 || contours > target.glyphContourLimit || target.firstContour + contours > target.contourLimit)
        return kScalerBadContours;
    uint32_t at = 10;
    if (at + 2 * contours + 2 > length)
        return kScalerShortGlyph;
    int32_t previous = -1;
    for (uint32_t c = 0; c < contours; ++c, at += 2) {
        const int32_t end = int32_t(u16(data + at));
        if (end <= previous || uint32_t(end) >= target.glyphPointLimit)
            return kScalerBadPoints;
        previous = end;
        target.contourEnds[target.firstContour + c] = uint16_t(target.firstPoint + uint32_t(end));
    }
    const uint32_t points = uint32_t(previous) + 1;
    if (target.firstPoint + points > target.pointLimit)
        return kScalerBadPoints;
    out->instructionLength = u16(data + at);
    out->instructionOffset = at + 2;
    at += 2 + out->instructionLength;
    if (at > length)
        return kScalerShortGlyph;
    uint8_t* flags = target.onCurve + target.firstPoint;
    // The coordinates' bytes are summed with the flags, so that they are
    // read below without a check per value when all of them are there.
    uint64_t bytes = 0;  // x low, y high: each at most 2 per point
    uint32_t p = 0;
    // Flags take at most two bytes a point: with that many left no read
    // needs its own check.
    if (uint64_t(at) + 2 * uint64_t(points) <= length) {
        while (p < points) {
            const uint8_t f = data[at++];
            flags[p++] = f;
            bytes += kFlagTables.bytes[f];
            if (f & kRepeat) {
                const uint32_t repeat = data[at++];
                if (p + repeat > points)
                    return kScalerBadPoints;
                std::fill(flags + p, flags + p + repeat, f);
                p += repeat;
                bytes += repeat * kFlagTables.bytes[f];
            }
        }
    }
    while (p < points) {
        if (at >= length)
            return kScalerShortGlyph;
        const uint8_t f = data[at++];
        flags[p++] = f;
        uint32_t times = 1;
        if (f & kRepeat) {
            if (at >= length)
                return kScalerShortGlyph;
            const uint32_t repeat = data[at++];
            if (p + repeat > points)
                return kScalerBadPoints;
            std::fill(flags + p, flags + p + repeat, f);
            p += repeat;
            times += repeat;
        }
        bytes += times * kFlagTables.bytes[f];
    }
    const uint32_t xBytes = uint32_t(bytes), yBytes = uint32_t(bytes >> 32);
    const uint64_t coordinatesEnd = uint64_t(at) + xBytes + yBytes;
    int32_t* xs = target.x + target.firstPoint;
    int32_t* ys = target.y + target.firstPoint;
    if (coordinatesEnd > length)
        return kScalerShortGlyph;  // the coordinates run past the data
    uint32_t xAt = at, yAt = at + xBytes;
    int32_t x = 0, y = 0;
    const uint32_t clampFrom = firstClampedPoint(flags, points, yAt, coordinatesEnd, length);
    readCoordinateRun<false>(data, length, xAt, yAt, flags, 0, clampFrom, x, y, xs, ys);
    readCoordinateRun<true>(data, length, xAt, yAt, flags, clampFrom, points, x, y, xs, ys);
    out->points = points;
    out->contours = contours;
    return kScalerOk;
}

int32_t readComponentRecord(const uint8_t* data, uint32_t length, uint32_t* position, ComponentRecord* out,
                            bool* scaledOffset) {
    uint32_t at = *position;
    // Whether n more bytes are left at `at`, compared against what is left.
    auto left = [&](uint32_t n) { return at <= length && length - at >= n; };
    if (!left(4))
        return kScalerShortGlyph;
    out->flags = u16(data + at);
    out->glyph = uint16_t(u16(data + at + 2));
    at += 4;
    const bool xy = out->flags & kArgsAreXYValues;
    if (out->flags & kArgsAreWords) {
        if (!left(4))
            return kScalerShortGlyph;
        out->arg1 = xy ? s16(data + at) : int32_t(u16(data + at));
        out->arg2 = xy ? s16(data + at + 2) : int32_t(u16(data + at + 2));
        at += 4;
    } else {
        if (!left(2))
            return kScalerShortGlyph;
        out->arg1 = xy ? int8_t(data[at]) : data[at];
        out->arg2 = xy ? int8_t(data[at + 1]) : data[at + 1];
        at += 2;
    }
    out->transform[0] = out->transform[3] = 0x10000;
    out->transform[1] = out->transform[2] = 0;
    out->hasTransform = false;
    auto f2dot14 = [&](uint32_t offset) { return s16(data + offset) * 4; };
    if (out->flags & kHaveScale) {
        if (!left(2))
            return kScalerShortGlyph;
        out->transform[0] = out->transform[3] = f2dot14(at);
        at += 2;
        out->hasTransform = true;
    } else if (out->flags & kHaveXYScale) {
        if (!left(4))
            return kScalerShortGlyph;
        out->transform[0] = f2dot14(at), out->transform[3] = f2dot14(at + 2);
        at += 4;
        out->hasTransform = true;
    } else if (out->flags & kHave2x2) {
        if (!left(8))
            return kScalerShortGlyph;
        for (int i = 0; i < 4; ++i)
            out->transform[i] = f2dot14(at + 2 * uint32_t(i));
        at += 8;
        out->hasTransform = true;
    }
    if (out->flags & kScaledComponentOffset)
        *scaledOffset = true;
    else if (out->flags & kUnscaledComponentOffset)
        *scaledOffset = false;
    out->last = !(out->flags & kMoreComponents);
    *position = at;
    return kScalerOk;
}
