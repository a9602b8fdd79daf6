// GPOS single, pair, cursive and mark attachment positioning. Positions go
// into the glyph run's placement and advances; "attached" is the boundary
// flag before a glyph that hangs on an earlier one, and the element's
// positions-pending attribute marks a glyph still free to be an
// attachment root.
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/otl/LookupRunner.h"

namespace {

enum GposSite : uint32_t {
    kSiteAnchorFormat = 60,
};

void applyValueRecord(const LookupContext* c, int32_t position, uint32_t record, uint32_t valueFormat) {
    TableStream* t = c->table;
    int32_t values[4] = {0, 0, 0, 0};
    uint32_t at = record;
    for (int k = 0; k < 4; ++k)
        if (valueFormat & (1u << k)) {
            values[k] = tableS16(t, c->err, at);
            at += 2;
        }
    if (values[0] || values[1] || values[2] || values[3])
        c->run->addPlacement(position, values[0], values[1], values[2], values[3]);
}

int32_t nextUnskipped(const LookupContext* c) {
    for (int32_t q = c->position + 1; q < c->applicationEnd; ++q)
        if (!isGlyphSkipped(c, q))
            return q;
    return -1;
}

struct Anchor {
    int32_t x, y;
};

bool readAnchor(const LookupContext* c, uint32_t offset, Anchor* out) {
    TableStream* t = c->table;
    uint32_t format = tableU16(t, c->err, offset);
    if (format < 1 || format > 3) {
        setStatus(c->err, kFontKindMalformed, kFontModuleLayout, kSiteAnchorFormat);
        return false;
    }
    *out = {tableS16(t, c->err, offset + 2), tableS16(t, c->err, offset + 4)};
    return !*c->err;
}

void markAttached(GlyphRun* run, int32_t after, int32_t upTo) {
    for (int32_t q = after + 1; q <= upTo; ++q)
        run->setAttached(q, true);
}

}  // namespace

LookupResult gposSingle(LookupContext* c, uint32_t format) {
    TableStream* t = c->table;
    int32_t p = c->position;
    uint32_t valueFormat = tableU16(t, c->err, c->subtable + 4);
    if (!filterAccepts(c, &p, 1))
        return lookupNotApplied(c);
    uint32_t record = format == 1 ? c->subtable + 6 : c->subtable + 8 + valueRecordSize(valueFormat) * c->coverageIndex;
    applyValueRecord(c, p, record, valueFormat);
    return {true, p + 1, 0};
}

