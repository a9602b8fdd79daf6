#include "render/software/RatioInterpolation.h"

#include <initializer_list>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"

// The products are 64-bit for every form: the 16-bit form's differences
// times a full ratio do not fit 32 bits.
int32_t interpolateValue(int32_t start, int32_t end, int32_t ratio) {
    int64_t product = (int64_t(end) - start) * ratio;
    return int32_t(int64_t(start) + (product >> 16) + ((product >> 15) & 1));
}

void interpolateRect(const SRECT& start, const SRECT& end, int32_t ratio, SRECT& out) {
    out = {interpolateValue(start.xmin, end.xmin, ratio), interpolateValue(start.xmax, end.xmax, ratio),
           interpolateValue(start.ymin, end.ymin, ratio), interpolateValue(start.ymax, end.ymax, ratio)};
}

void interpolateMatrix(MATRIX& start, MATRIX& end, int32_t ratio, MATRIX& out, MatrixForm form) {
    MATRIX result;
    if (form == MatrixForm::Float) {
        for (MATRIX* m : {&start, &end}) {
            if (!m->isFloat) {
                m->toFloat();
            }
        }
        float weight = float(ratio) * (1.0f / 65536.0f);
        auto lerp = [weight](float s, float e) { return s + weight * (e - s); };
        result.a.real = lerp(start.a.real, end.a.real);
        result.b.real = lerp(start.b.real, end.b.real);
        result.c.real = lerp(start.c.real, end.c.real);
        result.d.real = lerp(start.d.real, end.d.real);
        result.isFloat = 1;
    } else {
        for (MATRIX* m : {&start, &end}) {
            if (m->isFloat) {
                m->toFixed();
            }
        }
        result.a.fixed = interpolateValue(start.a.fixed, end.a.fixed, ratio);
        result.b.fixed = interpolateValue(start.b.fixed, end.b.fixed, ratio);
        result.c.fixed = interpolateValue(start.c.fixed, end.c.fixed, ratio);
        result.d.fixed = interpolateValue(start.d.fixed, end.d.fixed, ratio);
        result.isFloat = 0;
    }
    result.tx = interpolateValue(start.tx, end.tx, ratio);
    result.ty = interpolateValue(start.ty, end.ty, ratio);
    out = result;
}

void interpolateQuad16(const uint16_t start[4], const uint16_t end[4], int32_t ratio, uint16_t out[4]) {
    for (int i = 3; i >= 0; i--) {
        out[i] = uint16_t(interpolateValue(start[i], end[i], ratio));
    }
}

uint32_t interpolateColor(uint32_t start, uint32_t end, int32_t ratio) {
    if (ratio <= 0) {
        return start;
    }
    if (ratio >= 65536) {
        return end;
    }
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int32_t value =
            interpolateValue(int32_t((start >> shift) & 255), int32_t((end >> shift) & 255), ratio);
        result |= (uint32_t(value) & 255) << shift;
    }
    return result;
}
