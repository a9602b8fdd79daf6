// Source-over compositing of premultiplied spans.
#include "render/software/SpanTables.h"

void compositeSpanOver(const SpanPixel* src, SpanPixel* dst, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        uint32_t inverse = 256 - src[i].lane[kLaneAlpha];
        for (int k = 0; k < 4; k++) {
            dst[i].lane[k] = uint16_t(src[i].lane[k] + ((dst[i].lane[k] * inverse) >> 8));
        }
    }
}

void compositeSolidOver(SpanPixel pixel, SpanPixel* dst, int32_t count) {
    uint32_t inverse = 256 - pixel.lane[kLaneAlpha];
    for (int32_t i = 0; i < count; i++) {
        for (int k = 0; k < 4; k++) {
            dst[i].lane[k] = uint16_t(pixel.lane[k] + ((dst[i].lane[k] * inverse) >> 8));
        }
    }
}
