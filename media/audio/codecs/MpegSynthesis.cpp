#include "media/audio/codecs/MpegSynthesis.h"

#include "media/audio/codecs/MpegExactSums.h"
#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegFixedPoint.h"

namespace {

// The standard's synthesis window D[i] in units of 2^-16 (its values are all
// multiples of that).
constexpr int32_t kWindow[512] = {
    0,      -1,     -1,     -1,     -1,     -1,     -1,     -2,     -2,     -2,     -2,     -3,     -3,
    -4,     -4,     -5,     -5,     -6,     -7,     -7,     -8,     -9,     -10,    -11,    -13,    -14,
    -16,    -17,    -19,    -21,    -24,    -26,    -29,    -31,    -35,    -38,    -41,    -45,    -49,
    -53,    -58,    -63,    -68,    -73,    -79,    -85,    -91,    -97,    -104,   -111,   -117,   -125,
    -132,   -139,   -147,   -154,   -161,   -169,   -176,   -183,   -190,   -196,   -202,   -208,   213,
    218,    222,    225,    227,    228,    228,    227,    224,    221,    215,    208,    200,    189,
    177,    163,    146,    127,    106,    83,     57,     29,     -2,     -36,    -72,    -111,   -153,
    -197,   -244,   -294,   -347,   -401,   -459,   -519,   -581,   -645,   -711,   -779,   -848,   -919,
    -991,   -1064,  -1137,  -1210,  -1283,  -1356,  -1428,  -1498,  -1567,  -1634,  -1698,  -1759,  -1817,
    -1870,  -1919,  -1962,  -2001,  -2032,  -2057,  -2075,  -2085,  -2087,  -2080,  -2063,  2037,   2000,
    1952,   1893,   1822,   1739,   1644,   1535,   1414,   1280,   1131,   970,    794,    605,    402,
    185,    -45,    -288,   -545,   -814,   -1095,  -1388,  -1692,  -2006,  -2330,  -2663,  -3004,  -3351,
    -3705,  -4063,  -4425,  -4788,  -5153,  -5517,  -5879,  -6237,  -6589,  -6935,  -7271,  -7597,  -7910,
    -8209,  -8491,  -8755,  -8998,  -9219,  -9416,  -9585,  -9727,  -9838,  -9916,  -9959,  -9966,  -9935,
    -9863,  -9750,  -9592,  -9389,  -9139,  -8840,  -8492,  -8092,  -7640,  -7134,  6574,   5959,   5288,
    4561,   3776,   2935,   2037,   1082,   70,     -998,   -2122,  -3300,  -4533,  -5818,  -7154,  -8540,
    -9975,  -11455, -12980, -14548, -16155, -17799, -19478, -21189, -22929, -24694, -26482, -28289, -30112,
    -31947, -33791, -35640, -37489, -39336, -41176, -43006, -44821, -46617, -48390, -50137, -51853, -53534,
    -55178, -56778, -58333, -59838, -61289, -62684, -64019, -65290, -66494, -67629, -68692, -69679, -70590,
    -71420, -72169, -72835, -73415, -73908, -74313, -74630, -74856, -74992, 75038,  74992,  74856,  74630,
    74313,  73908,  73415,  72835,  72169,  71420,  70590,  69679,  68692,  67629,  66494,  65290,  64019,
    62684,  61289,  59838,  58333,  56778,  55178,  53534,  51853,  50137,  48390,  46617,  44821,  43006,
    41176,  39336,  37489,  35640,  33791,  31947,  30112,  28289,  26482,  24694,  22929,  21189,  19478,
    17799,  16155,  14548,  12980,  11455,  9975,   8540,   7154,   5818,   4533,   3300,   2122,   998,
    -70,    -1082,  -2037,  -2935,  -3776,  -4561,  -5288,  -5959,  6574,   7134,   7640,   8092,   8492,
    8840,   9139,   9389,   9592,   9750,   9863,   9935,   9966,   9959,   9916,   9838,   9727,   9585,
    9416,   9219,   8998,   8755,   8491,   8209,   7910,   7597,   7271,   6935,   6589,   6237,   5879,
    5517,   5153,   4788,   4425,   4063,   3705,   3351,   3004,   2663,   2330,   2006,   1692,   1388,
    1095,   814,    545,    288,    45,     -185,   -402,   -605,   -794,   -970,   -1131,  -1280,  -1414,
    -1535,  -1644,  -1739,  -1822,  -1893,  -1952,  -2000,  2037,   2063,   2080,   2087,   2085,   2075,
    2057,   2032,   2001,   1962,   1919,   1870,   1817,   1759,   1698,   1634,   1567,   1498,   1428,
    1356,   1283,   1210,   1137,   1064,   991,    919,    848,    779,    711,    645,    581,    519,
    459,    401,    347,    294,    244,    197,    153,    111,    72,     36,     2,      -29,    -57,
    -83,    -106,   -127,   -146,   -163,   -177,   -189,   -200,   -208,   -215,   -221,   -224,   -227,
    -228,   -228,   -227,   -225,   -222,   -218,   213,    208,    202,    196,    190,    183,    176,
    169,    161,    154,    147,    139,    132,    125,    117,    111,    104,    97,     91,     85,
    79,     73,     68,     63,     58,     53,     49,     45,     41,     38,     35,     31,     29,
    26,     24,     21,     19,     17,     16,     14,     13,     11,     10,     9,      8,      7,
    7,      6,      5,      5,      4,      4,      3,      3,      2,      2,      2,      2,      1,
    1,      1,      1,      1,      1,
};

using mpegsums::DoubleGroup;
using mpegsums::kLanes;

// The DCT folded into a 16-point DCT-II of sums (even outputs) and a
// 16-point DCT-IV of differences (odd outputs):
// y[j] = sum over k of s[k] cos(j pi (2k + 1) / 64), j = 0..31.
// Its tables are transposed, so that the sums run over contiguous outputs.
struct TransposedDct {
    double even[16][16];  // [k][m]
    double odd[16][16];
};

TransposedDct makeTransposedDct() {
    TransposedDct t{};
    for (int k = 0; k < 16; ++k) {
        for (int m = 0; m < 16; ++m) {
            t.even[k][m] = mpegtables::kDctEven[m][k];
            t.odd[k][m] = mpegtables::kDctOdd[m][k];
        }
    }
    return t;
}

MPEG_FILTER_CLONES void dct32(const TransposedDct& dct, const int32_t* s, int32_t* y) {
    constexpr int kGroups = 16 / kLanes;
    DoubleGroup even[kGroups] = {}, odd[kGroups] = {};
#pragma GCC unroll 16
    for (int k = 0; k < 16; ++k) {
        const int32_t a = mpegfixed::roundSignal(s[k]);
        const int32_t b = mpegfixed::roundSignal(s[31 - k]);
        mpegsums::accumulateScaled<kGroups>(even, a + b, dct.even[k]);
        mpegsums::accumulateScaled<kGroups>(odd, a - b, dct.odd[k]);
    }
    for (int i = 0; i < 16; ++i) {
        // Kept rounded to 16 fraction bits, the form the window multiplies.
        y[2 * i] = mpegfixed::roundSignal(mpegsums::saturatedOutput(even, i));
        y[2 * i + 1] = mpegfixed::roundSignal(mpegsums::saturatedOutput(odd, i));
    }
}

// The 64 matrixed values of a slot follow from its 32 DCT outputs y by
// symmetry: V[j] = y[16 + j] (j < 16), 0 (j = 16), -y[48 - j] (j > 16);
// V[32 + j] = -y[16 - j] (j < 16), -y[j - 16] (j >= 16). The window reads
// V[j] from slots of even age and V[32 + j] from slots of odd age, so each
// window coefficient is stored with its sign and each slot's y in both
// orders.
struct SignedWindow {
    double coefficient[16][32];  // [age][j]
    uint8_t index[2][32];        // [age parity][j]: the y that V reads
    TransposedDct dct;
};

SignedWindow makeSignedWindow() {
    SignedWindow w{};
    for (int j = 0; j < 32; ++j) {
        w.index[0][j] = static_cast<uint8_t>(j < 16 ? 16 + j : j == 16 ? 0 : 48 - j);
        w.index[1][j] = static_cast<uint8_t>(j < 16 ? 16 - j : j - 16);
    }
    for (int m = 0; m < 16; ++m) {
        for (int j = 0; j < 32; ++j) {
            int32_t sign;
            if (m & 1) {
                sign = -1;
            } else {
                sign = j < 16 ? 1 : j == 16 ? 0 : -1;
            }
            w.coefficient[m][j] = sign * kWindow[32 * m + j];
        }
    }
    w.dct = makeTransposedDct();
    return w;
}

const SignedWindow& signedWindow() {
    static const SignedWindow w = makeSignedWindow();
    return w;
}

}  // namespace

