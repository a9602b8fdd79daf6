#include "render/shader/ShaderArithmetic.h"

#include <climits>
#include <cmath>

#include "render/shader/ShaderProgram.h"
#include "vm/numbers/MathPow.h"

namespace {

// Nearest integer, ties to even; saturated, NaN as 0.
int32_t floatToIntSaturated(float value) {
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value < -2147483648.0f)
        return INT32_MIN;
    return int32_t(std::nearbyint(value));
}

// Integer division that cannot trap: by 0 it gives 0, and the one quotient
// that overflows (-2^31 / -1) wraps to -2^31.
int32_t divideIntegers(int32_t lhs, int32_t rhs) {
    if (rhs == 0)
        return 0;
    if (lhs == INT32_MIN && rhs == -1)
        return INT32_MIN;
    return lhs / rhs;
}

int32_t wrap(int64_t value) {
    return int32_t(uint32_t(uint64_t(value)));
}

// The operation picked once, then run over the lanes: one dispatch per
// instruction, not per lane.
template <class Op>
void floatLanes(ShaderLanes& dst, const ShaderLanes& lhs, const ShaderLanes& rhs, ShaderLaneRange lanes, Op op) {
    for (int lane = lanes.start; lane < lanes.end; lane++)
        dst.setF(lane, op(lhs.f(lane), rhs.f(lane)));
}

template <class Op>
void compareLanes(ShaderLanes& dst, const ShaderLanes& lhs, const ShaderLanes& rhs, ShaderLaneRange lanes, Op op) {
    for (int lane = lanes.start; lane < lanes.end; lane++)
        dst.setI(lane, op(lhs.f(lane), rhs.f(lane)) ? 1 : 0);
}

template <class Op>
void integerLanes(ShaderLanes& dst, const ShaderLanes& lhs, const ShaderLanes& rhs, ShaderLaneRange lanes, Op op) {
    for (int lane = lanes.start; lane < lanes.end; lane++)
        dst.setI(lane, op(lhs.i(lane), rhs.i(lane)));
}

}  // namespace

bool isShaderArithmetic(uint8_t op) {
    return op <= kShaderFtoi || (op >= kShaderIadd && op <= kShaderClrz);
}

bool shaderArithmeticReadsLhs(uint8_t op) {
    return isShaderArithmetic(op) && op != kShaderMov && !(op >= kShaderAbs && op <= kShaderFract) &&
           op != kShaderFtoi && op != kShaderNot && op != kShaderItof && op != kShaderClrz;
}

bool runShaderArithmetic(uint8_t op, ShaderLanes& dst, const ShaderLanes& lhs, const ShaderLanes& rhs,
                         ShaderLaneRange lanes) {
    using F = float;
    using I = int32_t;
    switch (op) {
        case kShaderMov:
            for (int lane = lanes.start; lane < lanes.end; lane++)
                dst.word[lane] = rhs.word[lane];
            return true;
        case kShaderAdd: floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l + r; }); return true;
        case kShaderSub: floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l - r; }); return true;
        case kShaderMul: floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l * r; }); return true;
        case kShaderDiv: floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l / r; }); return true;
        case kShaderMin: floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l < r ? l : r; }); return true;
        case kShaderMax: floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l > r ? l : r; }); return true;
        case kShaderMod:
            floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l - r * std::floor(l / r); });
            return true;
        case kShaderPow:
            floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return F(Nerith::mathPow(double(l), double(r))); });
            return true;
        case kShaderStep: floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return r > l ? 0.0f : 1.0f; }); return true;
        case kShaderAtan2:
            floatLanes(dst, lhs, rhs, lanes, [](F l, F r) { return F(std::atan2(double(l), double(r))); });
            return true;
        case kShaderAbs: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return std::fabs(r); }); return true;
        case kShaderRcp: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return 1.0f / r; }); return true;
        case kShaderSin: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return F(std::sin(double(r))); }); return true;
        case kShaderCos: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return F(std::cos(double(r))); }); return true;
        case kShaderTan: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return F(std::tan(double(r))); }); return true;
        case kShaderAsin:
            floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return F(std::asin(double(r))); });
            return true;
        case kShaderAcos:
            floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return F(std::acos(double(r))); });
            return true;
        case kShaderAtan:
            floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return F(std::atan(double(r))); });
            return true;
        case kShaderSign:
            floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return r < 0.0f ? -1.0f : (r > 0.0f ? 1.0f : 0.0f); });
            return true;
        case kShaderSqrt: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return std::sqrt(r); }); return true;
        case kShaderRsqrt: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return 1.0f / std::sqrt(r); }); return true;
        case kShaderExp: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return F(std::exp(double(r))); }); return true;
        case kShaderExp2:
            floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return F(Nerith::mathPow(2.0, double(r))); });
            return true;
        case kShaderLog: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return F(std::log(double(r))); }); return true;
        case kShaderLog2: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return std::log(r) / 0.6931472f; }); return true;
        case kShaderFloor: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return std::floor(r); }); return true;
        case kShaderCeil: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return std::ceil(r); }); return true;
        case kShaderFract: floatLanes(dst, rhs, rhs, lanes, [](F, F r) { return r - std::floor(r); }); return true;
        case kShaderFeq: compareLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l == r; }); return true;
        case kShaderFne: compareLanes(dst, lhs, rhs, lanes, [](F l, F r) { return !(l == r); }); return true;
        case kShaderFlt: compareLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l < r; }); return true;
        case kShaderFle: compareLanes(dst, lhs, rhs, lanes, [](F l, F r) { return l <= r; }); return true;
        case kShaderFtoi:
            for (int lane = lanes.start; lane < lanes.end; lane++)
                dst.setI(lane, floatToIntSaturated(rhs.f(lane)));
            return true;
        case kShaderIadd: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return wrap(int64_t(l) + r); }); return true;
        case kShaderIsub: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return wrap(int64_t(l) - r); }); return true;
        case kShaderImul: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return wrap(int64_t(l) * r); }); return true;
        case kShaderIdiv: integerLanes(dst, lhs, rhs, lanes, divideIntegers); return true;
        case kShaderNot: integerLanes(dst, rhs, rhs, lanes, [](I, I r) { return ~r; }); return true;
        case kShaderOr: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return l | r; }); return true;
        case kShaderAnd: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return l & r; }); return true;
        case kShaderXor: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return l ^ r; }); return true;
        case kShaderIeq: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return I(l == r); }); return true;
        case kShaderIne: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return I(l != r); }); return true;
        case kShaderIlt: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return I(l < r); }); return true;
        case kShaderIle: integerLanes(dst, lhs, rhs, lanes, [](I l, I r) { return I(l <= r); }); return true;
        case kShaderItof:
            for (int lane = lanes.start; lane < lanes.end; lane++)
                dst.setF(lane, float(rhs.i(lane)));
            return true;
        case kShaderClrz:
            for (int lane = lanes.start; lane < lanes.end; lane++)
                if (rhs.word[lane] == 0)
                    dst.word[lane] = 0;
            return true;
        default:
            return false;
    }
}
