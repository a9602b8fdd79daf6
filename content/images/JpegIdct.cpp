#include "content/images/JpegIdct.h"

#include <algorithm>

namespace {

// Four 32-bit lanes; the compiler maps them onto the processor's vectors.
// The sums and products wrap (unsigned lanes), as vector lanes do, so that
// corrupt coefficients give defined (if meaningless) samples in both forms;
// shifts and comparisons read the lanes as signed.
using Lanes = uint32_t __attribute__((vector_size(16)));
using SignedLanes = int32_t __attribute__((vector_size(16)));

inline uint32_t shiftRight(uint32_t value, int bits) {
    return uint32_t(int32_t(value) >> bits);
}
inline Lanes shiftRight(Lanes value, int bits) {
    return Lanes(SignedLanes(value) >> bits);
}
inline uint32_t clampLanes(uint32_t value, int32_t low, int32_t high) {
    return uint32_t(std::clamp(int32_t(value), low, high));
}
inline Lanes clampLanes(Lanes value, int32_t low, int32_t high) {
    const SignedLanes lows = SignedLanes{} + low;
    const SignedLanes highs = SignedLanes{} + high;
    SignedLanes v = SignedLanes(value);
    const SignedLanes below = v < lows;
    v = (lows & below) | (v & ~below);
    const SignedLanes above = v > highs;
    return Lanes((highs & above) | (v & ~above));
}
template <class L>
inline L roundShift(L value, int bits) {
    return shiftRight(value + (1u << (bits - 1)), bits);
}

// The 13-bit constants of the accurate algorithm (value x 8192).
constexpr uint32_t k0_298631336 = 2446;
constexpr uint32_t k0_390180644 = 3196;
constexpr uint32_t k0_541196100 = 4433;
constexpr uint32_t k0_765366865 = 6270;
constexpr uint32_t k0_899976223 = 7373;
constexpr uint32_t k1_175875602 = 9633;
constexpr uint32_t k1_501321110 = 12299;
constexpr uint32_t k1_847759065 = 15137;
constexpr uint32_t k1_961570560 = 16069;
constexpr uint32_t k2_053119869 = 16819;
constexpr uint32_t k2_562915447 = 20995;
constexpr uint32_t k3_072711026 = 25172;
constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

// One-dimensional 8-point transform of the inputs in[0..7] (each lane one
// column or row), unscaled: the outputs carry kConstBits more bits.
template <class L>
inline void transform8(const L in[8], L out[8]) {
    // Even part.
    const L z2 = in[2];
    const L z3 = in[6];
    L z1 = (z2 + z3) * k0_541196100;
    const L tmp2 = z1 + z3 * (0u - k1_847759065);
    const L tmp3 = z1 + z2 * k0_765366865;
    const L tmp0 = (in[0] + in[4]) << kConstBits;
    const L tmp1 = (in[0] - in[4]) << kConstBits;
    const L tmp10 = tmp0 + tmp3;
    const L tmp13 = tmp0 - tmp3;
    const L tmp11 = tmp1 + tmp2;
    const L tmp12 = tmp1 - tmp2;
    // Odd part.
    L o0 = in[7];
    L o1 = in[5];
    L o2 = in[3];
    L o3 = in[1];
    z1 = o0 + o3;
    L zz2 = o1 + o2;
    L zz3 = o0 + o2;
    L z4 = o1 + o3;
    const L z5 = (zz3 + z4) * k1_175875602;
    o0 = o0 * k0_298631336;
    o1 = o1 * k2_053119869;
    o2 = o2 * k3_072711026;
    o3 = o3 * k1_501321110;
    z1 = z1 * (0u - k0_899976223);
    zz2 = zz2 * (0u - k2_562915447);
    zz3 = zz3 * (0u - k1_961570560) + z5;
    z4 = z4 * (0u - k0_390180644) + z5;
    o0 += z1 + zz3;
    o1 += zz2 + z4;
    o2 += zz2 + zz3;
    o3 += z1 + z4;
    out[0] = tmp10 + o3;
    out[7] = tmp10 - o3;
    out[1] = tmp11 + o2;
    out[6] = tmp11 - o2;
    out[2] = tmp12 + o1;
    out[5] = tmp12 - o1;
    out[3] = tmp13 + o0;
    out[4] = tmp13 - o0;
}

// Both passes over W lanes at a time (W = 4 with vectors, 1 without).
template <class L, int W>
void idctIslow(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    uint32_t workspace[64];
    // Pass 1: columns, dequantised, rounded off to 16 bits.
    for (int c = 0; c < 8; c += W) {
        L in[8];
        for (int k = 0; k < 8; k++) {
            for (int lane = 0; lane < W; lane++) {
                const int i = k * 8 + c + lane;
                reinterpret_cast<uint32_t*>(&in[k])[lane] = uint32_t(int32_t(coefficients[i]) * multipliers[i]);
            }
        }
        L out[8];
        transform8(in, out);
        for (int k = 0; k < 8; k++) {
            const L value = clampLanes(roundShift(out[k], kConstBits - kPass1Bits), -32768, 32767);
            for (int lane = 0; lane < W; lane++)
                workspace[k * 8 + c + lane] = reinterpret_cast<const uint32_t*>(&value)[lane];
        }
    }
    // Pass 2: rows, into samples centred on 128.
    for (int r = 0; r < 8; r += W) {
        L in[8];
        for (int k = 0; k < 8; k++) {
            for (int lane = 0; lane < W; lane++)
                reinterpret_cast<uint32_t*>(&in[k])[lane] = workspace[(r + lane) * 8 + k];
        }
        L out[8];
        transform8(in, out);
        for (int k = 0; k < 8; k++) {
            L value = clampLanes(roundShift(out[k], 16), -32768, 32767);
            value = clampLanes(roundShift(value + 512u, 2), 0, 255);
            for (int lane = 0; lane < W; lane++)
                rows[r + lane][column + size_t(k)] = uint8_t(reinterpret_cast<const uint32_t*>(&value)[lane]);
        }
    }
}

}  // namespace

void idctIslowVector(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    idctIslow<Lanes, 4>(coefficients, multipliers, rows, column);
}

void idctIslowScalar(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    idctIslow<uint32_t, 1>(coefficients, multipliers, rows, column);
}

void idctIslowSlot(j_decompress_ptr, jpeg_component_info* component, JCOEFPTR block, JSAMPARRAY output,
                   JDIMENSION column) {
    idctIslowVector(block, static_cast<const int16_t*>(component->dct_table), output, column);
}
