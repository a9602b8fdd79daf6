// GSUB single, multiple, alternate and ligature substitutions.
#include <algorithm>

#include "text/engine/layout/GlyphRun.h"
#include "text/engine/otl/LookupRunner.h"
#include "text/engine/otl/PositionBuffer.h"

namespace {

enum GsubSite : uint32_t {
    kSiteSingleIndex = 40,
    kSiteEmptySequence = 41,
};

}  // namespace

LookupResult gsubSingle(LookupContext* c, uint32_t format) {
    TableStream* t = c->table;
    int32_t p = c->position;
    if (!filterAccepts(c, &p, 1))
        return lookupNotApplied(c);
    uint32_t glyph = c->run->code(p);
    if (format == 1) {
        glyph = (glyph + uint32_t(tableS16(t, c->err, c->subtable + 4))) & 0xFFFF;
    } else {
        if (c->coverageIndex >= tableU16(t, c->err, c->subtable + 4)) {
            setStatus(c->err, kFontKindMalformed, kFontModuleLayout, kSiteSingleIndex);
            return lookupNotApplied(c);
        }
        glyph = tableU16(t, c->err, c->subtable + 6 + 2 * c->coverageIndex);
    }
    c->run->setCode(p, glyph);
    return {true, p + 1, 0};
}

LookupResult gsubMultiple(LookupContext* c) {
    TableStream* t = c->table;
    int32_t p = c->position;
    if (c->coverageIndex >= tableU16(t, c->err, c->subtable + 4))
        return lookupNotApplied(c);
    uint32_t sequence = c->subtable + tableU16(t, c->err, c->subtable + 6 + 2 * c->coverageIndex);
    uint32_t count = tableU16(t, c->err, sequence);
    if (count == 0) {
        setStatus(c->err, kFontKindMalformed, kFontModuleLayout, kSiteEmptySequence);
        return lookupNotApplied(c);
    }
    if (*c->err || !filterAccepts(c, &p, 1))
        return lookupNotApplied(c);
    PositionBuffer codes(c->allocator, c->err, count);
    if (!codes.ok())
        return lookupNotApplied(c);
    for (uint32_t k = 0; k < count; ++k)
        codes[k] = int32_t(tableU16(t, c->err, sequence + 2 + 2 * k));
    c->run->replaceWithSequence(p, reinterpret_cast<const uint32_t*>(codes.data()), int32_t(count));
    if (c->run->status) {
        setStatus(c->err, c->run->status);
        return lookupNotApplied(c);
    }
    return {true, p + int32_t(count), int32_t(count) - 1};
}

LookupResult gsubAlternate(LookupContext* c) {
    TableStream* t = c->table;
    int32_t p = c->position;
    if (c->coverageIndex >= tableU16(t, c->err, c->subtable + 4))
        return lookupNotApplied(c);
    uint32_t set = c->subtable + tableU16(t, c->err, c->subtable + 6 + 2 * c->coverageIndex);
    if (tableU16(t, c->err, set) == 0 || *c->err || !filterAccepts(c, &p, 1))
        return lookupNotApplied(c);
    c->run->setCode(p, tableU16(t, c->err, set + 2));
    return {true, p + 1, 0};
}

namespace {

// Components 2..n of a ligature at the glyphs after the current one that
// the lookup does not ignore; notes whether it ignored any between them.
bool matchComponents(const LookupContext* c, uint32_t ligature, uint32_t count, int32_t* positions, bool* skipped) {
    TableStream* t = c->table;
    positions[0] = c->position;
    *skipped = false;
    for (uint32_t k = 1; k < count; ++k) {
        int32_t q = positions[k - 1] + 1;
        while (q < c->applicationEnd && isGlyphSkipped(c, q)) {
            ++q;
            *skipped = true;
        }
        if (q >= c->applicationEnd || c->run->code(q) != tableU16(t, c->err, ligature + 4 + 2 * (k - 1)))
            return false;
        positions[k] = q;
    }
    return true;
}

}  // namespace

LookupResult gsubLigature(LookupContext* c) {
    TableStream* t = c->table;
    GlyphRun* run = c->run;
    if (c->coverageIndex >= tableU16(t, c->err, c->subtable + 4))
        return lookupNotApplied(c);
    uint32_t set = c->subtable + tableU16(t, c->err, c->subtable + 6 + 2 * c->coverageIndex);
    uint32_t ligatures = tableU16(t, c->err, set);
    // The glyph after the current one that the lookup does not ignore is
    // the second component of every ligature of the set: found once, it
    // turns most candidates away before they are matched whole (those
    // short enough for the position buffer's own room, which allocates
    // nothing that could fail).
    int32_t second = -1;
    bool secondFound = false;
    for (uint32_t i = 0; i < ligatures && !*c->err; ++i) {
        uint32_t ligature = set + tableU16(t, c->err, set + 2 + 2 * i);
        uint32_t ligatureGlyph = tableU16(t, c->err, ligature);
        uint32_t count = tableU16(t, c->err, ligature + 2);
        if (count == 0)
            continue;
        if (count >= 2 && count <= 64) {
            if (!secondFound) {
                secondFound = true;
                int32_t q = c->position + 1;
                while (q < c->applicationEnd && isGlyphSkipped(c, q))
                    ++q;
                second = q < c->applicationEnd ? q : -1;
                if (*c->err)
                    continue;
            }
            if (second < 0 || run->code(second) != tableU16(t, c->err, ligature + 4))
                continue;
        }
        PositionBuffer positions(c->allocator, c->err, count);
        bool skipped = false;
        if (!positions.ok())
            return lookupNotApplied(c);
        if (!matchComponents(c, ligature, count, positions.data(), &skipped) || *c->err)
            continue;
        if (!filterAccepts(c, positions.data(), int32_t(count)))
            return lookupNotApplied(c);
        // Marks right after each component learn which component they
        // belong to, counted through components that are ligatures already.
        bool gdefLigature = c->gdef && glyphClass(c, ligatureGlyph) == kGdefLigature;
        uint32_t sum = 0;
        for (uint32_t k = 0; k < count; ++k) {
            int32_t limit = k + 1 < count ? positions[k + 1] : c->applicationEnd;
            for (int32_t q = positions[k] + 1; q < limit && glyphClass(c, run->code(q)) == kGdefMark; ++q) {
                uint32_t index = gdefLigature ? sum + run->extras(q).ligatureId : 0;
                if (index <= 65534)
                    run->setLigatureId(q, uint16_t(index));
            }
            sum += run->extras(positions[k]).componentCount;
        }
        int32_t last = positions[count - 1];
        if (skipped)
            run->ligateList(positions.data(), int32_t(count), ligatureGlyph);
        else
            run->ligate(positions[0], last + 1, ligatureGlyph);
        if (run->status) {
            setStatus(c->err, run->status);
            return lookupNotApplied(c);
        }
        run->setComponentCount(c->position, uint16_t(gdefLigature ? std::min<uint32_t>(sum, 0xFFFF) : 1));
        int32_t delta = 1 - int32_t(count);
        return {true, last + 1 + delta, delta};
    }
    return lookupNotApplied(c);
}
