#include "render/software/kernels/GlyphCoverageWide.h"

#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))

#include "render/software/kernels/WideLanes.h"

namespace {

// One step of eight pixels `d` under eight coverage bytes: lanes of
// coverage 0 keep their pixel. False when a covered pixel is not `over` or
// its mix is not known.
WIDE_TARGET inline bool stepOverMixes(uint64_t eight, __m256i d, __m256i overs, const uint32_t* mixed,
                                      __m256i& out) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(eight)));
    const __m256i empty = _mm256_cmpeq_epi32(c, zero);
    // Inside strokes every covered lane is full: one mix serves them.
    const __m256i full = _mm256_cmpeq_epi32(c, _mm256_set1_epi32(255));
    const __m256i mixes = _mm256_movemask_epi8(_mm256_or_si256(empty, full)) == -1
                              ? _mm256_set1_epi32(int32_t(mixed[255]))
                              : _mm256_i32gather_epi32(reinterpret_cast<const int*>(mixed), c, 4);
    const __m256i known = _mm256_andnot_si256(_mm256_cmpeq_epi32(mixes, zero), _mm256_cmpeq_epi32(d, overs));
    if (_mm256_movemask_epi8(_mm256_or_si256(empty, known)) != -1)
        return false;
    // Lane selections are written as and-or: GCC 12 at -O3 drops blendv
    // operands here.
    out = _mm256_or_si256(_mm256_and_si256(empty, d), _mm256_andnot_si256(empty, mixes));
    return true;
}

uint64_t coverageBytes(const uint8_t* coverage) {
    uint64_t eight;
    std::memcpy(&eight, coverage, sizeof eight);
    return eight;
}

}  // namespace

WIDE_TARGET int32_t wideGreyOverMixes(const uint8_t* coverage, int32_t count, uint32_t over, const uint32_t* mixed,
                                      uint32_t* pixels) {
    const __m256i overs = _mm256_set1_epi32(int32_t(over));
    __m256i out;
    if (count < 8) {
        const __m256i lanes = wide::firstLanes(count);
        const uint64_t eight = coverageBytes(coverage) & ~uint64_t(0) >> (64 - 8 * count);
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(pixels), lanes);
        if (eight == 0)
            return count;
        if (!stepOverMixes(eight, d, overs, mixed, out))
            return 0;
        _mm256_maskstore_epi32(reinterpret_cast<int*>(pixels), lanes, out);
        return count;
    }
    // The last eight pixels of the row take the pixels after the whole steps:
    // read before any step writes (a read across a step's fresh write waits
    // for it), their first lanes patched from the last step's result.
    const int32_t rest = count % 8;
    const __m256i last = wide::loadWide(pixels + count - 8);
    __m256i previous = last;
    bool written = false;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t eight = coverageBytes(coverage + i);
        // A step without coverage leaves its pixels alone.
        written = eight != 0;
        if (!written)
            continue;
        if (!stepOverMixes(eight, wide::loadWide(pixels + i), overs, mixed, out))
            return i;
        wide::storeWide(pixels + i, out);
        previous = out;
    }
    if (rest == 0)
        return count;
    // The pixels already served count as uncovered.
    const uint64_t eight = coverageBytes(coverage + count - 8) & ~uint64_t(0) << (8 * (8 - rest));
    if (eight == 0)
        return count;
    __m256i d = last;
    if (written) {
        const __m256i shifted =
            _mm256_permutevar8x32_epi32(previous, _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                                                   _mm256_set1_epi32(rest)));
        const __m256i patched = wide::firstLanes(8 - rest);
        d = _mm256_or_si256(_mm256_and_si256(patched, shifted), _mm256_andnot_si256(patched, d));
    }
    if (!stepOverMixes(eight, d, overs, mixed, out))
        return i;
    wide::storeWide(pixels + count - 8, out);
    return count;
}

WIDE_TARGET int32_t wideGreyOverMixesRows(const uint8_t* coverage, int32_t coverageStride, int32_t count,
                                          int32_t rows, uint32_t over, const uint32_t* mixed, uint32_t* pixels,
                                          int64_t stride, int32_t room, int32_t& served) {
    served = 0;
    if (count <= 0)
        return rows;
    // Without room for a whole last step each row takes the one-row walk.
    if (room < (count + 7) / 8 * 8) {
        for (int32_t r = 0; r < rows; r++, coverage += coverageStride, pixels += stride) {
            served = wideGreyOverMixes(coverage, count, over, mixed, pixels);
            if (served < count)
                return r;
        }
        served = 0;
        return rows;
    }
    const __m256i overs = _mm256_set1_epi32(int32_t(over));
    // The last step's coverage past count reads as empty: its pixels are
    // written back as they were.
    const int32_t whole = count / 8 * 8;
    const uint64_t lastMask = count % 8 == 0 ? 0 : ~uint64_t(0) >> (64 - 8 * (count % 8));
    __m256i out;
    for (int32_t r = 0; r < rows; r++, coverage += coverageStride, pixels += stride) {
        for (int32_t i = 0; i < count; i += 8) {
            const uint64_t eight = i < whole ? coverageBytes(coverage + i) : coverageBytes(coverage + i) & lastMask;
            if (eight == 0)
                continue;
            if (!stepOverMixes(eight, wide::loadWide(pixels + i), overs, mixed, out)) {
                served = i;
                return r;
            }
            wide::storeWide(pixels + i, out);
        }
    }
    return rows;
}

namespace {

// Eight premultiplied pixels over eight: s + (d · (256 − sa)) >> 8 per
// byte, which fits 16-bit lanes.
WIDE_TARGET inline __m256i overLanes(__m256i s16, __m256i d16) {
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(256), alpha);
    return _mm256_add_epi16(s16, _mm256_srli_epi16(_mm256_mullo_epi16(d16, inverse), 8));
}

WIDE_TARGET inline __m256i overPremultiplied(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = overLanes(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i high = overLanes(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    return _mm256_packus_epi16(low, high);
}

}  // namespace

WIDE_TARGET int32_t widePremultipliedOver(const uint32_t* source, int32_t count, uint32_t* pixels, int32_t room) {
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = wide::loadWide(source + i);
        if (_mm256_testz_si256(s, s))
            continue;
        wide::storeWide(pixels + i, overPremultiplied(s, wide::loadWide(pixels + i)));
    }
    if (i == count)
        return count;
    // Source lanes past count are cleared: over them a pixel stays as it is.
    const __m256i lanes = wide::firstLanes(count - i);
    const __m256i s = _mm256_and_si256(wide::loadWide(source + i), lanes);
    if (_mm256_testz_si256(s, s))
        return count;
    if (room - i >= 8) {
        wide::storeWide(pixels + i, overPremultiplied(s, wide::loadWide(pixels + i)));
        return count;
    }
    const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(pixels + i), lanes);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(pixels + i), lanes, overPremultiplied(s, d));
    return count;
}

#else

int32_t wideGreyOverMixes(const uint8_t*, int32_t, uint32_t, const uint32_t*, uint32_t*) {
    return 0;
}

int32_t wideGreyOverMixesRows(const uint8_t*, int32_t, int32_t, int32_t, uint32_t, const uint32_t*, uint32_t*, int64_t,
                              int32_t, int32_t& served) {
    served = 0;
    return 0;
}

int32_t widePremultipliedOver(const uint32_t*, int32_t, uint32_t*, int32_t) {
    return 0;
}

#endif
