// The lookup runner: lookups in lookup-list order over a range, the glyphs
// each lookup's flags ignore, and the subtable dispatch.
#include "text/engine/otl/LookupRunner.h"

#include <algorithm>

#include "text/engine/layout/GlyphRun.h"
#include "text/engine/otl/LookupDigest.h"

namespace {

enum RunnerSite : uint32_t {
    kSiteRunnerArgs = 20,
    kSiteMarkSet = 21,
    kSiteUnsupported = 22,
    kSiteExtension = 23,
    kSiteRequests = 24,
};

// Below this many elements reading a lookup's coverage tables whole costs
// more than trying its subtables at each element.
constexpr int32_t kDigestMinimumRange = 64;

bool supported(bool gsub, uint32_t type, uint32_t format) {
    if (gsub) {
        switch (type) {
        case 1: return format == 1 || format == 2;
        case 2: case 3: case 4: return format == 1;
        case 5: case 6: return format >= 1 && format <= 3;
        default: return false;
        }
    }
    switch (type) {
    case 1: case 2: return format == 1 || format == 2;
    case 3: case 4: case 5: case 6: return format == 1;
    case 7: case 8: return format >= 1 && format <= 3;
    default: return false;
    }
}

bool isMarkAttachment(const LookupContext* c, uint32_t type) {
    return c->tableTag == kTagGpos && type >= 4 && type <= 6;
}

bool clusterStarts(const GlyphRun* run, int32_t position) {
    return run->bd(position).position & kBoundaryClusterStart;
}

LookupResult dispatch(LookupContext* c, bool gsub, uint32_t type, uint32_t format);

// The first element of [p, end) whose glyph the digest may cover: the
// pass over a long run spends most of its time here, so the storage is
// read through locals rather than the run's accessors.
int32_t nextCandidate(const GlyphRun* run, const LookupDigest& digest, int32_t p, int32_t end) {
    const RunElement* elements = run->elements;
    int32_t gapAt = run->gapAt, gapSize = run->gapSize;
    for (; p < end; ++p)
        if (digest.mayCover(elements[p < gapAt ? p : p + gapSize].code))
            break;
    return p;
}

// The context of a lookup applied at `position` when lookups stay within
// clusters: the cluster that holds it, inside the pass's own context.
LookupContext clusterContext(const LookupContext& pass, int32_t position) {
    LookupContext c = pass;
    const GlyphRun* run = pass.run;
    int32_t start = position;
    while (start > pass.contextStart && !clusterStarts(run, start))
        --start;
    int32_t limit = position + 1;
    while (limit < pass.contextEnd && !clusterStarts(run, limit))
        ++limit;
    c.contextStart = start;
    c.applicationStart = std::max(start, pass.applicationStart);
    c.applicationEnd = std::min(limit, pass.applicationEnd);
    c.contextEnd = limit;
    return c;
}

}  // namespace

namespace {

GlyphPropertyCache::Entry* cachedProperties(const LookupContext* c, uint32_t glyph) {
    if (!c->properties || glyph > 0xFFFE)
        return nullptr;
    GlyphPropertyCache::Entry* e = &c->properties->entries[glyph % GlyphPropertyCache::kSize];
    if (e->glyphPlusOne != glyph + 1) {
        FontError before = *c->err;
        uint32_t cls = gdefGlyphClass(c->gdef, c->classCache, c->err, glyph);
        if (*c->err != before || cls > 0xFF)
            return nullptr;
        *e = {uint16_t(glyph + 1), uint8_t(cls), 0};
    }
    return e;
}

uint32_t markAttachmentClass(const LookupContext* c, uint32_t glyph, uint32_t classDef) {
    GlyphPropertyCache::Entry* e = cachedProperties(c, glyph);
    if (e && e->markClassPlusOne)
        return e->markClassPlusOne - 1u;
    FontError before = *c->err;
    uint32_t cls = classOf(c->gdef, c->err, glyph, classDef);
    if (e && *c->err == before && cls < 0xFF)
        e->markClassPlusOne = uint8_t(cls + 1);
    return cls;
}

}  // namespace

uint32_t glyphClass(const LookupContext* c, uint32_t glyph) {
    if (GlyphPropertyCache::Entry* e = cachedProperties(c, glyph))
        return e->glyphClass;
    return gdefGlyphClass(c->gdef, c->classCache, c->err, glyph);
}

bool filterAccepts(const LookupContext* c, const int32_t* positions, int32_t count) {
    return !c->filter || !c->filter->accept ||
           c->filter->accept(c->filter->object, c->run, positions, count, c->requests, c->requestCount);
}

