#include "text/engine/lineoutput/Baselines.h"

#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/FixedPoint.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/shaping/ShapeRun.h"

namespace {

int32_t scaled(int32_t value, int32_t size, const SfntFont* font) {
    int32_t em = int32_t(fontUnitsPerEm(font));
    return value && em ? fixMulDiv(value * 2048, size, em * 2048) : 0;
}

int32_t ownOffset(GlyphRun* run, int32_t i) {
    const GlyphExtras& x = run->extras(i);
    uint32_t d = x.dominantBaseline, rotation = run->rotation(i);
    switch (run->kind(i)) {
    case kElementGraphic: {
        const int32_t* box = run->graphicBox(i);
        int32_t x1 = box ? box[0] : 0, x2 = box ? box[1] : 0, y1 = box ? box[2] : 0, y2 = box ? box[3] : 0;
        int32_t r1 = y1, r2 = y2;
        if (rotation == 1)
            r1 = x2, r2 = x1;
        else if (rotation == 2)
            r1 = -y2, r2 = -y1;
        else if (rotation == 3)
            r1 = -x1, r2 = -x2;
        return d == 2 || d == 3 || d == 5 ? -r2 : d == 0 || d == 4 ? -r1 : -(r1 + r2) / 2;
    }
    default: {
        SfntFont* font = run->font(i);
        if (!font)
            return 0;
        if (rotation == 1 || rotation == 3) {
            int32_t w = scaled(int32_t(fontAdvanceX(&run->status, font, run->code(i))), run->fontSize(i), font);
            return d == 0 ? -w : d == 1 ? -w / 2 : 0;
        }
        return -scaled(fontBaseline(&run->status, font, int32_t(d), false), run->fontSize(i), font);
    }
    }
}

}  // namespace

void fontBaselines(FontError* err, const SfntFont* font, int32_t fontSize, int32_t dominant, bool vertical,
                   int32_t out[6]) {
    for (int32_t i = 0; i < 6; ++i)
        out[i] = scaled(fontBaseline(err, font, i, vertical), fontSize, font);
    int32_t base = out[dominant >= 0 && dominant < 6 ? dominant : 3];
    for (int32_t i = 0; i < 6; ++i)
        out[i] -= base;
}

void alignBaselines(GlyphRun* run, int32_t first, int32_t end, const int32_t table[6]) {
    for (int32_t i = first; i < end && !run->status; ++i) {
        const GlyphExtras& x = run->extras(i);
        uint32_t a = x.alignmentBaseline < 6 ? x.alignmentBaseline : 3;
        if (run->kind(i) == kElementGroup) {
            const int32_t* r = run->groupMetrics(i);
            GlyphRun* nested = run->groupRun(i);
            uint32_t rotation = run->rotation(i);
            int32_t own = 0;
            if (rotation == 1 || rotation == 3) {
                int32_t half = nested ? measureRange(nested, 0, nested->len) / 2 : 0;
                own = rotation == 1 ? -half : half;
            } else if (r) {
                own = rotation == 2 ? r[1] : -r[1];
            }
            run->setBaselineOffset(i, own + table[1]);
            if (nested && r)
                alignBaselines(nested, 0, nested->len, r);
            continue;
        }
        run->setBaselineOffset(i, ownOffset(run, i) + table[a] + x.baselineShift);
    }
}
