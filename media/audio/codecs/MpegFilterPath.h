// Which implementation of the MPEG audio filters runs. The wide filters
// (AVX2 with fused multiply-add) are chosen at run time where the processor
// has them; the portable ones run everywhere else. Both compute the same
// exact integer sums, so they give the same bits; tests run both.
#pragma once

namespace mpegfilters {

// The processor runs the wide filters.
bool wideAvailable();
// The wide filters run: available and not turned off.
bool wideActive();
// Tests turn the wide filters off to run the portable ones (and on again).
void allowWide(bool allowed);

}  // namespace mpegfilters

#if defined(__x86_64__) && defined(__GNUC__)
#define MPEG_WIDE_FILTERS 1
#define MPEG_WIDE_TARGET __attribute__((target("avx2,fma")))
#else
#define MPEG_WIDE_FILTERS 0
#endif
