#include "text/engine/shaping/ShapeRun.h"

#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/FallbackRegistry.h"
#include "text/engine/layout/FixedPoint.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/shaping/DefaultShaping.h"
#include "text/engine/shaping/ScriptShapers.h"

namespace {

bool isTextKind(uint32_t kind) { return kind <= kElementSubstitute; }

void placeGroup(GlyphRun* run, int32_t i) {
    GlyphRun* nested = run->groupRun(i);
    uint32_t rotation = run->rotation(i);
    int32_t offsetX, advance, boxAfter;
    if (rotation == 1 || rotation == 3) {
        const int32_t* r = run->groupMetrics(i);
        int32_t extentHigh = r ? r[6] : 0, extentLow = r ? r[7] : 0;
        offsetX = rotation == 1 ? extentHigh : -extentLow;
        boxAfter = rotation == 1 ? -extentLow : extentHigh;
        advance = offsetX + boxAfter;
    } else {
        int32_t width = nested ? measureRange(nested, 0, nested->len) : 0;
        offsetX = rotation == 2 ? width : 0;
        advance = width;
        boxAfter = width - offsetX;
    }
    run->setPlacement(i, offsetX, 0, advance, 0);
    run->setBoxBefore(i, offsetX);
    run->setBoxAfter(i, boxAfter);
}

void placeGraphic(GlyphRun* run, int32_t i) {
    const int32_t* box = run->graphicBox(i);
    int32_t x1 = box ? box[0] : 0, x2 = box ? box[1] : 0, y1 = box ? box[2] : 0, y2 = box ? box[3] : 0;
    int32_t rx1 = x1, rx2 = x2;
    switch (run->rotation(i)) {
    case 1:
        rx1 = -y1, rx2 = -y2;
        break;
    case 2:
        rx1 = -x2, rx2 = -x1;
        break;
    case 3:
        rx1 = y2, rx2 = y1;
        break;
    default:
        break;
    }
    run->setPlacement(i, -rx1, 0, rx2 - rx1, 0);
    run->setBoxBefore(i, -rx1);
    run->setBoxAfter(i, rx2);
}

int32_t scriptRunEnd(const GlyphRun* run, int32_t i, int32_t end) {
    uint32_t script = run->scriptCode(i), level = run->resolvedLevel(i);
    for (++i; i < end; ++i)
        if (!isTextKind(run->kind(i)) || run->scriptCode(i) != script || run->resolvedLevel(i) != level)
            break;
    return i;
}

// Maps every cluster of characters of [first, end); the new end.
int32_t mapScriptRun(GlyphRun* run, int32_t first, int32_t end, FallbackRegistry* registry) {
    for (int32_t i = first; i < end && !run->status;) {
        int32_t next = i + 1;
        while (next < end && !(run->position(next) & kBoundaryClusterStart))
            ++next;
        bool characters = true;
        for (int32_t k = i; k < next; ++k)
            characters &= run->kind(k) == kElementChar;
        if (!characters) {
            i = next;
            continue;
        }
        SfntFont* font = run->font(i);
        int32_t mapped = mapCluster(run, i, next, font);
        if (!mapped && run->fallbackList(i)) {
            auto* own = static_cast<FallbackRegistry*>(*run->fallbackList(i));
            mapped = mapClusterWithFallback(run, i, next, own);
        }
        if (!mapped)
            mapped = mapClusterWithFallback(run, i, next, registry);
        if (!mapped) {
            // No font has it: the font's missing glyph stands in.
            FontError err = 0;
            for (int32_t k = i; k < next; ++k) {
                run->setCode(k, font ? fontGlyphForChar(&err, font, run->code(k)) : 0);
                run->setKind(k, kElementGlyph);
            }
            setStatus(&run->status, err);
            mapped = next - i;
        }
        end += mapped - (next - i);
        i += mapped;
    }
    return end;
}

bool sameFormat(const GlyphRun* run, int32_t a, int32_t b) {
    const GlyphExtras& x = run->extras(a);
    const GlyphExtras& y = run->extras(b);
    return run->font(a) == run->font(b) && run->fontSize(a) == run->fontSize(b) && run->locale(a) == run->locale(b) &&
           run->rotation(a) == run->rotation(b) && x.baselineShift == y.baselineShift &&
           x.alignmentBaseline == y.alignmentBaseline && x.dominantBaseline == y.dominantBaseline;
}

// Cursive attachment leaves vertical advances along each chain; they
// become offsets of the chain's glyphs relative to the element that still
// has its positions pending.
void settleCursiveChains(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t e = first; e < end; ++e) {
        if (!run->positionsPending(e))
            continue;
        int32_t u = run->extras(e).offsetY, v = run->extras(e).advanceY;
        if (!u && !v)
            continue;
        bool odd = run->resolvedLevel(e) & 1;
        run->addPlacement(e, 0, -u, 0, -v);
        int32_t carry = odd ? v - u : 0;
        for (int32_t k = e - 1; k >= first && run->attached(k + 1); --k) {
            int32_t c = run->extras(k).advanceY, d = carry + c;
            run->addPlacement(k, 0, odd ? carry : d, 0, -c);
            carry = d;
        }
        carry = odd ? 0 : v - u;
        for (int32_t k = e + 1; k < end && run->attached(k); ++k) {
            int32_t c = run->extras(k).advanceY, d = carry + c;
            run->addPlacement(k, 0, odd ? d : carry, 0, -c);
            carry = d;
        }
    }
}

