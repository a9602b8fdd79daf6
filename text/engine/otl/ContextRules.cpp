// Context and chaining-context rules, shared by GSUB and GPOS: rule
// selection by glyph, class or coverage; backtrack, input and lookahead
// matching; and the nested lookups a matched rule applies.
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/otl/LookupRunner.h"
#include "text/engine/otl/PositionBuffer.h"

namespace {

enum ContextSite : uint32_t {
    kSiteEmptyInput = 50,
    kSiteSequenceIndex = 51,
};

// How the items of one sequence (backtrack, input or lookahead) are read:
// glyph ids, classes of a ClassDef, or Coverage offsets from the subtable.
enum class ItemKind { Glyph, Class, Coverage };

struct Sequence {
    ItemKind kind;
    uint32_t items;     // offset of the first item
    uint32_t count;
    uint32_t classDef;  // absolute, for classes
};

bool itemMatches(const LookupContext* c, const Sequence& s, uint32_t k, int32_t position) {
    TableStream* t = c->table;
    uint32_t glyph = c->run->code(position);
    uint32_t item = tableU16(t, c->err, s.items + 2 * k);
    switch (s.kind) {
    case ItemKind::Glyph: return glyph == item;
    case ItemKind::Class: return classOf(t, c->err, glyph, s.classDef) == item;
    default: return coverageIndex(t, c->err, glyph, c->subtable + item) != kNotCovered;
    }
}

// Input item 0 is the current glyph (checked here only for coverages,
// which the dispatcher did not look at); items after it come from `input`
// shifted by one for glyphs and classes.
bool matchInput(const LookupContext* c, const Sequence& input, uint32_t count, int32_t* positions) {
    positions[0] = c->position;
    if (input.kind == ItemKind::Coverage && !itemMatches(c, input, 0, c->position))
        return false;
    for (uint32_t k = 1; k < count; ++k) {
        int32_t q = positions[k - 1] + 1;
        while (q < c->applicationEnd && isGlyphSkipped(c, q))
            ++q;
        if (q >= c->applicationEnd)
            return false;
        uint32_t item = input.kind == ItemKind::Coverage ? k : k - 1;
        if (!itemMatches(c, input, item, q))
            return false;
        positions[k] = q;
    }
    return true;
}

// Backtrack item k against the k-th glyph before the current one. Fonts
// of the font tool pair them the other way round: item k with the glyph
// at index (count - 1 - i), i being where the k-th glyph was found.
bool matchBacktrack(const LookupContext* c, const Sequence& back, bool toolOrder) {
    int32_t q = c->position;
    for (uint32_t k = 0; k < back.count; ++k) {
        --q;
        while (q >= c->contextStart && isGlyphSkipped(c, q))
            --q;
        if (q < c->contextStart)
            return false;
        int32_t at = toolOrder ? int32_t(back.count) - 1 - q : q;
        if (at < c->contextStart || at >= c->run->len || !itemMatches(c, back, k, at))
            return false;
    }
    return true;
}

bool matchLookahead(const LookupContext* c, const Sequence& ahead, int32_t lastInput) {
    int32_t q = lastInput;
    for (uint32_t k = 0; k < ahead.count; ++k) {
        ++q;
        while (q < c->contextEnd && isGlyphSkipped(c, q))
            ++q;
        if (q >= c->contextEnd || !itemMatches(c, ahead, k, q))
            return false;
    }
    return true;
}

// The rule's lookup records, each at the input position it names as
// matched; their deltas add up.
LookupResult applyNestedLookups(LookupContext* c, const int32_t* positions, uint32_t inputCount, uint32_t records,
                                uint32_t recordCount) {
    TableStream* t = c->table;
    int32_t total = 0;
    int32_t last = positions[inputCount - 1];
    LookupContext nested = *c;
    nested.depth = c->depth + 1;
    if (nested.depth <= kMaxLookupNesting) {
        uint32_t lookupList = tableU16(t, c->err, 8);
        for (uint32_t r = 0; r < recordCount && !*c->err && *c->nestedLeft > 0; ++r) {
            uint32_t sequenceIndex = tableU16(t, c->err, records + 4 * r);
            uint32_t lookupIndex = tableU16(t, c->err, records + 4 * r + 2);
            if (sequenceIndex >= inputCount) {
                setStatus(c->err, kFontKindMalformed, kFontModuleLayout, kSiteSequenceIndex);
                break;
            }
            int32_t at = positions[sequenceIndex];
            if (at >= nested.applicationEnd || at >= c->run->len)
                continue;
            nested.position = at;
            --*c->nestedLeft;
            LookupResult applied =
                applyLookupAt(&nested, lookupList + tableU16(t, c->err, lookupList + 2 + 2 * lookupIndex));
            if (!applied.applied)
                continue;
            total += applied.delta;
            nested.applicationEnd += applied.delta;
            nested.contextEnd += applied.delta;
            if (applied.delta > 0 && (*c->err || c->run->status || c->run->overflowed()))
                break;
        }
    }
    return {true, last + 1 + total, total};
}

struct Rule {
    Sequence backtrack, input, lookahead;
    uint32_t inputCount;
    uint32_t records, recordCount;
};

// Matches a rule at the current glyph and applies it when the filter
// agrees. `matched` is false when the rule did not match (try the next).
LookupResult tryRule(LookupContext* c, const Rule& rule, bool toolOrder, bool* matched) {
    *matched = false;
    const LookupResult none{false, c->position + 1, 0};
    if (rule.inputCount == 0) {
        setStatus(c->err, kFontKindMalformed, kFontModuleLayout, kSiteEmptyInput);
        *matched = true;  // ends the search
        return none;
    }
    PositionBuffer positions(c->allocator, c->err, rule.inputCount);
    if (!positions.ok()) {
        *matched = true;
        return none;
    }
    if (!matchBacktrack(c, rule.backtrack, toolOrder) || !matchInput(c, rule.input, rule.inputCount, positions.data()) ||
        !matchLookahead(c, rule.lookahead, positions[rule.inputCount - 1]) || *c->err)
        return none;
    if (!filterAccepts(c, positions.data(), int32_t(rule.inputCount)))
        return none;
    *matched = true;
    return applyNestedLookups(c, positions.data(), rule.inputCount, rule.records, rule.recordCount);
}

// The rule set of format 1 (by coverage index) or 2 (by input class); 0
// when none applies.
uint32_t ruleSet(LookupContext* c, uint32_t format, uint32_t countAt, uint32_t inputClassDef) {
    TableStream* t = c->table;
    uint32_t index = c->coverageIndex;
    if (format == 2)
        index = classOf(t, c->err, c->run->code(c->position), inputClassDef);
    if (index >= tableU16(t, c->err, c->subtable + countAt))
        return 0;
    uint32_t offset = tableU16(t, c->err, c->subtable + countAt + 2 + 2 * index);
    return offset ? c->subtable + offset : 0;
}

LookupResult runRuleSet(LookupContext* c, uint32_t set, bool chaining, ItemKind kind, const uint32_t classDefs[3]) {
    TableStream* t = c->table;
    const LookupResult none{false, c->position + 1, 0};
    if (!set)
        return none;
    uint32_t count = tableU16(t, c->err, set);
    for (uint32_t i = 0; i < count && !*c->err; ++i) {
        uint32_t at = set + tableU16(t, c->err, set + 2 + 2 * i);
        Rule rule{};
        if (chaining) {
            rule.backtrack = {kind, at + 2, tableU16(t, c->err, at), classDefs[0]};
            at += 2 + 2 * rule.backtrack.count;
        }
        rule.inputCount = tableU16(t, c->err, at);
        if (chaining) {
            rule.input = {kind, at + 2, rule.inputCount, classDefs[1]};
            at += 2 + 2 * (rule.inputCount ? rule.inputCount - 1 : 0);
            rule.lookahead = {kind, at + 2, tableU16(t, c->err, at), classDefs[2]};
            at += 2 + 2 * rule.lookahead.count;
            rule.recordCount = tableU16(t, c->err, at);
            rule.records = at + 2;
        } else {
            rule.recordCount = tableU16(t, c->err, at + 2);
            rule.input = {kind, at + 4, rule.inputCount, classDefs[1]};
            rule.records = at + 4 + 2 * (rule.inputCount ? rule.inputCount - 1 : 0);
        }
        bool matched = false;
        LookupResult r = tryRule(c, rule, false, &matched);
        if (matched)
            return r;
    }
    return none;
}

}  // namespace