bool isGlyphSkipped(const LookupContext* c, int32_t position) {
    // Characters not yet mapped, engine-made glyphs, groups and graphics
    // are not glyphs of this font.
    if (c->run->kind(position) != kElementGlyph)
        return true;
    if (!c->gdef || (c->lookupFlag & 0xFF1E) == 0)
        return false;
    TableStream* g = c->gdef;
    uint32_t glyph = c->run->code(position);
    switch (glyphClass(c, glyph)) {
    case kGdefBase: return c->lookupFlag & 0x2;
    case kGdefLigature: return c->lookupFlag & 0x4;
    case kGdefMark: break;
    default: return false;
    }
    if (c->lookupFlag & 0x8)
        return true;
    if (c->lookupFlag & 0x10) {
        uint32_t sets = tableU16(g, c->err, 12);
        if (!sets)
            return true;
        if (tableU16(g, c->err, sets) != 1 || c->markFilteringSet >= tableU16(g, c->err, sets + 2)) {
            setStatus(c->err, kFontKindMalformed, kFontModuleLayout, kSiteMarkSet);
            return true;
        }
        uint32_t coverage = 0;
        if (!tableOffset(sets, g->readU32(g, c->err, sets + 4 + 4 * c->markFilteringSet), &coverage) ||
            coverageIndex(g, c->err, glyph, coverage) == kNotCovered)
            return true;
    }
    if (uint32_t type = c->lookupFlag >> 8) {
        uint32_t classDef = tableU16(g, c->err, 10);
        return !classDef || markAttachmentClass(c, glyph, classDef) != type;
    }
    return false;
}

LookupResult applySubtable(LookupContext* c, uint32_t type) {
    TableStream* t = c->table;
    bool gsub = c->tableTag == kTagGsub;
    const LookupResult none{false, c->position + 1, 0};
    if ((gsub && type == 7) || (!gsub && type == 9)) {
        if (tableU16(t, c->err, c->subtable) != 1) {
            setStatus(c->err, kFontKindUnsupported, kFontModuleLayout, kSiteExtension);
            return none;
        }
        type = tableU16(t, c->err, c->subtable + 2);
        if (!(c->subtable = extensionSubtable(t, c->err, c->subtable)))
            return none;
    }
    uint32_t format = tableU16(t, c->err, c->subtable);
    if (!supported(gsub, type, format)) {
        setStatus(c->err, kFontKindUnsupported, kFontModuleLayout, kSiteUnsupported);
        return none;
    }
    if (isMarkAttachment(c, type) && clusterStarts(c->run, c->position))
        return none;
    bool contextFormat3 = format == 3 && (gsub ? type >= 5 : type >= 7);
    c->coverageIndex = kNotCovered;
    if (!contextFormat3) {
        c->coverageIndex =
            coverageIndex(t, c->err, c->run->code(c->position), c->subtable + tableU16(t, c->err, c->subtable + 2));
        if (c->coverageIndex == kNotCovered)
            return none;
    }
    return dispatch(c, gsub, type, format);
}

LookupResult applyLookupAt(LookupContext* c, uint32_t lookup) {
    TableStream* t = c->table;
    uint32_t type = tableU16(t, c->err, lookup);
    c->lookupFlag = tableU16(t, c->err, lookup + 2);
    uint32_t count = tableU16(t, c->err, lookup + 4);
    c->markFilteringSet = (c->lookupFlag & 0x10) ? tableU16(t, c->err, lookup + 6 + 2 * count) : 0xFFFF;
    if (isGlyphSkipped(c, c->position))
        return {false, c->position + 1, 0};
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t offset = tableU16(t, c->err, lookup + 6 + 2 * k);
        if (!offset)
            continue;
        c->subtable = lookup + offset;
        LookupResult r = applySubtable(c, type);
        if (r.applied)
            return r;
    }
    return {false, c->position + 1, 0};
}

