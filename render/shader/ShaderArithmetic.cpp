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

bool floatUnary(uint8_t op, float r, float& out) {
    switch (op) {
        case kShaderAbs: out = std::fabs(r); return true;
        case kShaderRcp: out = 1.0f / r; return true;
        case kShaderSin: out = float(std::sin(double(r))); return true;
        case kShaderCos: out = float(std::cos(double(r))); return true;
        case kShaderTan: out = float(std::tan(double(r))); return true;
        case kShaderAsin: out = float(std::asin(double(r))); return true;
        case kShaderAcos: out = float(std::acos(double(r))); return true;
        case kShaderAtan: out = float(std::atan(double(r))); return true;
        case kShaderSign: out = r < 0.0f ? -1.0f : (r > 0.0f ? 1.0f : 0.0f); return true;
        case kShaderSqrt: out = std::sqrt(r); return true;
        case kShaderRsqrt: out = 1.0f / std::sqrt(r); return true;
        case kShaderExp: out = float(std::exp(double(r))); return true;
        case kShaderExp2: out = float(Nerith::mathPow(2.0, double(r))); return true;
        case kShaderLog: out = float(std::log(double(r))); return true;
        case kShaderLog2: out = std::log(r) / 0.6931472f; return true;
        case kShaderFloor: out = std::floor(r); return true;
        case kShaderCeil: out = std::ceil(r); return true;
        case kShaderFract: out = r - std::floor(r); return true;
        default: return false;
    }
}

bool floatBinary(uint8_t op, float l, float r, float& out) {
    switch (op) {
        case kShaderAdd: out = l + r; return true;
        case kShaderSub: out = l - r; return true;
        case kShaderMul: out = l * r; return true;
        case kShaderDiv: out = l / r; return true;
        case kShaderMin: out = l < r ? l : r; return true;
        case kShaderMax: out = l > r ? l : r; return true;
        case kShaderMod: out = l - r * std::floor(l / r); return true;
        case kShaderPow: out = float(Nerith::mathPow(double(l), double(r))); return true;
        case kShaderStep: out = r > l ? 0.0f : 1.0f; return true;
        case kShaderAtan2: out = float(std::atan2(double(l), double(r))); return true;
        default: return false;
    }
}

bool comparison(uint8_t op, const ShaderLanes& lhs, const ShaderLanes& rhs, int lane, int32_t& out) {
    const float lf = lhs.f(lane), rf = rhs.f(lane);
    const int32_t li = lhs.i(lane), ri = rhs.i(lane);
    switch (op) {
        case kShaderFeq: out = lf == rf; return true;
        case kShaderFne: out = !(lf == rf); return true;
        case kShaderFlt: out = lf < rf; return true;
        case kShaderFle: out = lf <= rf; return true;
        case kShaderIeq: out = li == ri; return true;
        case kShaderIne: out = li != ri; return true;
        case kShaderIlt: out = li < ri; return true;
        case kShaderIle: out = li <= ri; return true;
        default: return false;
    }
}

bool integerOp(uint8_t op, int32_t l, int32_t r, int32_t& out) {
    switch (op) {
        case kShaderIadd: out = wrap(int64_t(l) + r); return true;
        case kShaderIsub: out = wrap(int64_t(l) - r); return true;
        case kShaderImul: out = wrap(int64_t(l) * r); return true;
        case kShaderIdiv: out = divideIntegers(l, r); return true;
        case kShaderNot: out = ~r; return true;
        case kShaderOr: out = l | r; return true;
        case kShaderAnd: out = l & r; return true;
        case kShaderXor: out = l ^ r; return true;
        default: return false;
    }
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
    if (!isShaderArithmetic(op))
        return false;
    for (int lane = lanes.start; lane < lanes.end; lane++) {
        float f = 0.0f;
        int32_t i = 0;
        if (op == kShaderMov) {
            dst.word[lane] = rhs.word[lane];
        } else if (op == kShaderFtoi) {
            dst.setI(lane, floatToIntSaturated(rhs.f(lane)));
        } else if (op == kShaderItof) {
            dst.setF(lane, float(rhs.i(lane)));
        } else if (op == kShaderClrz) {
            if (rhs.word[lane] == 0)
                dst.word[lane] = 0;
        } else if (floatUnary(op, rhs.f(lane), f) || floatBinary(op, lhs.f(lane), rhs.f(lane), f)) {
            dst.setF(lane, f);
        } else if (comparison(op, lhs, rhs, lane, i) || integerOp(op, lhs.i(lane), rhs.i(lane), i)) {
            dst.setI(lane, i);
        }
    }
    return true;
}