LookupResult contextRules(LookupContext* c, uint32_t format) {
    TableStream* t = c->table;
    uint32_t sub = c->subtable;
    if (format == 3) {
        Rule rule{};
        rule.inputCount = tableU16(t, c->err, sub + 2);
        rule.recordCount = tableU16(t, c->err, sub + 4);
        rule.input = {ItemKind::Coverage, sub + 6, rule.inputCount, 0};
        rule.records = sub + 6 + 2 * rule.inputCount;
        bool matched = false;
        return tryRule(c, rule, false, &matched);
    }
    uint32_t classDef = format == 2 ? sub + tableU16(t, c->err, sub + 4) : 0;
    const uint32_t classDefs[3] = {0, classDef, 0};
    uint32_t set = ruleSet(c, format, format == 2 ? 6 : 4, classDef);
    return runRuleSet(c, set, false, format == 2 ? ItemKind::Class : ItemKind::Glyph, classDefs);
}

LookupResult chainContextRules(LookupContext* c, uint32_t format) {
    TableStream* t = c->table;
    uint32_t sub = c->subtable;
    if (format == 3) {
        Rule rule{};
        uint32_t at = sub + 2;
        rule.backtrack = {ItemKind::Coverage, at + 2, tableU16(t, c->err, at), 0};
        at += 2 + 2 * rule.backtrack.count;
        rule.inputCount = tableU16(t, c->err, at);
        rule.input = {ItemKind::Coverage, at + 2, rule.inputCount, 0};
        at += 2 + 2 * rule.inputCount;
        rule.lookahead = {ItemKind::Coverage, at + 2, tableU16(t, c->err, at), 0};
        at += 2 + 2 * rule.lookahead.count;
        rule.recordCount = tableU16(t, c->err, at);
        rule.records = at + 2;
        bool toolOrder = c->fontToolCheck && rule.backtrack.count >= 2 && c->fontToolCheck(c->font) == 1;
        bool matched = false;
        return tryRule(c, rule, toolOrder, &matched);
    }
    uint32_t classDefs[3] = {0, 0, 0};
    if (format == 2)
        for (int k = 0; k < 3; ++k)
            classDefs[k] = sub + tableU16(t, c->err, sub + 4 + 2 * k);
    uint32_t set = ruleSet(c, format, format == 2 ? 10 : 4, classDefs[1]);
    return runRuleSet(c, set, true, format == 2 ? ItemKind::Class : ItemKind::Glyph, classDefs);
}
