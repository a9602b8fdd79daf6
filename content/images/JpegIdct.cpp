#include "content/images/JpegIdct.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Four or eight 32-bit lanes; the compiler maps them onto the processor's
// vectors. The sums and products wrap (unsigned lanes), as vector lanes do,
// so that corrupt coefficients give defined (if meaningless) samples in
// every form; shifts and comparisons read the lanes as signed. Every step is
// forced inline so that the AVX2 entry points compile all of it for that
// instruction set.
using Lanes = uint32_t __attribute__((vector_size(16)));
using SignedLanes = int32_t __attribute__((vector_size(16)));
using WideLanes = uint32_t __attribute__((vector_size(32)));
using SignedWideLanes = int32_t __attribute__((vector_size(32)));

#define IDCT_INLINE [[gnu::always_inline]] inline

template <class L>
struct SignedOf;
template <>
struct SignedOf<Lanes> {
    using Type = SignedLanes;
};
template <>
struct SignedOf<WideLanes> {
    using Type = SignedWideLanes;
};

// The steps work in place: wide lanes never pass by value, whose calling
// convention would change with the instruction set. Shifts are plain: the
// rounding offset of each pass rides in on its DC term.
IDCT_INLINE void shiftDown(uint32_t& value, int bits) {
    value = uint32_t(int32_t(value) >> bits);
}
template <class L>
IDCT_INLINE void shiftDown(L& value, int bits) {
    using S = typename SignedOf<L>::Type;
    value = L(S(value) >> bits);
}
IDCT_INLINE void clampLanes(uint32_t& value, int32_t low, int32_t high) {
    value = uint32_t(std::clamp(int32_t(value), low, high));
}
template <class L>
IDCT_INLINE void clampLanes(L& value, int32_t low, int32_t high) {
    using S = typename SignedOf<L>::Type;
    const S lows = S{} + low;
    const S highs = S{} + high;
    S v = S(value);
    v = v < lows ? lows : v;
    value = L(v > highs ? highs : v);
}

