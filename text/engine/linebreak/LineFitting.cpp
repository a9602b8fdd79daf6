#include "text/engine/linebreak/LineFitting.h"

#include <algorithm>
#include <climits>

#include "text/engine/layout/FixedPoint.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/linebreak/JustifierRules.h"
#include "text/engine/linebreak/VisualNeighbours.h"

namespace {

constexpr int32_t kOnePixel = 2048;

struct LineState {
    GlyphRun* run;
    const JustifierRules* rules;
    TabStopProvider* tabs;
    DecimalProvider* decimal;
    int32_t width;
    int32_t start;
    LineMeasure* measure;
    int32_t measuredEnd;  // clusters before it are in the measure
    int32_t pendingEnd;   // separators deferred up to here
    int32_t tabIndex;     // the pending tab, or -1
    int32_t tabAlignment;
    int32_t tabWidth;
    int32_t decimalAt;    // the element that starts the decimal token, or -1
    int32_t adjustedFrom; // clusters from here on keep their stretch and shrink
    bool useGapRecords;
};

int32_t fittedClusterEnd(const GlyphRun* run, int32_t i, int32_t end) {
    for (++i; i < end; ++i)
        if (run->position(i) & kBoundaryClusterStart)
            break;
    return i;
}

int32_t advancesOf(const GlyphRun* run, int32_t first, int32_t end) {
    int32_t total = 0;
    for (int32_t i = first; i < end; ++i)
        total += run->advance(i);
    return total;
}

// One side of the gap between visually adjacent clusters: the record the
// rules give that cluster for it, and its tracking.
struct GapSide {
    const AdjustmentRecord* record = nullptr;
    int32_t size = 0;
    int32_t tracking = 0;
};

// The gap between `left` and `right` as each of the two sees it; a record
// both sides share at the same size is counted once (on the left side).
struct Gap {
    GapSide ofLeft, ofRight;
};

Gap gapBetween(const LineState& s, int32_t left, int32_t right) {
    const GlyphRun* run = s.run;
    const JustifierRules* rules = s.rules;
    uint32_t a = run->breakClass(left), b = run->breakClass(right);
    Gap gap;
    gap.ofLeft.record = rules->ops->pairRecord(rules, a, b, 0);
    gap.ofLeft.size = run->fontSize(left);
    if (rules->ops->trackingApplies(rules, a, b, 0))
        gap.ofLeft.tracking = fixMul11(run->extras(left).trackingRight, gap.ofLeft.size);
    gap.ofRight.record = rules->ops->pairRecord(rules, b, a, 1);
    gap.ofRight.size = run->fontSize(right);
    if (rules->ops->trackingApplies(rules, b, a, 1))
        gap.ofRight.tracking = fixMul11(run->extras(right).trackingLeft, gap.ofRight.size);
    if (gap.ofRight.record == gap.ofLeft.record && gap.ofRight.size == gap.ofLeft.size)
        gap.ofRight.record = nullptr;
    return gap;
}

void addGap(LineMeasure* measure, const Gap& gap) {
    for (const GapSide* side : {&gap.ofLeft, &gap.ofRight}) {
        if (side->record)
            measure->addRecord(*side->record, side->size);
        measure->addWidth(side->tracking);
    }
}

// Takes back an earlier estimate; one made before the last tab lost its
// stretch and shrink with the tab, so only its width goes.
void takeBackGap(LineState& s, const Gap& gap, bool beforeReset) {
    for (const GapSide* side : {&gap.ofLeft, &gap.ofRight}) {
        if (side->record) {
            if (beforeReset)
                s.measure->addWidth(-fixMul11(side->size, side->record->optimum));
            else
                s.measure->takeBack(*side->record, side->size);
        }
        s.measure->addWidth(-side->tracking);
    }
}

// The gaps on both sides of a cluster as the line so far draws it: the
// clusters measured before it and this one, in visual order. Where it
// comes between two measured neighbours, their gap gives way to two.
void measureGaps(LineState& s, int32_t first, int32_t end) {
    Neighbours n = visualNeighbours(s.run, s.start, end, first);
    if (n.left >= 0 && n.right >= 0)
        takeBackGap(s, gapBetween(s, n.left, n.right), std::max(n.left, n.right) < s.adjustedFrom);
    if (n.left >= 0)
        addGap(s.measure, gapBetween(s, n.left, first));
    if (n.right >= 0)
        addGap(s.measure, gapBetween(s, first, n.right));
}

void measureCluster(LineState& s, int32_t first, int32_t end) {
    GlyphRun* run = s.run;
    int32_t before = s.measure->width();
    if (s.useGapRecords)
        measureGaps(s, first, end);
    int32_t advances = advancesOf(run, first, end);
    const AdjustmentRecord* record = s.rules->ops->classRecord(s.rules, run->breakClass(first));
    if (record)
        s.measure->addRecord(*record, advances);
    else
        s.measure->addWidth(advances);
    if (s.tabIndex < 0 || s.tabAlignment == kTabNone)
        return;
    int32_t added = s.measure->width() - before, take = 0;
    switch (s.tabAlignment) {
    case kTabCenter:
        take = std::min(s.tabWidth, added / 2);
        break;
    case kTabEnd:
        take = std::min(s.tabWidth, added);
        break;
    case kTabDecimal: {
        uint32_t side = run->decimalTabSide(first);
        take = side == 1 ? std::min(s.tabWidth, added) : side == 2 ? std::min(s.tabWidth, added / 2) : 0;
        break;
    }
    default:
        break;
    }
    if (take > 0) {
        s.tabWidth -= take;
        run->setAdvance(s.tabIndex, run->advance(s.tabIndex) - take);
        run->setBoxAfter(s.tabIndex, run->boxAfter(s.tabIndex) - take);
        s.measure->addWidth(-take);
    }
}

void measurePending(LineState& s) {
    for (int32_t i = s.measuredEnd; i < s.pendingEnd;) {
        int32_t next = fittedClusterEnd(s.run, i, s.pendingEnd);
        measureCluster(s, i, next);
        i = next;
    }
    s.measuredEnd = s.pendingEnd;
}

// Decimal alignment: the sides of the elements around the token, or end
// alignment when the line has none.
void placeDecimal(LineState& s, int32_t from, int32_t end, const TabStop& stop) {
    GlyphRun* run = s.run;
    int32_t at = -1;
    for (int32_t i = from; i < end && at < 0 && s.decimal; i = fittedClusterEnd(run, i, end))
        if (s.decimal->isDecimalToken(s.decimal, run->position(i) & kBoundaryTextIndexMask, stop.token,
                                      stop.tokenLength))
            at = i;
    if (at < 0) {
        s.tabAlignment = kTabEnd;
        return;
    }
    uint32_t base = run->paragraphLevel(from) & 1;
    for (int32_t i = from; i < end; ++i) {
        bool withBase = (run->resolvedLevel(i) & 1) == base;
        uint32_t side = i < at ? (withBase ? 1 : 0) : i == at ? 2 : (withBase ? 0 : 1);
        run->setDecimalTabSide(i, side);
    }
}

int32_t addTab(LineState& s, int32_t i, int32_t next, int32_t end) {
    GlyphRun* run = s.run;
    measurePending(s);
    run->setAdvance(i, 0);
    measureCluster(s, i, next);
    s.measuredEnd = s.pendingEnd = next;
    int32_t current = s.measure->width();
    TabStop stop{0, kTabStart, nullptr, 0};
    bool found = s.tabs->nextStop(s.tabs, current, &stop);
    int32_t room = s.width == INT_MAX ? INT_MAX : s.width - current;
    if (!found || stop.advance > room) {
        stop.advance = room == INT_MAX ? 0 : room;
        stop.alignment = kTabStart;
    }
    if (next < run->len && run->breakOpportunity(next) == 1)
        run->setBreakOpportunity(next, 2);
    int32_t tabWidth = stop.advance;
    if (tabWidth < 1)
        tabWidth = s.tabs->zeroTabIsOnePixel ? kOnePixel : 0;
    s.measure->addWidth(tabWidth);
    s.measure->resetAdjustments();
    s.adjustedFrom = next;
    run->setAdvance(i, tabWidth);
    run->setBoxAfter(i, tabWidth);
    s.tabIndex = i;
    s.tabWidth = tabWidth;
    s.tabAlignment = stop.alignment == kTabStart ? kTabNone : stop.alignment;
    if (s.tabAlignment == kTabDecimal)
        placeDecimal(s, next, end, stop);
    return next;
}

int32_t addCluster(LineState& s, int32_t i, int32_t end) {
    GlyphRun* run = s.run;
    int32_t next = fittedClusterEnd(run, i, end);
    uint32_t cls = run->breakClass(i);
    if (cls == kBreakTab && s.tabs)
        return addTab(s, i, next, end);
    if (s.rules->ops->isSeparator(s.rules, cls)) {
        s.pendingEnd = next;
        return next;
    }
    measurePending(s);
    measureCluster(s, i, next);
    s.measuredEnd = s.pendingEnd = next;
    return next;
}

struct Candidate {
    int32_t index = -1;
    LineMeasure* measure = nullptr;
};

void keep(Candidate& c, int32_t index, const LineMeasure* measure) {
    c.index = index;
    c.measure = LineMeasure::assign(c.measure, *measure);
}

struct Scan {
    Candidate lastFit, breakAt, overflow;
    int32_t scanEnd = 0;
    bool mandatory = false;
    void release() {
        for (Candidate* c : {&lastFit, &breakAt, &overflow})
            if (c->measure) {
                c->measure->destroy();
                c->measure = nullptr;
            }
    }
};

void scanLine(LineState& s, int32_t end, bool fitSomething, Scan& scan) {
    GlyphRun* run = s.run;
    int32_t i = s.start;
    while (i < end && !run->status) {
        i = addCluster(s, i, end);
        if (!(run->position(i) & kBoundaryCaret) && i < end)
            continue;
        bool fits = s.width != INT_MAX && s.measure->fits(s.width);
        if (scan.breakAt.index < 0 && (fits || (fitSomething && scan.lastFit.index < 0)))
            keep(scan.lastFit, i, s.measure);
        uint32_t opportunity = run->breakOpportunity(i);
        if (opportunity != 1) {
            if (s.width != INT_MAX && !fits) {
                keep(scan.overflow, i, s.measure);
                break;
            }
            keep(scan.breakAt, i, s.measure);
            if (opportunity == 3) {
                scan.mandatory = true;
                break;
            }
        }
    }
    scan.scanEnd = i;
}

// The last break candidate, else the last fitting point (inside a word),
// else the scan's end; nothing when the scan ended overflowing.
int32_t chooseEnd(const Scan& scan, int32_t start) {
    if (scan.breakAt.index >= 0)
        return scan.breakAt.index;
    if (scan.lastFit.index >= 0)
        return scan.lastFit.index;
    return scan.overflow.index >= 0 ? start : scan.scanEnd;
}

// The last element before trailing separators.
int32_t visibleEndOf(const GlyphRun* run, const JustifierRules* rules, int32_t start, int32_t end) {
    int32_t visible = end;
    while (visible > start && rules->ops->isSeparator(rules, run->breakClass(visible - 1)))
        --visible;
    return visible;
}

void distribute(LineState& s, int32_t lineEnd, const FitResult& fit, bool natural) {
    GlyphRun* run = s.run;
    for (int32_t i = s.start; i < lineEnd;) {
        int32_t next = fittedClusterEnd(run, i, lineEnd);
        if (run->breakClass(i) == kBreakTab) {
            i = next;
            continue;
        }
        int32_t leading = 0, after = 0;
        if (s.useGapRecords) {
            Neighbours n = visualNeighbours(run, s.start, lineEnd, i);
            if (n.left >= 0) {
                GapSide side = gapBetween(s, n.left, i).ofRight;
                leading = gapValue(fit, side.record, side.size, natural) + side.tracking;
            }
            if (n.right >= 0) {
                GapSide side = gapBetween(s, i, n.right).ofLeft;
                after = gapValue(fit, side.record, side.size, natural) + side.tracking;
            }
        }
        run->setLeadingSpace(i, leading);
        int32_t advances = advancesOf(run, i, next);
        const AdjustmentRecord* record = s.rules->ops->classRecord(s.rules, run->breakClass(i));
        int32_t trailing = (record ? gapValue(fit, record, advances, natural) - advances : 0) + after;
        run->setTrailingSpace(next - 1, trailing);
        i = next;
    }
}

// Tries the soft-hyphen candidates of the overflowing word; the new end
// of the range, the line's end in *lineEnd.
int32_t hyphenate(LineState& s, HyphenationProvider* hyphenator, Scan& scan, int32_t end, int32_t* lineEnd,
                  bool* fitted) {
    GlyphRun* run = s.run;
    uint32_t from = run->position(*lineEnd) & kBoundaryTextIndexMask;
    uint32_t to = run->position(scan.overflow.index) & kBoundaryTextIndexMask;
    HyphenationIterator* it = hyphenator->begin(hyphenator, &run->status, from, to);
    if (!it)
        return end;
    int32_t wordStart = *lineEnd, wordEnd = scan.overflow.index;
    while (!run->status && hyphenator->hasMore(it)) {
        int32_t first = 0, count = 0;
        GlyphRun* candidate = hyphenator->makeRun(it, &run->status, &first, &count);
        if (!candidate)
            break;
        int32_t change = run->substitute(wordStart, wordEnd, candidate, first, first + count);
        hyphenator->release(it, candidate);
        if (run->status)
            break;
        // Measure the inserted elements up to the break after the hyphen.
        LineState trial = s;
        trial.measure = scan.breakAt.index >= 0 ? scan.breakAt.measure->clone()
                                                : LineMeasure::create(run->allocator, &run->status);
        if (!trial.measure)
            break;
        // The spaces before the word are measured once it follows them.
        trial.measuredEnd = visibleEndOf(run, s.rules, s.start, wordStart);
        trial.pendingEnd = wordStart;
        int32_t insertedEnd = wordStart + count, k = wordStart;
        while (k < insertedEnd) {
            k = addCluster(trial, k, insertedEnd);
            if (run->breakOpportunity(k) >= 2)
                break;
        }
        bool fits = trial.measure->fits(s.width);
        bool allowHyphen = false;
        bool better = fits && (!*fitted || (scan.breakAt.measure &&
                                            !s.rules->ops->chooseBreak(s.rules, scan.breakAt.measure, *lineEnd,
                                                                       trial.measure, k, s.width, run,
                                                                       &allowHyphen)));
        if (better) {
            LineMeasure::assign(s.measure, *trial.measure);
            trial.measure->destroy();
            *lineEnd = k;
            *fitted = true;
            end += change;
            break;
        }
        trial.measure->destroy();
        run->restoreSubstitution(wordStart, false);
        hyphenator->advance(it);
    }
    hyphenator->end(it);
    return end;
}

}  // namespace