int32_t toPixels(int32_t value, int32_t size, int32_t em) { return value ? fixMulDiv(value * 2048, size, em * 2048) : 0; }

void convertToPixels(GlyphRun* run, int32_t first, int32_t end) {
    SfntFont* lastFont = nullptr;
    int32_t em = 0;
    for (int32_t i = first; i < end; ++i) {
        SfntFont* font = run->font(i);
        if (font != lastFont) {
            lastFont = font;
            em = font ? int32_t(fontUnitsPerEm(font)) : 0;
        }
        if (run->kind(i) == kElementSubstitute || em <= 0)
            continue;
        int32_t size = run->fontSize(i);
        const GlyphExtras& x = run->extras(i);
        if (&x == &kDefaultGlyphExtras) {
            // No offsets, vertical advance or box start to scale; the box
            // end mostly equals the advance.
            int32_t advance = toPixels(run->advance(i), size, em);
            int32_t boxAfter = run->boxAfter(i) == run->advance(i) ? advance : toPixels(run->boxAfter(i), size, em);
            setMetrics(run, i, 0, advance, 0, boxAfter);
            continue;
        }
        int32_t offsetX = toPixels(x.offsetX, size, em), offsetY = toPixels(x.offsetY, size, em);
        int32_t advanceY = toPixels(x.advanceY, size, em), boxBefore = toPixels(x.boxBefore, size, em);
        run->setPlacement(i, offsetX, offsetY, toPixels(run->advance(i), size, em), advanceY);
        run->setBoxBefore(i, boxBefore);
        run->setBoxAfter(i, toPixels(run->boxAfter(i), size, em));
    }
}

int32_t shapeScriptRun(GlyphRun* run, int32_t first, int32_t end, FallbackRegistry* registry, int32_t resolution) {
    const ScriptShaper& shaper = shaperForScript(run->scriptCode(first));
    end = shaper.prepare(run, first, end);
    end = mapScriptRun(run, first, end, registry);
    for (int32_t s = first; s < end && !run->status;) {
        int32_t t = s + 1;
        while (t < end && sameFormat(run, s, t))
            ++t;
        int32_t stretchEnd = shaper.layout(run, s, t, resolution);
        end += stretchEnd - t;
        settleCursiveChains(run, s, stretchEnd);
        convertToPixels(run, s, stretchEnd);
        s = stretchEnd;
    }
    return end;
}

}  // namespace

int32_t shapeRun(GlyphRun* run, int32_t first, int32_t end, FallbackRegistry* registry, int32_t resolution) {
    for (int32_t i = first; i < end && !run->status;) {
        uint32_t kind = run->kind(i);
        if (kind == kElementGroup) {
            if (GlyphRun* nested = run->groupRun(i))
                shapeRun(nested, 0, nested->len, registry, resolution);
            placeGroup(run, i);
            ++i;
        } else if (kind == kElementGraphic) {
            placeGraphic(run, i);
            ++i;
        } else {
            int32_t runEnd = scriptRunEnd(run, i, end);
            int32_t shapedEnd = shapeScriptRun(run, i, runEnd, registry, resolution);
            end += shapedEnd - runEnd;
            i = shapedEnd;
        }
    }
    return end;
}
