#include "player/legacy/SlashSyntaxTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/FixedPointTrig.h"
#include "display/geometry/Matrix.h"

namespace {

constexpr double kSlashFixedOne = 65536.0;
constexpr int kSlashFractionBits = 16;
// A length from here on reads as the largest scale 16.16 percent can say.
constexpr int64_t kSlashLargestLength = 21474836;
constexpr double kSlashLargestScale = 32767.999267578125;
// Lengths this close count as unchanged.
constexpr int64_t kSlashScaleTolerance = 16;
constexpr double kSlashFloatTolerance = 1.0 / 4096.0;

// The four elements in 16.16 units of the form computed in: a float matrix
// computed in fixed form is rounded to the nearest unit first.
struct SlashElements {
    double a, b, c, d;
};

SlashElements slashElementsOf(const MATRIX& matrix, bool fixedForm) {
    if (!matrix.isFloat)
        return {double(matrix.a.fixed), double(matrix.b.fixed), double(matrix.c.fixed),
                double(matrix.d.fixed)};
    const auto unit = [&](float value) {
        return fixedForm ? std::nearbyint(double(value) * kSlashFixedOne) : double(value) * kSlashFixedOne;
    };
    return {unit(matrix.a.real), unit(matrix.b.real), unit(matrix.c.real), unit(matrix.d.real)};
}

int64_t slashLengthOf(double x, double y) {
    const double length = std::trunc(std::sqrt(x * x + y * y));
    return std::isfinite(length) ? int64_t(std::min(length, 9.0e18)) : 0;
}

int32_t slashAngleOf(double y, double x) {
    return fixedAtan2(truncateToInt32(y), truncateToInt32(x), kSlashFractionBits, kSlashFractionBits);
}

// The 16.16 product, rounded.
int64_t slashTimes(int64_t length, int32_t fraction) {
    return (length * fraction + 0x8000) >> kSlashFractionBits;
}

// Elements in 16.16 units into the matrix, in the form computed in.
void slashStore(MATRIX& matrix, bool fixedForm, double a, double b, double c, double d) {
    matrix.isFloat = fixedForm ? 0 : 1;
    if (fixedForm) {
        matrix.a.fixed = truncateToInt32(a);
        matrix.b.fixed = truncateToInt32(b);
        matrix.c.fixed = truncateToInt32(c);
        matrix.d.fixed = truncateToInt32(d);
        return;
    }
    matrix.a.real = float(a / kSlashFixedOne);
    matrix.b.real = float(b / kSlashFixedOne);
    matrix.c.real = float(c / kSlashFixedOne);
    matrix.d.real = float(d / kSlashFixedOne);
}

}  // namespace

double slashSyntaxScale(const MATRIX& matrix, bool fixedForm, bool yAxis) {
    const SlashElements e = slashElementsOf(matrix, fixedForm);
    const int64_t length = yAxis ? slashLengthOf(e.c, e.d) : slashLengthOf(e.a, e.b);
    return length >= kSlashLargestLength ? kSlashLargestScale : double(length) * 100.0 / kSlashFixedOne;
}

double slashSyntaxRotation(const MATRIX& matrix, bool fixedForm) {
    const SlashElements e = slashElementsOf(matrix, fixedForm);
    return slashAngleOf(e.b, e.a) / kSlashFixedOne;
}

bool setSlashSyntaxScale(MATRIX& matrix, bool fixedForm, bool yAxis, double percent) {
    const SlashElements e = slashElementsOf(matrix, fixedForm);
    const int64_t wanted = truncateToInt32(percent / 100.0 * kSlashFixedOne);
    const int64_t length = yAxis ? slashLengthOf(e.c, e.d) : slashLengthOf(e.a, e.b);
    if (std::llabs(wanted - length) <= kSlashScaleTolerance)
        return false;
    const int32_t angle = yAxis ? slashAngleOf(-e.c, e.d) : slashAngleOf(e.b, e.a);
    const int32_t cosine = fixedCos(angle, kSlashFractionBits, kSlashFractionBits);
    const int32_t sine = fixedSin(angle, kSlashFractionBits, kSlashFractionBits);
    if (yAxis)
        slashStore(matrix, fixedForm, e.a, e.b, double(-slashTimes(wanted, sine)),
                   double(slashTimes(wanted, cosine)));
    else
        slashStore(matrix, fixedForm, double(slashTimes(wanted, cosine)), double(slashTimes(wanted, sine)),
                   e.c, e.d);
    return true;
}

bool setSlashSyntaxRotation(MATRIX& matrix, bool fixedForm, double degrees) {
    if (!std::isfinite(degrees))
        return false;
    const SlashElements e = slashElementsOf(matrix, fixedForm);
    const int64_t xLength = slashLengthOf(e.a, e.b);
    const int64_t yLength = slashLengthOf(e.c, e.d);
    const int32_t xAngle = slashAngleOf(e.b, e.a);
    const int32_t yAngle = slashAngleOf(-e.c, e.d);
    const int32_t turned = truncateToInt32(std::fmod(degrees, 360.0) * kSlashFixedOne);
    const int32_t skewed = turned + yAngle - xAngle;
    const int64_t a = slashTimes(xLength, fixedCos(turned, kSlashFractionBits, kSlashFractionBits));
    const int64_t b = slashTimes(xLength, fixedSin(turned, kSlashFractionBits, kSlashFractionBits));
    const int64_t c = -slashTimes(yLength, fixedSin(skewed, kSlashFractionBits, kSlashFractionBits));
    const int64_t d = slashTimes(yLength, fixedCos(skewed, kSlashFractionBits, kSlashFractionBits));
    const double tolerance = fixedForm ? 0.5 : kSlashFloatTolerance * kSlashFixedOne;
    if (std::fabs(double(a) - e.a) < tolerance && std::fabs(double(b) - e.b) < tolerance &&
        std::fabs(double(c) - e.c) < tolerance && std::fabs(double(d) - e.d) < tolerance)
        return false;
    slashStore(matrix, fixedForm, double(a), double(b), double(c), double(d));
    return true;
}