int32_t fitLine(GlyphRun* run, int32_t start, int32_t end, int32_t width, bool fitSomething, bool lastLine,
                JustifierRules* rules, TabStopProvider* tabs, DecimalProvider* decimal,
                HyphenationProvider* hyphenator, LineResult* result) {
    *result = {start, start, 0, 0, false, {run->allocator, 0, INT_MAX, 0, 0, 0}};
    if (run->status)
        return end;
    int32_t justification = rules->lineJustification;
    end += run->restoreFrom(start);
    LineState s{run,     rules,    tabs, decimal, width, start, LineMeasure::create(run->allocator, &run->status),
                start,   start,    -1,   kTabNone, 0,   -1,    start, true};
    if (!s.measure)
        return end;
    s.useGapRecords = rules->ops->noLetterSpacing(rules) ? run->hasTracking != 0 : true;
    Scan scan;
    scanLine(s, end, fitSomething, scan);
    int32_t lineEnd = chooseEnd(scan, start);
    bool mandatory = lineEnd == scan.breakAt.index && scan.mandatory;
    bool lastOfBlock = lineEnd >= end && lastLine;
    bool natural = justification == kJustifyNone || (justification == kJustifyAllButLast && lastOfBlock) ||
                   (justification == kJustifyAllButMandatoryBreak && mandatory);
    // Lines without spaces are measured again with letter spacing.
    const LineMeasure* chosen = lineEnd == scan.breakAt.index ? scan.breakAt.measure : scan.lastFit.measure;
    if (!s.useGapRecords && !natural && chosen && rules->ops->acceptsMeasure(rules, chosen) && !run->status) {
        scan.release();
        s.measure->destroy();
        s.measure = LineMeasure::create(run->allocator, &run->status);
        if (!s.measure)
            return end;
        s.measuredEnd = s.pendingEnd = start;
        s.tabIndex = -1;
        s.tabAlignment = kTabNone;
        s.adjustedFrom = start;
        s.useGapRecords = true;
        scan = Scan();
        scanLine(s, end, fitSomething, scan);
        lineEnd = chooseEnd(scan, start);
    }
    bool useFirst = true, allowHyphen = false;
    if (justification != kJustifyNone && scan.breakAt.index >= 0 && scan.overflow.index >= 0)
        useFirst = rules->ops->chooseBreak(rules, scan.breakAt.measure, scan.breakAt.index, scan.overflow.measure,
                                           scan.overflow.index, width, run, &allowHyphen);
    if (!useFirst)
        lineEnd = scan.overflow.index;
    const LineMeasure* final = lineEnd == scan.breakAt.index   ? scan.breakAt.measure
                               : lineEnd == scan.overflow.index ? scan.overflow.measure
                               : lineEnd == scan.lastFit.index  ? scan.lastFit.measure
                                                                : s.measure;
    if (final && final != s.measure)
        LineMeasure::assign(s.measure, *final);
    if (hyphenator && scan.overflow.index >= 0 && lineEnd < scan.overflow.index && !run->status) {
        bool fitted = scan.breakAt.index >= 0;
        end = hyphenate(s, hyphenator, scan, end, &lineEnd, &fitted);
    }
    for (int32_t b = start + 1; b < lineEnd; ++b)
        run->setLineEnd(b, false);
    run->setLineEnd(lineEnd, true);
    mandatory = run->breakOpportunity(lineEnd) == 3 && lineEnd < end;
    lastOfBlock = lineEnd >= end && lastLine;
    // A line without a width limit has nothing to be justified to.
    natural = justification == kJustifyNone || width == INT_MAX ||
              (justification == kJustifyAllButLast && lastOfBlock) ||
              (justification == kJustifyAllButMandatoryBreak && mandatory);
    int32_t naturalWidth = s.measure->width();
    int32_t target = natural ? std::min(width, naturalWidth) : width;
    FitResult fit;
    int32_t reached = s.measure->fitMeasure(target, &fit, false);
    distribute(s, lineEnd, fit, natural);
    *result = {lineEnd, visibleEndOf(run, rules, start, lineEnd), naturalWidth, reached, mandatory, fit};
    // Groups are laid out by themselves, unjustified and unlimited.
    rules->lineJustification = kJustifyNone;
    for (int32_t i = start; i < lineEnd && !run->status; ++i) {
        GlyphRun* nested = run->kind(i) == kElementGroup ? run->groupRun(i) : nullptr;
        if (nested && nested->len > 0) {
            LineResult inner;
            fitLine(nested, 0, nested->len, INT_MAX, true, false, rules, tabs, decimal, nullptr, &inner);
        }
    }
    rules->lineJustification = justification;
    scan.release();
    s.measure->destroy();
    return end;
}