namespace {

LookupResult dispatch(LookupContext* c, bool gsub, uint32_t type, uint32_t format) {
    if (gsub) {
        switch (type) {
        case 1: return gsubSingle(c, format);
        case 2: return gsubMultiple(c);
        case 3: return gsubAlternate(c);
        case 4: return gsubLigature(c);
        case 5: return contextRules(c, format);
        default: return chainContextRules(c, format);
        }
    }
    switch (type) {
    case 1: return gposSingle(c, format);
    case 2: return gposPair(c, format);
    case 3: return gposCursive(c);
    case 4: case 5: case 6: return gposMarkAttachment(c, type);
    case 7: return contextRules(c, format);
    default: return chainContextRules(c, format);
    }
}

// A lookup's header and subtables read once for a pass over a range
// instead of at every element: extensions followed, formats known to be
// supported, coverage offsets found. A lookup whose reading meets anything
// unusual (a read fault, an unsupported format, an extension of another
// format) is not prepared and goes the general way, which reports it
// where it always did.
struct PreparedSubtable {
    uint32_t offset;  // past any extension
    uint32_t type;
    uint32_t format;
    // Absolute; for the context formats that find their own coverage, that
    // of their first input glyph (0 when they have none), which the
    // current glyph must be in before any rule is matched.
    uint32_t coverage;
    bool ownCoverage;
    // Coverage answers of recent glyphs, glyph << 16 | index (kMemoEmpty
    // when unused): a text repeats few glyphs, and a pair adjustment's
    // coverage is searched at almost every one of them.
    static constexpr uint32_t kMemoSize = 64;
    static constexpr uint32_t kMemoEmpty = ~0u;
    uint32_t memo[kMemoSize];
};

// The coverage index of glyph in a prepared subtable, searched once per
// glyph while reads succeed.
uint32_t memoCoverage(LookupContext* c, PreparedSubtable* s, uint32_t glyph) {
    uint32_t& slot = s->memo[glyph % PreparedSubtable::kMemoSize];
    if (slot != PreparedSubtable::kMemoEmpty && slot >> 16 == glyph)
        return slot & 0xFFFF;
    FontError before = *c->err;
    uint32_t index = coverageIndex(c->table, c->err, glyph, s->coverage);
    if (!before && !*c->err && glyph < 0xFFFF)
        slot = glyph << 16 | index;
    return index;
}

struct PreparedLookup {
    static constexpr uint32_t kRoom = 32;  // more subtables go the general way
    uint32_t flag;
    uint32_t markFilteringSet;
    uint32_t count;
    PreparedSubtable subtables[kRoom];
};

bool prepareLookup(const LookupContext* c, uint32_t lookup, PreparedLookup* out) {
    TableStream* t = c->table;
    bool gsub = c->tableTag == kTagGsub;
    FontError scratch = 0;
    uint32_t type = tableU16(t, &scratch, lookup);
    uint32_t flag = tableU16(t, &scratch, lookup + 2);
    uint32_t count = tableU16(t, &scratch, lookup + 4);
    uint32_t markFilteringSet = (flag & 0x10) ? tableU16(t, &scratch, lookup + 6 + 2 * count) : 0xFFFF;
    if (scratch)
        return false;
    if (count > PreparedLookup::kRoom)
        return false;
    out->flag = flag;
    out->markFilteringSet = markFilteringSet;
    out->count = 0;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t offset = tableU16(t, &scratch, lookup + 6 + 2 * k);
        if (!offset)
            continue;
        uint32_t subtable = lookup + offset, subtableType = type;
        if ((gsub && type == 7) || (!gsub && type == 9)) {
            if (tableU16(t, &scratch, subtable) != 1)
                return false;
            subtableType = tableU16(t, &scratch, subtable + 2);
            subtable = extensionSubtable(t, &scratch, subtable);
        }
        uint32_t format = tableU16(t, &scratch, subtable);
        if (scratch || !supported(gsub, subtableType, format))
            return false;
        bool contextFormat3 = format == 3 && (gsub ? subtableType >= 5 : subtableType >= 7);
        uint32_t coverage = contextFormat3 ? firstInputCoverage(t, &scratch, subtable,
                                                                gsub ? subtableType == 6 : subtableType == 8)
                                           : subtable + tableU16(t, &scratch, subtable + 2);
        if (scratch)
            return false;
        PreparedSubtable& prepared = out->subtables[out->count++];
        prepared = {subtable, subtableType, format, coverage, contextFormat3, {}};
        std::fill(prepared.memo, prepared.memo + PreparedSubtable::kMemoSize, PreparedSubtable::kMemoEmpty);
    }
    return true;
}

// applyLookupAt for a prepared lookup: the same steps in the same order.
LookupResult applyPreparedAt(LookupContext* c, PreparedLookup& lookup) {
    const LookupResult none{false, c->position + 1, 0};
    c->lookupFlag = lookup.flag;
    c->markFilteringSet = lookup.markFilteringSet;
    if (isGlyphSkipped(c, c->position))
        return none;
    bool gsub = c->tableTag == kTagGsub;
    uint32_t glyph = c->run->code(c->position);
    for (uint32_t k = 0; k < lookup.count; ++k) {
        PreparedSubtable& s = lookup.subtables[k];
        c->subtable = s.offset;
        if (isMarkAttachment(c, s.type) && clusterStarts(c->run, c->position))
            continue;
        c->coverageIndex = kNotCovered;
        if (!s.ownCoverage) {
            c->coverageIndex = memoCoverage(c, &s, glyph);
            if (c->coverageIndex == kNotCovered)
                continue;
        } else if (s.coverage && memoCoverage(c, &s, glyph) == kNotCovered) {
            continue;
        }
        LookupResult r = dispatch(c, gsub, s.type, s.format);
        if (r.applied)
            return r;
    }
    return none;
}

}  // namespace

