#include "text/engine/lineoutput/LineOutput.h"

#include <algorithm>
#include <climits>

#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/otl/FontLayout.h"

namespace {

constexpr uint32_t kSiteOutput = 0x300;

struct Atom {
    bool open = false;
    int32_t start = 0, end = 0;
    // The text of the clusters extended into it so far, for an atom the
    // line ends before its cluster closes it.
    int32_t textStart = 0, textEnd = 0;
    uint8_t level = 0, flags = 0;
    int32_t cluster = -1;   // the cluster's first element
    int32_t remaining = 0;  // of its elements, still to be drawn
};

struct Emitter {
    GlyphRun* run;
    LineSink* sink;
    int32_t pen = 0;
    int32_t penY = 0;
    Atom atom;
    // Atoms whose cluster another one interrupted in visual order (its
    // elements at different levels): their extent is known only once the
    // rest of the cluster is drawn.
    std::vector<Atom> queued;

    // Makes the open atom the one of `cluster`, of `count` elements:
    // another cluster's unfinished atom waits in the queue, and one of
    // this cluster's comes back from it.
    void enter(int32_t cluster, int32_t count) {
        if (atom.cluster == cluster && (atom.open || atom.remaining > 0))
            return;
        if (atom.open)
            queued.push_back(atom);
        atom = Atom();
        for (size_t k = queued.size(); k-- > 0;)
            if (queued[k].cluster == cluster) {
                atom = queued[k];
                queued.erase(queued.begin() + std::ptrdiff_t(k));
                return;
            }
        atom.cluster = cluster;
        atom.remaining = count;
    }
    void extend(int32_t from, int32_t to) {
        if (!atom.open) {
            atom.open = true;
            atom.start = from;
            atom.end = to;
            atom.textStart = INT32_MAX;
            atom.textEnd = INT32_MIN;
            return;
        }
        atom.start = std::min(atom.start, from);
        atom.end = std::max(atom.end, to);
    }
    void noteText(int32_t textStart, int32_t textEnd, uint8_t level, uint8_t flags) {
        if (atom.textStart == INT32_MAX) {
            atom.level = level;
            atom.flags = flags;
        }
        atom.textStart = std::min(atom.textStart, textStart);
        atom.textEnd = std::max(atom.textEnd, textEnd);
    }
    // Reports the atom still open when the line ends, then the queued
    // ones, the last queued first.
    void flush() {
        if (atom.open && atom.textStart != INT32_MAX)
            close(atom.textStart, atom.textEnd, atom.level, atom.flags);
        atom.open = false;
        while (!queued.empty()) {
            atom = queued.back();
            queued.pop_back();
            if (atom.textStart != INT32_MAX)
                close(atom.textStart, atom.textEnd, atom.level, atom.flags);
            atom.open = false;
        }
    }
    void close(int32_t textStart, int32_t textEnd, uint8_t level, uint8_t flags, int32_t caret = INT32_MIN) {
        if (!atom.open)
            return;
        atom.open = false;
        if (sink->atom)
            sink->atom(sink, atom.start, caret == INT32_MIN ? int32_t((int64_t(atom.start) + atom.end) / 2) : caret, atom.end,
                       textStart, textEnd, level, 1, flags);
    }
};

uint32_t textIndex(const GlyphRun* run, int32_t b) { return run->position(b) & kBoundaryTextIndexMask; }

int32_t clusterStartOf(const GlyphRun* run, int32_t i) {
    while (i > 0 && !(run->position(i) & kBoundaryClusterStart))
        --i;
    return i;
}
int32_t clusterEndOf(const GlyphRun* run, int32_t i) {
    for (++i; i < run->len; ++i)
        if (run->position(i) & kBoundaryClusterStart)
            break;
    return i;
}

void emitRange(Emitter& e, GlyphRun* run, int32_t first, int32_t end, uint32_t level);

void emitGlyphAtoms(Emitter& e, GlyphRun* run, int32_t i, int32_t x, int32_t left, int32_t right) {
    int32_t components = run->componentListCount(i) + 1;
    bool odd = run->levelInUse(i) & 1;
    int32_t cs = clusterStartOf(run, i), ce = clusterEndOf(run, i);
    uint8_t level = uint8_t(run->levelInUse(i));
    uint8_t flags = uint8_t(run->position(cs) >> 29);
    e.enter(cs, ce - cs);
    if (components <= 1 || !e.sink->atom) {
        e.extend(left, right);
        e.noteText(int32_t(textIndex(run, cs)), int32_t(textIndex(run, ce)), level, flags);
        // Close once every element of the cluster is drawn.
        if (--e.atom.remaining <= 0)
            e.close(e.atom.textStart, e.atom.textEnd, e.atom.level, e.atom.flags);
        return;
    }
    // A ligature: one atom per component, at the font's carets or in
    // equal parts of its box.
    std::vector<int32_t> carets(size_t(components - 1));
    SfntFont* font = run->font(i);
    int32_t count = font ? fontLigatureCarets(&run->status, font, run->code(i), carets.data(), components - 1) : -1;
    const int32_t* list = run->extras(i).componentList;
    std::vector<int32_t> edges;  // component k spans edges[k]..edges[k+1] along the pen
    edges.push_back(left);
    int32_t em = font ? int32_t(fontUnitsPerEm(font)) : 0;
    for (int32_t k = 1; k < components; ++k) {
        int32_t at = count == components - 1 && em
                         ? x + int32_t(int64_t(carets[size_t(k - 1)]) * run->fontSize(i) / em)
                         : left + int32_t(int64_t(right - left) * k / components);
        edges.push_back(at);
    }
    edges.push_back(right);
    for (int32_t step = 0; step < components; ++step) {
        int32_t k = odd ? components - 1 - step : step;
        int32_t textStart = k == 0 ? int32_t(textIndex(run, i)) : list[2 * k] & int32_t(kBoundaryTextIndexMask);
        int32_t textEnd = k == components - 1 ? int32_t(textIndex(run, i + 1))
                                              : list[2 * (k + 1)] & int32_t(kBoundaryTextIndexMask);
        e.extend(edges[size_t(k)], edges[size_t(k + 1)]);
        e.close(textStart, textEnd, level, flags);
    }
    --e.atom.remaining;
}

void emitElement(Emitter& e, GlyphRun* run, int32_t i) {
    const GlyphExtras& x = run->extras(i);
    int32_t px = e.pen + x.leadingSpace + x.offsetX;
    int32_t py = x.baselineOffset + x.offsetY + e.penY;
    int32_t left = px - x.boxBefore, right = px + run->boxAfter(i);
    uint32_t rotation = run->rotation(i);
    switch (run->kind(i)) {
    case kElementChar:
        setStatus(&run->status, kFontKindBadArgument, kFontModuleGlyphRun, kSiteOutput);
        return;
    case kElementGroup: {
        e.enter(i, 1);
        e.extend(left, right);
        GlyphRun* nested = run->groupRun(i);
        if (e.sink->groupBegin && nested) {
            const int32_t* r = run->groupMetrics(i);
            e.close(int32_t(textIndex(run, i)), int32_t(textIndex(run, i + 1)), uint8_t(run->levelInUse(i)),
                    uint8_t(run->position(i) >> 29));
            e.sink->groupBegin(e.sink, 0, px, py, rotation, r ? r[6] : 0, r ? r[7] : 0);
            Emitter inner{nested, e.sink, 0, 0, {}, {}};
            emitRange(inner, nested, 0, nested->len, nested->len ? nested->paragraphLevel(0) : 0);
            inner.flush();
            if (e.sink->groupEnd)
                e.sink->groupEnd(e.sink);
        } else {
            e.close(int32_t(textIndex(run, i)), int32_t(textIndex(run, i + 1)), uint8_t(run->levelInUse(i)),
                    uint8_t(run->position(i) >> 29));
        }
        break;
    }
    case kElementGraphic:
        e.enter(i, 1);
        e.extend(left, right);
        if (e.sink->graphic)
            e.sink->graphic(e.sink, run->code(i), run->clientData(i), px, py, rotation);
        e.close(int32_t(textIndex(run, i)), int32_t(textIndex(run, i + 1)), uint8_t(run->levelInUse(i)),
                uint8_t(run->position(i) >> 29));
        break;
    default:
        if (e.sink->glyph)
            e.sink->glyph(e.sink, run->font(i), run->code(i), run->fontSize(i), run->clientData(i), px, py,
                          rotation);
        emitGlyphAtoms(e, run, i, px, left, right);
        break;
    }
    e.pen += x.leadingSpace + run->advance(i) + run->trailingSpace(i);
    e.penY += x.advanceY;
}

// Rule L2: at level c the range runs forwards when c is even, backwards
// when odd; stretches above c are emitted in their place one level up.
void emitRange(Emitter& e, GlyphRun* run, int32_t first, int32_t end, uint32_t level) {
    bool backwards = level & 1;
    int32_t i = backwards ? end - 1 : first;
    while (backwards ? i >= first : i < end) {
        if (run->status)
            return;
        if (run->levelInUse(i) > level) {
            int32_t j = i;
            if (backwards) {
                while (j >= first && run->levelInUse(j) > level)
                    --j;
                emitRange(e, run, j + 1, i + 1, level + 1);
            } else {
                while (j < end && run->levelInUse(j) > level)
                    ++j;
                emitRange(e, run, i, j, level + 1);
            }
            i = j;
            continue;
        }
        emitElement(e, run, i);
        i += backwards ? -1 : 1;
    }
}

void markParagraphLevel(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
        run->setShowAtParagraphLevel(i, true);
        if (run->kind(i) == kElementGroup)
            if (GlyphRun* nested = run->groupRun(i))
                markParagraphLevel(nested, 0, nested->len);
    }
}

int32_t widthOf(const GlyphRun* run, int32_t first, int32_t end) {
    int32_t total = 0;
    for (int32_t i = first; i < end; ++i)
        total += run->extras(i).leadingSpace + run->advance(i) + run->trailingSpace(i);
    return total;
}

}  // namespace

void emitLine(GlyphRun* run, int32_t lineStart, int32_t visibleEnd, int32_t lineEnd, LineSink* sink) {
    if (run->status)
        return;
    markParagraphLevel(run, visibleEnd, lineEnd);
    if (lineEnd > lineStart && sink->beginLine)
        sink->beginLine(sink, 0);
    if (lineEnd <= lineStart)
        return;
    uint32_t paragraph = run->paragraphLevel(lineStart);
    Emitter e{run, sink, 0, 0, {}, {}};
    if (paragraph & 1) {
        e.pen = -widthOf(run, visibleEnd, lineEnd);
        emitRange(e, run, visibleEnd, lineEnd, paragraph);
        e.pen = 0;
        emitRange(e, run, lineStart, visibleEnd, paragraph);
    } else {
        emitRange(e, run, lineStart, visibleEnd, paragraph);
        emitRange(e, run, visibleEnd, lineEnd, paragraph);
    }
    e.flush();
}