LookupResult gposPair(LookupContext* c, uint32_t format) {
    TableStream* t = c->table;
    uint32_t sub = c->subtable;
    int32_t p = c->position;
    int32_t second = nextUnskipped(c);
    if (second < 0)
        return lookupNotApplied(c);
    uint32_t format1 = tableU16(t, c->err, sub + 4), format2 = tableU16(t, c->err, sub + 6);
    uint32_t size1 = valueRecordSize(format1), size2 = valueRecordSize(format2);
    uint32_t record = 0;
    if (format == 1) {
        if (c->coverageIndex >= tableU16(t, c->err, sub + 8))
            return lookupNotApplied(c);
        uint32_t set = sub + tableU16(t, c->err, sub + 10 + 2 * c->coverageIndex);
        uint32_t count = tableU16(t, c->err, set);
        uint32_t glyph = c->run->code(second);
        // The pair records are sorted by their second glyph.
        uint32_t lo = 0, hi = count, stride = 2 + size1 + size2;
        if (const uint8_t* records = *c->err ? nullptr : tableBytes(t, set + 2, uint64_t(count) * stride)) {
            // All inside the loaded table: the same search on the bytes.
            while (lo < hi) {
                uint32_t mid = (lo + hi) / 2;
                uint32_t g = bigEndian16(records + mid * stride);
                if (g == glyph) {
                    record = set + 2 + mid * stride + 2;
                    break;
                }
                if (g < glyph)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            lo = hi;
        }
        while (lo < hi && !*c->err) {
            uint32_t mid = (lo + hi) / 2, at = set + 2 + mid * stride;
            uint32_t g = tableU16(t, c->err, at);
            if (g == glyph) {
                record = at + 2;
                break;
            }
            if (g < glyph)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (!record)
            return lookupNotApplied(c);
    } else {
        uint32_t class1 = classOf(t, c->err, c->run->code(p), sub + tableU16(t, c->err, sub + 8));
        uint32_t class2 = classOf(t, c->err, c->run->code(second), sub + tableU16(t, c->err, sub + 10));
        uint32_t class1Count = tableU16(t, c->err, sub + 12), class2Count = tableU16(t, c->err, sub + 14);
        if (class1 >= class1Count || class2 >= class2Count)
            return lookupNotApplied(c);
        record = sub + 16 + (class1 * class2Count + class2) * (size1 + size2);
    }
    const int32_t both[2] = {p, second};
    if (*c->err || !filterAccepts(c, both, 2))
        return lookupNotApplied(c);
    applyValueRecord(c, p, record, format1);
    applyValueRecord(c, second, record + size1, format2);
    return {true, format2 == 0 ? second : second + 1, 0};
}

LookupResult gposCursive(LookupContext* c) {
    TableStream* t = c->table;
    GlyphRun* run = c->run;
    uint32_t sub = c->subtable;
    int32_t p = c->position;
    int32_t second = nextUnskipped(c);
    if (second < 0)
        return lookupNotApplied(c);
    uint32_t secondIndex = coverageIndex(t, c->err, run->code(second), sub + tableU16(t, c->err, sub + 2));
    uint32_t count = tableU16(t, c->err, sub + 4);
    if (secondIndex >= count || c->coverageIndex >= count)
        return lookupNotApplied(c);
    uint32_t exitOffset = tableU16(t, c->err, sub + 6 + 4 * c->coverageIndex + 2);
    uint32_t entryOffset = tableU16(t, c->err, sub + 6 + 4 * secondIndex);
    if (!exitOffset || !entryOffset)
        return lookupNotApplied(c);
    const int32_t both[2] = {p, second};
    Anchor exit{}, entry{};
    if (!filterAccepts(c, both, 2) || !readAnchor(c, sub + exitOffset, &exit) || !readAnchor(c, sub + entryOffset, &entry))
        return lookupNotApplied(c);
    const GlyphExtras& a = run->extras(p);
    const GlyphExtras& b = run->extras(second);
    if ((run->resolvedLevel(p) & 1) == 0) {
        int32_t bx = b.offsetX, by = b.offsetY;
        run->setPlacement(p, a.offsetX, a.offsetY, exit.x + a.offsetX, exit.y - a.offsetY);
        run->setPlacement(second, -entry.x, -entry.y, run->advance(second) - entry.x - bx,
                          run->extras(second).advanceY - entry.y - by);
    } else {
        // Right to left: the first glyph is placed from its exit point and
        // the second keeps its placement.
        int32_t ax = a.offsetX, ay = a.offsetY, aAdvanceY = a.advanceY;
        run->setPlacement(p, -exit.y, -exit.y, run->advance(p) - (exit.x + ax), exit.y + aAdvanceY - ay);
        const GlyphExtras& b2 = run->extras(second);
        run->setPlacement(second, b2.offsetX, b2.offsetY, entry.x + b2.offsetX, entry.y + b2.offsetY);
    }
    run->setPositionsPending((c->lookupFlag & 1) ? p : second, false);
    markAttached(run, p, second);
    return {true, p + 1, 0};
}

LookupResult gposMarkAttachment(LookupContext* c, uint32_t type) {
    TableStream* t = c->table;
    GlyphRun* run = c->run;
    uint32_t sub = c->subtable;
    int32_t p = c->position;
    int32_t candidate = p - 1;
    for (; candidate >= c->contextStart; --candidate) {
        if (isGlyphSkipped(c, candidate))
            continue;
        if (type != 6 && glyphClass(c, run->code(candidate)) == kGdefMark)
            continue;
        break;
    }
    if (candidate < c->contextStart)
        return lookupNotApplied(c);
    uint32_t candidateIndex = coverageIndex(t, c->err, run->code(candidate), sub + tableU16(t, c->err, sub + 4));
    if (candidateIndex == kNotCovered)
        return lookupNotApplied(c);
    uint32_t componentIndex = run->extras(p).ligatureId;
    if (type == 6 && run->extras(candidate).ligatureId != componentIndex)
        return lookupNotApplied(c);
    uint32_t classCount = tableU16(t, c->err, sub + 6);
    uint32_t markArray = sub + tableU16(t, c->err, sub + 8);
    uint32_t array = sub + tableU16(t, c->err, sub + 10);
    if (c->coverageIndex >= tableU16(t, c->err, markArray) || candidateIndex >= tableU16(t, c->err, array))
        return lookupNotApplied(c);
    uint32_t markClass = tableU16(t, c->err, markArray + 2 + 4 * c->coverageIndex);
    uint32_t markAnchorOffset = tableU16(t, c->err, markArray + 4 + 4 * c->coverageIndex);
    if (markClass >= classCount)
        return lookupNotApplied(c);
    uint32_t anchorTable = array, entry = 0;
    if (type == 5) {
        anchorTable = array + tableU16(t, c->err, array + 2 + 2 * candidateIndex);
        if (componentIndex >= tableU16(t, c->err, anchorTable))
            return lookupNotApplied(c);
        entry = markClass + componentIndex * classCount;
    } else {
        entry = markClass + candidateIndex * classCount;
    }
    uint32_t anchorOffset = tableU16(t, c->err, anchorTable + 2 + 2 * entry);
    Anchor base{}, mark{};
    if (!anchorOffset || !markAnchorOffset || *c->err || !filterAccepts(c, &p, 1) ||
        !readAnchor(c, anchorTable + anchorOffset, &base) || !readAnchor(c, markArray + markAnchorOffset, &mark))
        return lookupNotApplied(c);
    int32_t dx = base.x + run->extras(candidate).offsetX - mark.x - run->extras(p).offsetX;
    int32_t dy = base.y + run->extras(candidate).offsetY - mark.y - run->extras(p).offsetY;
    if (run->resolvedLevel(candidate) & 1) {
        for (int32_t q = candidate + 1; q <= p; ++q) {
            dx += run->advance(q);
            dy += run->extras(q).advanceY;
        }
    } else {
        for (int32_t q = candidate; q < p; ++q) {
            dx -= run->advance(q);
            dy -= run->extras(q).advanceY;
        }
    }
    run->addPlacement(p, dx, dy, 0, 0);
    run->setPositionsPending(p, false);
    markAttached(run, candidate, p);
    return {true, p + 1, 0};
}
