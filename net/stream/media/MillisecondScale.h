// MillisecondScale: track time in units of a timescale rounded to
// milliseconds (halves away from zero), exactly as the division would give
// it. The index of a long movie converts two times per sample, so the
// division by the timescale becomes a multiplication by its reciprocal,
// worked out once per timescale.
#pragma once

#include <bit>
#include <cstdint>

class MillisecondScale {
public:
    MillisecondScale() : MillisecondScale(1) {}

    // A timescale of 0 (such a track takes no part) gives 0.
    explicit MillisecondScale(uint32_t timescale) : m_timescale(timescale), m_half(timescale / 2) {
        if (timescale == 0) {
            m_shift = 63;
            return;
        }
        if (std::has_single_bit(timescale)) {
            m_shift = std::countr_zero(timescale);
            return;
        }
        // The round-up reciprocal: q = (t + (n - t) / 2) >> (l - 1) with
        // t the high word of m * n is exact for every 64-bit n.
        const int l = 32 - std::countl_zero(timescale - 1);
        using Wide = unsigned __int128;
        m_magic = uint64_t((Wide(1) << 64) * ((uint64_t(1) << l) - timescale) / timescale + 1);
        m_shift = l - 1;
    }

    uint32_t timescale() const { return m_timescale; }

    // Inlined into the sample iterator's step, which converts two times
    // per sample; the rare wide case stays out of line.
    [[gnu::always_inline]] int64_t toMilliseconds(int64_t ticks) const {
        // 64-bit arithmetic where the product fits (every real file),
        // 128-bit beyond.
        constexpr int64_t kFits = (INT64_MAX - 0x80000000LL) / 1000;
        if (ticks >= 0 && ticks < kFits) [[likely]]
            return int64_t(divide(uint64_t(ticks) * 1000 + m_half));
        return wideToMilliseconds(ticks);
    }

    uint64_t divide(uint64_t n) const {
        if (m_magic == 0)
            return n >> m_shift;
        const uint64_t t = uint64_t((static_cast<unsigned __int128>(m_magic) * n) >> 64);
        return (t + ((n - t) >> 1)) >> m_shift;
    }

private:
    [[gnu::noinline]] int64_t wideToMilliseconds(int64_t ticks) const {
        constexpr int64_t kFits = (INT64_MAX - 0x80000000LL) / 1000;
        if (ticks < 0 && ticks > -kFits)
            return -int64_t(divide(uint64_t(-ticks) * 1000 + m_half));
        if (m_timescale == 0)
            return 0;
        const __int128 scaled = __int128(ticks) * 1000;
        return int64_t((scaled >= 0 ? scaled + m_half : scaled - m_half) / m_timescale);
    }

    uint32_t m_timescale;
    uint32_t m_half;
    uint64_t m_magic = 0;
    int m_shift = 0;
};