// Samples 0..255 of W rows from vectors of W lanes, vector k holding sample
// k of every row.
template <class L>
IDCT_INLINE void storeSamples(L values[8], uint8_t* const* rows, size_t column) {
    constexpr int W = sizeof(L) / sizeof(uint32_t);
    for (int k = 0; k < 8; k++) {
        clampLanes(values[k], 0, 255);
        for (int lane = 0; lane < W; lane++)
            rows[lane][column + size_t(k)] = uint8_t(reinterpret_cast<const uint32_t*>(&values[k])[lane]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// The AVX2 form transposes through the saturating packs, which clamp to
// 0..255 on the way, and stores each row's eight samples at once.
__attribute__((target("avx2"))) inline void storeSamples(WideLanes values[8], uint8_t* const* rows, size_t column) {
    __m256i v[8];
    for (int k = 0; k < 8; k++)
        v[k] = __m256i(values[k]);
    // Per 128-bit half (rows 0-3, rows 4-7): samples 0-3, then 4-7, of the
    // four rows, sample-major.
    const __m256i low = _mm256_packus_epi16(_mm256_packs_epi32(v[0], v[1]), _mm256_packs_epi32(v[2], v[3]));
    const __m256i high = _mm256_packus_epi16(_mm256_packs_epi32(v[4], v[5]), _mm256_packs_epi32(v[6], v[7]));
    // Each 4 x 4 block of bytes row-major.
    const __m256i transpose =
        _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3,
                         7, 11, 15);
    const __m256i lowRows = _mm256_shuffle_epi8(low, transpose);
    const __m256i highRows = _mm256_shuffle_epi8(high, transpose);
    // Rows 0, 1 | 4, 5 and rows 2, 3 | 6, 7, eight samples each; each row is
    // stored as one unaligned 8-byte integer store (a double store would ask
    // for alignment the output rows do not have).
    const __m256i first = _mm256_unpacklo_epi32(lowRows, highRows);
    const __m256i second = _mm256_unpackhi_epi32(lowRows, highRows);
    const __m128i rows01 = _mm256_castsi256_si128(first);
    const __m128i rows45 = _mm256_extracti128_si256(first, 1);
    const __m128i rows23 = _mm256_castsi256_si128(second);
    const __m128i rows67 = _mm256_extracti128_si256(second, 1);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[0] + column), rows01);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[1] + column), _mm_unpackhi_epi64(rows01, rows01));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[2] + column), rows23);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[3] + column), _mm_unpackhi_epi64(rows23, rows23));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[4] + column), rows45);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[5] + column), _mm_unpackhi_epi64(rows45, rows45));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[6] + column), rows67);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(rows[7] + column), _mm_unpackhi_epi64(rows67, rows67));
}
#endif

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
// column or row), unscaled: the outputs carry kConstBits more bits, and
// `dcBias` (the rounding offset of the pass's descale), which every output
// takes once through the DC term.
template <class L>
IDCT_INLINE void transform8(const L in[8], L out[8], uint32_t dcBias) {
    // Even part.
    const L z2 = in[2];
    const L z3 = in[6];
    L z1 = (z2 + z3) * k0_541196100;
    const L tmp2 = z1 + z3 * (0u - k1_847759065);
    const L tmp3 = z1 + z2 * k0_765366865;
    const L dc = (in[0] << kConstBits) + dcBias;
    const L tmp0 = dc + (in[4] << kConstBits);
    const L tmp1 = dc - (in[4] << kConstBits);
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

// The rounding offsets of the two passes, as libjpeg adds them: pass 1
// descales by kConstBits - kPass1Bits into 16 bits, pass 2 by kConstBits +
// kPass1Bits + 3 into a sample centred on 0.
constexpr int kPass1Shift = kConstBits - kPass1Bits;
constexpr int kPass2Shift = kConstBits + kPass1Bits + 3;
constexpr uint32_t kPass1DcBias = 1u << (kPass1Shift - 1);
constexpr uint32_t kPass2DcBias = 1u << (kPass2Shift - 1);

// Both transforms' passes share their way in and out of the workspace of 8
// columns: pass 1 reads columns c..c+W-1 of the dequantised coefficients
// (input k in in[k]) and descales its `count` outputs to 16 bits into
// workspace rows; pass 2 reads rows r..r+W-1 back (value k in in[k]).
template <class L, int W>
IDCT_INLINE void loadColumns(const int16_t* coefficients, const int16_t* multipliers, int c, L in[8]) {
    for (int k = 0; k < 8; k++) {
        for (int lane = 0; lane < W; lane++) {
            const int i = k * 8 + c + lane;
            reinterpret_cast<uint32_t*>(&in[k])[lane] = uint32_t(int32_t(coefficients[i]) * multipliers[i]);
        }
    }
}

template <class L, int W>
IDCT_INLINE void storeColumns(const L* out, int count, int c, uint32_t* workspace) {
    for (int k = 0; k < count; k++) {
        L value = out[k];
        shiftDown(value, kPass1Shift);
        clampLanes(value, -32768, 32767);
        for (int lane = 0; lane < W; lane++)
            workspace[k * 8 + c + lane] = reinterpret_cast<const uint32_t*>(&value)[lane];
    }
}

template <class L, int W>
IDCT_INLINE void loadRows(const uint32_t* workspace, int r, L in[8]) {
    for (int k = 0; k < 8; k++) {
        for (int lane = 0; lane < W; lane++)
            reinterpret_cast<uint32_t*>(&in[k])[lane] = workspace[(r + lane) * 8 + k];
    }
}

// Both passes over W lanes at a time (W = 4 with vectors, 1 without).
template <class L, int W>
IDCT_INLINE void idctIslow(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    uint32_t workspace[64];
    // Pass 1: columns, dequantised, descaled to 16 bits.
    for (int c = 0; c < 8; c += W) {
        L in[8];
        loadColumns<L, W>(coefficients, multipliers, c, in);
        L out[8];
        transform8(in, out, kPass1DcBias);
        storeColumns<L, W>(out, 8, c, workspace);
    }
    // Pass 2: rows, descaled once into samples centred on 128.
    for (int r = 0; r < 8; r += W) {
        L in[8];
        loadRows<L, W>(workspace, r, in);
        L out[8];
        transform8(in, out, kPass2DcBias);
        for (int k = 0; k < 8; k++) {
            shiftDown(out[k], kPass2Shift);
            out[k] += 128u;
        }
        storeSamples(out, rows + r, column);
    }
}

// The constants of the 16-point transform (value x 8192); cK stands for
// sqrt(2) cos(K pi / 32).
constexpr uint32_t k16c4 = 10703;          // 1.306562965
constexpr uint32_t k16c14 = 2260;          // 0.275899379
constexpr uint32_t k16c2 = 11363;          // 1.387039845
constexpr uint32_t k16c2MinusC10 = 4926;   // 0.601344887
constexpr uint32_t k16c10MinusC14 = 4176;  // 0.509795579
constexpr uint32_t k16c3 = 11086;          // 1.353318001
constexpr uint32_t k16c5 = 10217;          // 1.247225013
constexpr uint32_t k16c7 = 8956;           // 1.093201867
constexpr uint32_t k16c9 = 7350;           // 0.897167586
constexpr uint32_t k16c11 = 5461;          // 0.666655658
constexpr uint32_t k16c13 = 3363;          // 0.410524528
constexpr uint32_t k16c1Sum = 18730;       // 2.286341144: c7 + c5 + c3 - c1
constexpr uint32_t k16c15Sum = 15038;      // 1.835730603: c9 + c11 + c13 - c15
constexpr uint32_t k16c15 = 1136;          // 0.138617169
constexpr uint32_t k16c3Sum = 589;         // 0.071888074: c9 + c11 - c3 - c15
constexpr uint32_t k16c5Sum = 9222;        // 1.125726048: c5 + c7 + c15 - c3
constexpr uint32_t k16c1 = 11529;          // 1.407403738
constexpr uint32_t k16c9Sum = 6278;        // 0.766367282: c1 + c11 - c9 - c13
constexpr uint32_t k16c7Sum = 16154;       // 1.971951411: c1 + c5 + c13 - c7
constexpr uint32_t k16c11Sum = 8728;       // 1.065388962: c3 + c11 + c15 - c7
constexpr uint32_t k16c13Sum = 25733;      // 3.141271809: c1 + c5 + c9 - c13

// One-dimensional 16-point transform of 8 inputs (each lane one column or
// row), unscaled; `dcBias` as for transform8.
template <class L>
IDCT_INLINE void transform16(const L in[8], L out[16], uint32_t dcBias) {
    // Even part.
    L tmp0 = (in[0] << kConstBits) + dcBias;
    L z1 = in[4];
    L tmp1 = z1 * k16c4;
    L tmp2 = z1 * k0_541196100;
    L tmp10 = tmp0 + tmp1;
    L tmp11 = tmp0 - tmp1;
    L tmp12 = tmp0 + tmp2;
    L tmp13 = tmp0 - tmp2;
    z1 = in[2];
    L z2 = in[6];
    L z3 = z1 - z2;
    L z4 = z3 * k16c14;
    z3 = z3 * k16c2;
    tmp0 = z3 + z2 * k2_562915447;
    tmp1 = z4 + z1 * k0_899976223;
    tmp2 = z3 - z1 * k16c2MinusC10;
    L tmp3 = z4 - z2 * k16c10MinusC14;
    const L tmp20 = tmp10 + tmp0;
    const L tmp27 = tmp10 - tmp0;
    const L tmp21 = tmp12 + tmp1;
    const L tmp26 = tmp12 - tmp1;
    const L tmp22 = tmp13 + tmp2;
    const L tmp25 = tmp13 - tmp2;
    const L tmp23 = tmp11 + tmp3;
    const L tmp24 = tmp11 - tmp3;
    // Odd part.
    z1 = in[1];
    z2 = in[3];
    z3 = in[5];
    z4 = in[7];
    tmp11 = z1 + z3;
    tmp1 = (z1 + z2) * k16c3;
    tmp2 = tmp11 * k16c5;
    tmp3 = (z1 + z4) * k16c7;
    tmp10 = (z1 - z4) * k16c9;
    tmp11 = tmp11 * k16c11;
    tmp12 = (z1 - z2) * k16c13;
    tmp0 = tmp1 + tmp2 + tmp3 - z1 * k16c1Sum;
    tmp13 = tmp10 + tmp11 + tmp12 - z1 * k16c15Sum;
    z1 = (z2 + z3) * k16c15;
    tmp1 += z1 + z2 * k16c3Sum;
    tmp2 += z1 - z3 * k16c5Sum;
    z1 = (z3 - z2) * k16c1;
    tmp11 += z1 - z3 * k16c9Sum;
    tmp12 += z1 + z2 * k16c7Sum;
    z2 += z4;
    z1 = z2 * (0u - k16c11);
    tmp1 += z1;
    tmp3 += z1 + z4 * k16c11Sum;
    z2 = z2 * (0u - k16c5);
    tmp10 += z2 + z4 * k16c13Sum;
    tmp12 += z2;
    z2 = (z3 + z4) * (0u - k16c3);
    tmp2 += z2;
    tmp3 += z2;
    z2 = (z4 - z3) * k16c13;
    tmp10 += z2;
    tmp11 += z2;
    out[0] = tmp20 + tmp0;
    out[15] = tmp20 - tmp0;
    out[1] = tmp21 + tmp1;
    out[14] = tmp21 - tmp1;
    out[2] = tmp22 + tmp2;
    out[13] = tmp22 - tmp2;
    out[3] = tmp23 + tmp3;
    out[12] = tmp23 - tmp3;
    out[4] = tmp24 + tmp10;
    out[11] = tmp24 - tmp10;
    out[5] = tmp25 + tmp11;
    out[10] = tmp25 - tmp11;
    out[6] = tmp26 + tmp12;
    out[9] = tmp26 - tmp12;
    out[7] = tmp27 + tmp13;
    out[8] = tmp27 - tmp13;
}

// Both passes of the 16x16 transform over W lanes at a time: 8 columns of
// 16 values, then 16 rows of 16 samples.
template <class L, int W>
IDCT_INLINE void idct16x16(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows,
                           size_t column) {
    uint32_t workspace[16 * 8];
    for (int c = 0; c < 8; c += W) {
        L in[8];
        loadColumns<L, W>(coefficients, multipliers, c, in);
        L out[16];
        transform16(in, out, kPass1DcBias);
        storeColumns<L, W>(out, 16, c, workspace);
    }
    for (int r = 0; r < 16; r += W) {
        L in[8];
        loadRows<L, W>(workspace, r, in);
        L out[16];
        transform16(in, out, kPass2DcBias);
        for (int k = 0; k < 16; k++) {
            L value = out[k];
            shiftDown(value, kPass2Shift);
            value += 128u;
            clampLanes(value, 0, 255);
            for (int lane = 0; lane < W; lane++)
                rows[r + lane][column + size_t(k)] = uint8_t(reinterpret_cast<const uint32_t*>(&value)[lane]);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#else
const bool kHasAvx2 = false;
#endif

}  // namespace

bool idctAvx2Available() {
    return kHasAvx2;
}

void idctIslowVector(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    idctIslow<Lanes, 4>(coefficients, multipliers, rows, column);
}

void idctIslowScalar(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    idctIslow<uint32_t, 1>(coefficients, multipliers, rows, column);
}

void idct16x16Vector(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    idct16x16<Lanes, 4>(coefficients, multipliers, rows, column);
}

void idct16x16Scalar(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    idct16x16<uint32_t, 1>(coefficients, multipliers, rows, column);
}

#if defined(__x86_64__) || defined(__i386__)
// Flattened: the AVX2 store is inlined through the transform's template,
// which carries no instruction set of its own.
__attribute__((target("avx2"), flatten)) void idctIslowAvx2(const int16_t* coefficients, const int16_t* multipliers,
                                                   uint8_t* const* rows, size_t column) {
    idctIslow<WideLanes, 8>(coefficients, multipliers, rows, column);
}

__attribute__((target("avx2"))) void idct16x16Avx2(const int16_t* coefficients, const int16_t* multipliers,
                                                   uint8_t* const* rows, size_t column) {
    idct16x16<WideLanes, 8>(coefficients, multipliers, rows, column);
}
#else
void idctIslowAvx2(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    idctIslowVector(coefficients, multipliers, rows, column);
}

void idct16x16Avx2(const int16_t* coefficients, const int16_t* multipliers, uint8_t* const* rows, size_t column) {
    idct16x16Vector(coefficients, multipliers, rows, column);
}
#endif

void idctIslowSlot(j_decompress_ptr, jpeg_component_info* component, JCOEFPTR block, JSAMPARRAY output,
                   JDIMENSION column) {
    const auto* multipliers = static_cast<const int16_t*>(component->dct_table);
    if (kHasAvx2)
        idctIslowAvx2(block, multipliers, output, column);
    else
        idctIslowVector(block, multipliers, output, column);
}

void idct16x16Slot(j_decompress_ptr, jpeg_component_info* component, JCOEFPTR block, JSAMPARRAY output,
                   JDIMENSION column) {
    const auto* multipliers = static_cast<const int16_t*>(component->dct_table);
    if (kHasAvx2)
        idct16x16Avx2(block, multipliers, output, column);
    else
        idct16x16Vector(block, multipliers, output, column);
}

#undef IDCT_INLINE
