#include "display/bitmapdraw/BitmapPlacement.h"

#include <cmath>
#include <cstdint>

#include "display/geometry/Matrix.h"

namespace {

constexpr double kOneToOneTolerance = 5.0 / 32768.0;  // 0.000152587890625

int32_t roundedToMultiple(int32_t value, int32_t aa) {
    int64_t rounded = (int64_t(value) + aa / 2) & -int64_t(aa);
    return rounded > INT32_MAX ? int32_t(rounded - aa) : int32_t(rounded);
}

}  // namespace

bool mapsOneToOne(const MATRIX& matrix, int32_t aa) {
    const double unit = double(aa) / 20.0;
    return matrix.isPositiveScaleOnly() && std::fabs(matrix.getA() - unit) <= kOneToOneTolerance &&
           std::fabs(matrix.getD() - unit) <= kOneToOneTolerance;
}

bool snapToWholePixels(MATRIX& matrix, int32_t aa, uint32_t pixelSnapping, bool oneToOne) {
    if (aa < 2 || !(pixelSnapping == kSnapAlways || (pixelSnapping == kSnapAuto && oneToOne))) {
        return false;
    }
    matrix.tx = roundedToMultiple(matrix.tx, aa);
    matrix.ty = roundedToMultiple(matrix.ty, aa);
    return true;
}
