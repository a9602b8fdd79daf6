// Constant coefficients of the MPEG audio decoder's filters and gains.
#pragma once

#include <cstdint>

namespace mpegtables {

// The standard's synthesis window D[i] in units of 2^-16 (its values are
// all multiples of that).
extern const int32_t kSynthesisWindow[512];
// Halves of the synthesis DCT (12 fraction bits).
extern const int16_t kDctEven[16][16];
extern const int16_t kDctOdd[16][16];
// Long-block IMDCT rows (12 fraction bits) for outputs 0..8 and 18..26, and
// the long windows of block types 0, 1 and 3 (index 0, 1, 2).
extern const int16_t kImdctLong[18][18];
extern const int16_t kImdctWindow[3][36];
// Short-block IMDCT with its window folded in (12 fraction bits).
extern const int16_t kImdctShort[12][6];
// Alias-reduction butterflies (12 fraction bits).
extern const int16_t kAliasCs[8];
extern const int16_t kAliasCa[8];
// Intensity-stereo gains (28 fraction bits).
extern const int32_t kIntensityLeft[7];
extern const int32_t kIntensityRight[7];
extern const int32_t kIntensityLsf[2][32];
// 2^(r / 4), r = -3..3 (index r + 3), 28 fraction bits.
extern const int32_t kQuarterPowers[7];
// Layer I and II scale factors (28 fraction bits).
extern const int32_t kScaleFactors[63];

}  // namespace mpegtables