MPEG_FILTER_CLONES void mpegSynthesize(MpegSynthesisState& state, const int32_t (*subbands)[1152],
                                       int32_t channels, int32_t slots, int32_t* left, int32_t* right) {
    constexpr int32_t kRing = MpegSynthesisState::kSlots;
    constexpr int kGroups = 32 / kLanes;
    const SignedWindow& window = signedWindow();
    for (int32_t ch = 0; ch < channels; ++ch) {
        int32_t* out = ch == 0 ? left : right;
        for (int32_t t = 0; t < slots; ++t) {
            const int32_t ring = (state.slotIndex + t) % kRing;
            int32_t y[32];
            dct32(window.dct, &subbands[ch][t * 32], y);
            // The slot goes into both copies of the ring, so that the 16
            // newest slots always lie in one run: the window reads age m at
            // a fixed distance from the newest.
            for (int parity = 0; parity < 2; ++parity) {
                double* ordered = state.history[ch][ring][parity];
                double* copy = state.history[ch][ring + kRing][parity];
                for (int j = 0; j < 32; ++j)
                    ordered[j] = copy[j] = y[window.index[parity][j]];
            }
            const double(*newest)[2][32] = &state.history[ch][ring + kRing];
            DoubleGroup sums[kGroups] = {};
#pragma GCC unroll 16
            for (int m = 0; m < 16; ++m)
                mpegsums::accumulateProducts<kGroups>(sums, newest[-m][m & 1], window.coefficient[m]);
            // 16 fraction bits of signal times 16 of window: back to 28.
            for (int i = 0; i < 32; ++i)
                out[t * 32 + i] =
                    mpegfixed::saturate((static_cast<int64_t>(sums[i / kLanes][i % kLanes]) + 8) >> 4);
        }
    }
    state.slotIndex = (state.slotIndex + slots) % kRing;
}
