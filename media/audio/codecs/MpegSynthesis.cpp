#include "media/audio/codecs/MpegSynthesis.h"

#include "media/audio/codecs/MpegExactSums.h"
#include "media/audio/codecs/MpegFilterPath.h"
#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegFixedPoint.h"
#include "media/audio/codecs/MpegSynthesisWindow.h"

namespace {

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

void dct32(const TransposedDct& dct, const int32_t* s, int32_t* y) {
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

const TransposedDct& transposedDct() {
    static const TransposedDct t = makeTransposedDct();
    return t;
}

MpegSignedWindow makeSignedWindow() {
    MpegSignedWindow w{};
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
            w.coefficient[m][j] = sign * mpegtables::kSynthesisWindow[32 * m + j];
        }
    }
    return w;
}

// The portable synthesis: vectors of doubles the compiler maps to the
// baseline's registers.
void synthesizePortable(MpegSynthesisState& state, const int32_t (*subbands)[1152], int32_t channels,
                        int32_t slots, int32_t* left, int32_t* right) {
    constexpr int32_t kRing = MpegSynthesisState::kSlots;
    constexpr int kGroups = 32 / kLanes;
    const MpegSignedWindow& window = mpegSignedWindow();
    const TransposedDct& dct = transposedDct();
    for (int32_t ch = 0; ch < channels; ++ch) {
        int32_t* out = ch == 0 ? left : right;
        for (int32_t t = 0; t < slots; ++t) {
            const int32_t ring = (state.slotIndex + t) % kRing;
            int32_t y[32];
            dct32(dct, &subbands[ch][t * 32], y);
            for (int parity = 0; parity < 2; ++parity) {
                int32_t* ordered = state.history[ch][ring][parity];
                for (int j = 0; j < 32; ++j)
                    ordered[j] = y[window.index[parity][j]];
            }
            DoubleGroup sums[kGroups] = {};
#pragma GCC unroll 16
            for (int m = 0; m < 16; ++m) {
                const int32_t* values = state.history[ch][(ring + kRing - m) % kRing][m & 1];
                mpegsums::accumulateProducts<kGroups>(sums, values, window.coefficient[m]);
            }
            // 16 fraction bits of signal times 16 of window: back to 28.
            for (int i = 0; i < 32; ++i)
                out[t * 32 + i] =
                    mpegfixed::saturate((static_cast<int64_t>(sums[i / kLanes][i % kLanes]) + 8) >> 4);
        }
    }
    state.slotIndex = (state.slotIndex + slots) % kRing;
}

}  // namespace

const MpegSignedWindow& mpegSignedWindow() {
    static const MpegSignedWindow w = makeSignedWindow();
    return w;
}

void mpegSynthesize(MpegSynthesisState& state, const int32_t (*subbands)[1152], int32_t channels,
                    int32_t slots, int32_t* left, int32_t* right) {
#if MPEG_WIDE_FILTERS
    if (mpegfilters::wideActive()) {
        mpegSynthesizeWide(state, subbands, channels, slots, left, right);
        return;
    }
#endif
    synthesizePortable(state, subbands, channels, slots, left, right);
}
