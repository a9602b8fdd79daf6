#include "render/software/StackRules.h"

#include "render/software/Canvas.h"
#include "render/software/Rasterizer.h"
#include "render/software/SpanTables.h"

int mergeSolidBottom(RColor* const* fills, int count, SpanPixel& merged) {
    merged = fills[count - 1]->colour;
    int remaining = count - 1;
    while (remaining > 0 && fills[remaining - 1]->fillType() == FillType::Solid &&
           !fills[remaining - 1]->layerStack()) {
        const SpanPixel& upper = fills[remaining - 1]->colour;
        uint32_t inverse = 256 - upper.lane[kLaneAlpha];
        for (int k = 0; k < 4; k++) {
            merged.lane[k] = uint16_t(upper.lane[k] + ((merged.lane[k] * inverse) >> 8));
        }
        remaining--;
    }
    return remaining;
}

bool planPackedBelow(const Rasterizer& rasterizer, RColor* const* fills, int count, int above,
                     PackedBelow& below) {
    const RowTarget& target = rasterizer.row();
    if (count == above) {
        if (rasterizer.readRun() == gRowReaders[target.format]) {
            bool opaque = target.opaqueDestination && target.format == kCanvasFormatOpaque8888;
            below.overRow = true;
            below.pixels = {nullptr, opaque ? 0xFF000000u : 0};
            return true;
        }
        if (!rasterizer.preserveDestination()) {
            below.pixels = {nullptr, 0xFFFFFFFFu};  // the first paint's backdrop, opaque white
            return true;
        }
        return false;
    }
    RColor* bottom = fills[count - 1];
    SpanPixel merged;
    if (!bottom->isOpaque() || bottom->fillType() != FillType::Solid ||
        mergeSolidBottom(fills, count, merged) != above ||
        std::any_of(std::begin(merged.lane), std::end(merged.lane), [](uint16_t l) { return l > 255; })) {
        return false;
    }
    below.pixels = {nullptr, merged.toArgb()};
    return true;
}