int32_t applyLookups(FontAllocator* allocator, FontError* err, GlyphRun* run, uint32_t tableTag, TableStream* table,
                     TableStream* gdef, const GlyphClassCache* cache, const LookupSet* set, int32_t contextStart,
                     int32_t contextEnd, int32_t first, int32_t end, const FeatureFilter* filter,
                     FontToolCheck fontToolCheck, SfntFont* font) {
    if (!err)
        return end;
    if (!allocator || !run || !table || !set || (tableTag != kTagGsub && tableTag != kTagGpos) || first < 0 ||
        end > run->len || contextStart < 0 || contextEnd > run->len) {
        setStatus(err, kFontKindBadArgument, kFontModuleLayout, kSiteRunnerArgs);
        return end;
    }
    int64_t nestedLeft = std::max<int64_t>(
        kMinNestedLookups, kNestedLookupsPerStep * int64_t(std::max(end - first, 1)) * int64_t(set->count));
    LookupContext c{};
    c.run = run;
    c.filter = filter;
    c.tableTag = tableTag;
    c.table = table;
    c.err = err;
    c.gdef = gdef;
    c.classCache = cache;
    c.fontToolCheck = tableTag == kTagGsub ? fontToolCheck : nullptr;
    c.font = font;
    c.coverageIndex = kNotCovered;
    c.contextStart = contextStart;
    c.contextEnd = contextEnd;
    c.applicationStart = first;
    c.applicationEnd = end;
    c.allocator = allocator;
    c.nestedLeft = &nestedLeft;
    GlyphPropertyCache properties{};
    c.properties = gdef ? &properties : nullptr;
    bool withinClusters = filter && filter->withinClusters;
    int32_t hasContinuation = -1;  // unknown until a mark lookup asks
    uint16_t* requests = nullptr;
    uint32_t requestRoom = 0;
    PreparedLookup preparedLookup{};
    for (uint32_t i = 0; i < set->count;) {
        uint32_t lookup = set->entries[i].lookupOffset;
        uint32_t j = i;
        while (j < set->count && set->entries[j].lookupOffset == lookup)
            ++j;
        if (j - i > requestRoom) {
            allocator->free(allocator, requests);
            requestRoom = j - i;
            requests = static_cast<uint16_t*>(allocator->alloc(allocator, 2 * size_t(requestRoom)));
            if (!requests) {
                setStatus(err, kFontKindOutOfMemory, kFontModuleLayout, kSiteRequests);
                return c.applicationEnd;
            }
        }
        for (uint32_t k = i; k < j; ++k)
            requests[k - i] = set->entries[k].requestPosition;
        c.requests = requests;
        c.requestCount = int32_t(j - i);
        i = j;
        uint32_t type = tableU16(table, err, lookup);
        if (isMarkAttachment(&c, type)) {
            if (hasContinuation < 0) {
                hasContinuation = 0;
                for (int32_t p = c.applicationStart; p < c.applicationEnd && !hasContinuation; ++p)
                    hasContinuation = !clusterStarts(run, p);
            }
            if (!hasContinuation)
                continue;
        }
        bool digested = c.applicationEnd - c.applicationStart >= kDigestMinimumRange;
        LookupDigest digest = digested ? lookupDigest(table, lookup, tableTag == kTagGsub) : LookupDigest{};
        bool prepared = prepareLookup(&c, lookup, &preparedLookup);
        for (int32_t p = c.applicationStart; p < c.applicationEnd;) {
            if (digested) {
                p = nextCandidate(run, digest, p, c.applicationEnd);
                if (p >= c.applicationEnd)
                    break;
            }
            c.position = p;
            LookupResult r;
            if (withinClusters) {
                LookupContext cluster = clusterContext(c, p);
                r = prepared ? applyPreparedAt(&cluster, preparedLookup) : applyLookupAt(&cluster, lookup);
            } else {
                r = prepared ? applyPreparedAt(&c, preparedLookup) : applyLookupAt(&c, lookup);
            }
            if (!r.applied) {
                ++p;
                continue;
            }
            if (r.delta > 0 && (*err || run->status || run->overflowed())) {
                setStatus(err, run->status);
                allocator->free(allocator, requests);
                return c.applicationEnd;
            }
            c.applicationEnd += r.delta;
            c.contextEnd += r.delta;
            p = std::max(r.next, p + 1);
        }
    }
    setStatus(err, run->status);
    allocator->free(allocator, requests);
    return c.applicationEnd;
}
