#include <cmath>

#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/shaping/DefaultShaping.h"

namespace {

constexpr int32_t kDeviceSource = 1;

// The horizontal advance, from the device widths `hdmx` of a device font
// at the pixel size the resolution gives when it has them (null
// otherwise). A pixel size that rounds to 0 has no device widths (and
// would divide by 0).
int32_t horizontalAdvance(GlyphRun* run, SfntFont* font, TableStream* hdmx, int32_t i, int32_t resolution) {
    uint32_t glyph = run->code(i);
    int32_t design = int32_t(fontAdvanceX(&run->status, font, glyph));
    if (!hdmx)
        return design;
    double pixels = (resolution / 2048.0) * (run->fontSize(i) / 2048.0) / 72.0;
    int64_t ppem = std::llround(pixels);
    if (ppem <= 0 || ppem > 255)
        return design;
    int32_t device = hdmxWidth(hdmx, glyph, uint32_t(ppem));
    if (device < 0)
        return design;
    return int32_t(std::llround(double(device) * fontUnitsPerEm(font) / double(ppem)));
}

}  // namespace

void glyphMetrics(GlyphRun* run, int32_t first, int32_t end, SfntFont* font, int32_t resolution) {
    int32_t em = int32_t(fontUnitsPerEm(font));
    TableStream* hdmx = resolution != 0 && fontSourceKind(font) == kDeviceSource ? fontTable(font, kKeptHdmx) : nullptr;
    for (int32_t i = first; i < end && !run->status; ++i) {
        run->setPositionsPending(i, true);
        run->setAttached(i, false);
        if (run->kind(i) == kElementSubstitute)
            continue;
        uint32_t rotation = run->rotation(i);
        bool zero = run->zeroAdvance(i);
        int32_t advance, offsetX, boxBefore, boxAfter;
        if (rotation == 1 || rotation == 3) {
            int32_t v = int32_t(fontAdvanceY(&run->status, font, run->code(i)));
            int32_t origin = fontVerticalOriginY(&run->status, font, run->code(i));
            advance = zero ? 0 : v;
            offsetX = boxBefore = rotation == 1 ? origin : advance - origin;
            boxAfter = rotation == 1 ? advance - origin : origin;
        } else {
            int32_t m = horizontalAdvance(run, font, hdmx, i, resolution);
            advance = zero ? 0 : m;
            offsetX = boxBefore = rotation == 2 ? advance : 0;
            boxAfter = rotation == 2 ? 0 : advance;
            if (advance == em) {
                switch (run->squeeze(i)) {
                case 0:
                    offsetX -= em / 2;
                    advance = em / 2;
                    break;
                case 1:
                    boxAfter -= em / 4;
                    offsetX -= em / 4;
                    advance = em / 2;
                    break;
                case 2:
                    boxAfter -= em / 2;
                    advance = em / 2;
                    break;
                default:
                    break;
                }
            }
        }
        setMetrics(run, i, offsetX, advance, boxBefore, boxAfter);
    }
}

void setMetrics(GlyphRun* run, int32_t i, int32_t offsetX, int32_t advance, int32_t boxBefore, int32_t boxAfter) {
    RunElement& e = run->el(i);
    if (e.extras == &kDefaultGlyphExtras && offsetX == 0 && boxBefore == 0) {
        // What the setters below would write: the shared record already
        // holds zero offsets, advances and box start.
        e.advance = advance;
        e.boxAfter = boxAfter;
        return;
    }
    run->setPlacement(i, offsetX, 0, advance, 0);
    run->setBoxBefore(i, boxBefore);
    run->setBoxAfter(i, boxAfter);
}
