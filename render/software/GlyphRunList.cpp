#include "render/software/GlyphRunList.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "memory/GCHeap.h"
#include "memory/VMPI.h"
#include "render/software/GlyphGamma.h"
#include "render/software/GlyphImageDrawer.h"
#include "render/software/GlyphImage.h"
#include "render/software/RasterAllocators.h"
#include "render/software/Rasterizer.h"
#include "render/software/kernels/GlyphCoverageWide.h"
#include "render/software/kernels/WideKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int32_t kInitialRuns = 32;
constexpr int32_t kInitialActive = 8;
constexpr int32_t kMaxRuns = 1 << 26;
constexpr int32_t kMaxActive = 1 << 29;
constexpr int32_t kLastSpanStart = 32766;
// Up to this many runs joining the active list are inserted one by one;
// more are sorted in with it.
constexpr int32_t kInsertedRuns = 8;
// How far ahead of the walk over runs their records are fetched.
constexpr int32_t kRunsAhead = 8;

[[noreturn]] void abortGlyphLimit() {
    TXgc::GCHeap::instance()->abortObjectTooLarge();
}

template <class T>
T* allocateArray(int32_t count) {
    return static_cast<T*>(std::calloc(size_t(std::max(count, 1)), sizeof(T)));
}

int32_t activeKey(const GlyphRun& run) {
    return int32_t(uint32_t(run.x0) << 16 | (uint32_t(run.x1) & 0xFFFFu));
}

int32_t keyEnd(int32_t key) {
    return int16_t(uint16_t(uint32_t(key) & 0xFFFFu));
}

// Ties keep the runs' order in the list, so every thread composites
// overlapping glyphs alike.
struct PairOrder {
    bool operator()(const GlyphRunList::Pair& a, const GlyphRunList::Pair& b) const {
        return a.key != b.key ? a.key < b.key : a.run < b.run;
    }
};

// A premultiplied 0xAARRGGBB colour with straight channels, as a glyph
// drawer multiplies them by coverage and alpha itself.
uint32_t straightColour(uint32_t argb) {
    const uint32_t alpha = argb >> 24;
    if (alpha == 0 || alpha == 255)
        return argb;
    const auto channel = [alpha](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + alpha / 2) / alpha); };
    return alpha << 24 | channel((argb >> 16) & 0xFF) << 16 | channel((argb >> 8) & 0xFF) << 8 | channel(argb & 0xFF);
}

uint16_t clampLane(int32_t value) {
    return uint16_t(std::clamp(value, 0, 255));
}

// d + ((coverage · (colour − A·d / 256)) / 256), the shifts flooring.
uint16_t coverOver(uint16_t d, int32_t colour, int32_t alpha, int32_t coverage) {
    const int32_t below = (alpha * int32_t(d)) >> 8;
    return clampLane(int32_t(d) + (((colour - below) * coverage) >> 8));
}

// The text colour's channel blended over the destination when the text is
// translucent, as gamma compositing takes it.
int32_t gammaColour(int32_t colour, int32_t alpha, uint16_t d) {
    return alpha < 255 ? (colour + (((256 - alpha) * int32_t(d)) >> 8)) & 0xFF : colour;
}

// The destination mixed with a colour already decoded into light.
uint16_t gammaMix(const GlyphGammaTables& gamma, uint16_t d, int32_t decodedColour, int32_t coverage) {
    const int32_t decoded = gamma.decode[d & 255];
    const int32_t mixed = decoded + ((coverage * (decodedColour - decoded)) >> 8);
    return gamma.encode()[std::clamp(mixed, 0, 255)];
}

uint16_t gammaOver(const GlyphGammaTables& gamma, uint16_t d, int32_t colour, int32_t coverage) {
    return gammaMix(gamma, d, gamma.decode[colour], coverage);
}

// A destination pixel's four lanes handed to `composite` to change: a span
// buffer pixel's own, or a 32-bit row pixel's bytes, which every composite
// keeps within 0..255.
template <class Composite>
void withLanes(SpanPixel& pixel, Composite composite) {
    composite(pixel.lane);
}

template <class Composite>
void withLanes(uint32_t& pixel, Composite composite) {
    uint16_t lane[4] = {uint16_t(pixel & 255), uint16_t(pixel >> 8 & 255), uint16_t(pixel >> 16 & 255),
                        uint16_t(pixel >> 24)};
    composite(lane);
    pixel = uint32_t(lane[0]) | uint32_t(lane[1]) << 8 | uint32_t(lane[2]) << 16 | uint32_t(lane[3]) << 24;
}

// An opaque text colour in gamma-corrected light over 32-bit pixels, the
// common case of text: empty coverage leaves its pixel as it is (eight
// empty bytes are passed over at once), pixels are found in the memo
// (eight at a time where the processor can) or opaque ones mixed byte by
// byte; `other` composites the rest.
template <class Other>
void compositeOpaqueGammaRun(const GlyphGammaTables& gamma, uint32_t colour, GlyphGammaMemo& memo,
                             const uint8_t* coverage, int32_t count, uint32_t* pixels, Other other) {
    const int32_t decodedColour[3] = {gamma.decode[colour & 255], gamma.decode[colour >> 8 & 255],
                                      gamma.decode[colour >> 16 & 255]};
    const bool wide = memo.wide;
    int32_t p = 0;
    while (p < count) {
        if (wide && memo.colour == colour) {
            const int32_t served = wideGreyOverMixes(coverage + p, count - p, memo.over, memo.mixed, pixels + p);
            if (served > 0)
                memo.misses = 0;
            p += served;
        }
        // The step the registers could not serve, or the whole run without them.
        const int32_t end = wide ? std::min(count, p + 8) : count;
        for (; p < end; p++) {
            const int32_t c = coverage[p];
            if (c == 0) {
                // Empty coverage leaves the pixel: the empty bytes that
                // follow are passed over eight at a time.
                uint64_t eight;
                while (p + 9 <= end && (std::memcpy(&eight, coverage + p + 1, sizeof eight), eight == 0))
                    p += 8;
                continue;
            }
            const uint32_t pixel = pixels[p];
            const bool memoPixel = pixel == memo.over && memo.colour == colour;
            if (memoPixel && memo.mixed[c] != 0) {
                pixels[p] = memo.mixed[c];
                memo.misses = 0;
                continue;
            }
            if (pixel < 0xFF000000u) {
                other(pixels[p], c);
                continue;
            }
            uint32_t mixed = 0xFF000000u;
            for (int k = 0; k < 3; k++)
                mixed |= uint32_t(gammaMix(gamma, uint16_t(pixel >> (8 * k) & 255), decodedColour[k], c)) << (8 * k);
            pixels[p] = mixed;
            if (!memoPixel) {
                if (memo.colour == colour && ++memo.misses < GlyphGammaMemo::kMissesBeforeMove)
                    continue;
                memo.colour = colour;
                memo.over = pixel;
                memo.misses = 0;
                std::memset(memo.mixed, 0, sizeof memo.mixed);
            }
            memo.mixed[c] = mixed;
        }
    }
}

template <class Pixel>
void compositeGreyRun(const GlyphRun& run, GlyphGammaMemo& memo, const uint8_t* coverage, int32_t count,
                      Pixel* pixels) {
    if constexpr (std::is_same_v<Pixel, uint32_t>) {
        // Most rows of text are served by the memo alone, before anything
        // below is set up.
        if (run.gammaBlend && memo.colour == run.colour && memo.wide) {
            const int32_t served = wideGreyOverMixes(coverage, count, memo.over, memo.mixed, pixels);
            if (served > 0)
                memo.misses = 0;
            if (served == count)
                return;
            coverage += served;
            pixels += served;
            count -= served;
        }
    }
    const int32_t alpha = int32_t(run.colour >> 24);
    const int32_t colour[4] = {int32_t(run.colour & 255), int32_t(run.colour >> 8 & 255),
                               int32_t(run.colour >> 16 & 255), alpha};
    const GlyphGammaTables& gamma = glyphGamma();
    const uint8_t* curve = gamma.encodeAndCurves[std::clamp<int>(run.colourClass, 1, 7)];
    // An opaque colour mixes in alike over every destination.
    const int32_t decodedColour[3] = {gamma.decode[colour[0]], gamma.decode[colour[1]], gamma.decode[colour[2]]};
    const auto composite = [&](Pixel& pixel, int32_t c) {
        withLanes(pixel, [&](uint16_t* d) {
            if (!run.gammaBlend) {
                for (int k = 0; k < 4; k++)
                    d[k] = coverOver(d[k], colour[k], alpha, c);
            } else if (d[kLaneAlpha] > 254 && alpha == 255) {
                for (int k = 0; k < 3; k++)
                    d[k] = gammaMix(gamma, d[k], decodedColour[k], c);
            } else if (d[kLaneAlpha] > 254) {
                for (int k = 0; k < 3; k++)
                    d[k] = gammaOver(gamma, d[k], gammaColour(colour[k], alpha, d[k]), c);
            } else {
                for (int k = 0; k < 4; k++)
                    d[k] = coverOver(d[k], colour[k], alpha, curve[c]);
            }
        });
    };
    if constexpr (std::is_same_v<Pixel, uint32_t>) {
        if (run.gammaBlend && alpha == 255) {
            compositeOpaqueGammaRun(gamma, run.colour, memo, coverage, count, pixels, composite);
            return;
        }
    }
    for (int32_t p = 0; p < count; p++) {
        if (coverage[p] != 0)
            composite(pixels[p], coverage[p]);
    }
}

// A row of a premultiplied image over the pixels, as a bitmap fill at
// whole pixels composites it: d = s + (d · (256 − sa)) >> 8 per lane.
// Transparent pixels leave theirs as they are.
void compositePremultipliedRun(const uint32_t* source, int32_t count, SpanPixel* pixels, int32_t, bool) {
    for (int32_t p = 0; p < count; p++) {
        const uint32_t s = source[p];
        if (s == 0)
            continue;
        const uint32_t inverse = 256 - (s >> 24);
        for (int k = 0; k < 4; k++)
            pixels[p].lane[k] = uint16_t((s >> (8 * k) & 255) + ((pixels[p].lane[k] * inverse) >> 8));
    }
}

void compositePremultipliedRun(const uint32_t* source, int32_t count, uint32_t* pixels, int32_t room, bool wide) {
    int32_t p = wide ? widePremultipliedOver(source, count, pixels, room) : 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(256);
    // (d · (256 − sa)) >> 8 fits 16-bit lanes for bytes.
    const auto overHalf = [&](__m128i s, __m128i d) {
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        return _mm_add_epi16(s, _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(full, alpha)), 8));
    };
    for (; p + 4 <= count; p += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + p));
        auto* at = reinterpret_cast<__m128i*>(pixels + p);
        const __m128i d = _mm_loadu_si128(at);
        const __m128i low = overHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i high = overHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(at, _mm_packus_epi16(low, high));
    }
#endif
    for (; p < count; p++) {
        const uint32_t s = source[p];
        if (s == 0)
            continue;
        const uint32_t inverse = 256 - (s >> 24);
        const uint32_t d = pixels[p];
        uint32_t out = 0;
        for (int k = 0; k < 4; k++) {
            const uint32_t lane = (s >> (8 * k) & 255) + (((d >> (8 * k) & 255) * inverse) >> 8);
            out |= std::min<uint32_t>(lane, 255) << (8 * k);
        }
        pixels[p] = out;
    }
}

// One image row of words against the span [x0, x0 + span).
template <class Pixel>
void compositeSubpixelRun(const GlyphRun& run, const uint32_t* words, int32_t width, int32_t x0, int32_t span,
                          Pixel* pixels) {
    const int32_t alpha = int32_t(run.colour >> 24);
    const int32_t colour[3] = {int32_t(run.colour & 255), int32_t(run.colour >> 8 & 255),
                               int32_t(run.colour >> 16 & 255)};
    const GlyphGammaTables& gamma = glyphGamma();
    const int phase = run.gammaBlend ? run.phase : 0;
    // Sub-pixel coverage per lane (blue, green, red) of a pixel; a lane of -1
    // is left alone.
    auto composite = [&](Pixel& pixel, const int32_t (&s)[3]) {
        withLanes(pixel, [&](uint16_t* lane) {
            for (int k = 0; k < 3; k++) {
                if (s[k] < 0)
                    continue;
                uint16_t& d = lane[k];
                d = run.gammaBlend ? gammaOver(gamma, d, gammaColour(colour[k], alpha, d), s[k])
                                   : coverOver(d, colour[k], alpha, s[k]);
            }
        });
    };
    int32_t uncovered = 0;
    uint32_t carry = 0;  // the previous pixel's word, 0 for uncovered ones
    int32_t column = 0;
    for (; column < width; column++) {
        uint32_t word = 0;
        bool covered = false;
        if (uncovered > 0) {
            uncovered--;
        } else if ((words[column] >> 24) != 0) {
            uncovered = int32_t(words[column] >> 24);
        } else {
            word = words[column];
            covered = true;
        }
        const int32_t x = run.x0 + column - x0;
        if (x >= span)
            return;
        if (x >= 0) {
            const int32_t w0 = int32_t(word & 255), w1 = int32_t(word >> 8 & 255), w2 = int32_t(word >> 16 & 255);
            const int32_t c0 = int32_t(carry & 255), c1 = int32_t(carry >> 8 & 255);
            if (phase == 0 && covered) {
                composite(pixels[x], {w0, w1, w2});
            } else if (phase == 1 && (covered || c0 != 0)) {
                composite(pixels[x], {w1, w2, c0});
            } else if (phase == 2 && (covered || c0 != 0 || c1 != 0)) {
                composite(pixels[x], {w2, c0, c1});
            }
        }
        carry = word;
    }
    // The last pixel's thirds that the phase shifts past the image.
    const int32_t x = run.x0 + width - x0;
    if (phase == 0 || x < 0 || x >= span)
        return;
    const int32_t c0 = int32_t(carry & 255), c1 = int32_t(carry >> 8 & 255);
    if (phase == 1 && c0 != 0)
        composite(pixels[x], {-1, -1, c0});
    else if (phase == 2 && (c0 != 0 || c1 != 0))
        composite(pixels[x], {-1, c0, c1});
}

}  // namespace

vmpi_spin_lock_t& glyphRunLock() {
    static auto* lock = new vmpi_spin_lock_t{};
    return *lock;
}

bool GlyphAaKey::operator==(const GlyphAaKey& other) const {
    if (size != other.size || mode != other.mode)
        return false;
    for (int i = 0; i < 5; i++) {
        if (values[i] != other.values[i])
            return false;
    }
    return true;
}

GlyphRunList::GlyphRunList() {
    m_gammaMemo.wide = wideKernelsAvailable();
    reserve(kInitialRuns);
    m_activeCapacity = kInitialActive;
    m_active = allocateArray<Pair>(m_activeCapacity);
    m_aaKeyCapacity = 2;
    m_aaKeys = new GlyphAaKey[2];
}

GlyphRunList::GlyphRunList(const GlyphRunList& source, Rasterizer* worker)
    : m_rasterizer(worker),
      m_isView(true),
      m_sorted(source.m_sorted),
      m_count(source.m_count),
      m_capacity(source.m_capacity),
      m_runs(source.m_runs),
      m_index(source.m_index),
      m_aaKeys(source.m_aaKeys),
      m_aaKeyCount(source.m_aaKeyCount),
      m_aaKeyCapacity(source.m_aaKeyCapacity),
      m_glyphCache(source.m_glyphCache) {
    m_gammaMemo.wide = source.m_gammaMemo.wide;
}

GlyphRunList::~GlyphRunList() {
    if (m_isView)
        return;  // the arrays are the main list's, the active list the thread's scratch
    clear();
    std::free(m_runs);
    std::free(m_index);
    std::free(m_active);
    delete[] m_aaKeys;
}

void GlyphRunList::reserve(int32_t n) {
    if (n <= m_capacity)
        return;
    if (n >= kMaxRuns)
        abortGlyphLimit();
    auto* runs = allocateArray<GlyphRun>(n);
    auto* index = allocateArray<Pair>(n);
    if (runs == nullptr || index == nullptr)
        abortGlyphLimit();
    for (int32_t i = 0; i < n; i++)
        new (&runs[i]) GlyphRun(i < m_count ? m_runs[i] : GlyphRun{});
    for (int32_t i = 0; i < m_count; i++)
        index[i] = {runs[i].y0, 0, &runs[i]};
    std::free(m_runs);
    std::free(m_index);
    m_runs = runs;
    m_index = index;
    m_capacity = n;
}

void GlyphRunList::append(const GlyphRun& run, uint16_t aaKey) {
    if (m_sorted)
        clear();
    if (m_count == m_capacity)
        reserve(m_capacity > 0 ? m_capacity * 2 : 20);
    GlyphRun& added = m_runs[m_count];
    added = run;
    added.aaKey = aaKey;
    if (added.image != nullptr)
        added.image->refCount++;
    m_index[m_count] = {added.y0, 0, &added};
    m_count++;
}

void GlyphRunList::addGlyph(const GlyphRun& run, const GlyphAaKey& key) {
    uint16_t found = 0;
    while (found < m_aaKeyCount && !(m_aaKeys[found] == key))
        found++;
    if (found == m_aaKeyCount) {
        if (m_aaKeyCount == 0xFFFF)
            abortGlyphLimit();
        if (m_aaKeyCount == m_aaKeyCapacity) {
            const int32_t capacity = std::min(m_aaKeyCapacity * 2, 0xFFFF);
            auto* keys = new GlyphAaKey[size_t(capacity)];
            std::copy(m_aaKeys, m_aaKeys + m_aaKeyCount, keys);
            delete[] m_aaKeys;
            m_aaKeys = keys;
            m_aaKeyCapacity = capacity;
        }
        m_aaKeys[m_aaKeyCount++] = key;
    }
    append(run, found);
}

void GlyphRunList::clear() {
    if (m_count > 0) {
        VmpiSpinLockHolder hold(&glyphRunLock());
        for (int32_t i = 0; i < m_count; i++) {
            GlyphImage::release(m_runs[i].image);
            m_runs[i].image = nullptr;
            m_runs[i].imageState = 0;
            m_index[i] = {m_runs[i].y0, 0, &m_runs[i]};
        }
    }
    m_count = 0;
    m_activeLength = 0;
    m_sorted = false;
}

void GlyphRunList::drawGpu(GlyphImageDrawer& drawer) {
    for (int32_t i = 0; i < m_count; i++) {
        GlyphRun& run = *m_index[i].run;
        // Drawing is the main thread's: no paint thread shares the runs.
        if (run.image == nullptr && run.imageState != 1 && m_glyphCache != nullptr)
            m_glyphCache->renderGlyphRun(run, m_aaKeys[run.aaKey]);
        const GlyphImage* image = run.image;
        if (image == nullptr || image->width == 0 || image->height == 0)
            continue;
        drawer.drawGlyph(run.image, run.x0, run.x1, run.y0, run.y1, straightColour(run.colour));
    }
}

void GlyphRunList::prepareForPaint() {
    if (!m_sorted) {
        std::sort(m_index, m_index + m_count, PairOrder{});
        m_sorted = true;
    }
    m_validFrom = m_validTo = -32767;
    m_scanStart = 0;
    m_row = kNoRow;
    m_blockFrom = m_blockTo = kNoRow;
    m_cursor = 0;
    m_lastX = 0;
    m_activeLength = 0;
}

bool GlyphRunList::growActive() {
    const int64_t doubled = int64_t(m_activeCapacity) * 2;
    if (m_rasterizer != nullptr) {
        void* memory = m_rasterizer->allocators()
                           ? m_rasterizer->allocators()->temp.alloc(size_t(doubled) * sizeof(Pair))
                           : nullptr;
        if (memory == nullptr)
            return false;
        std::memcpy(memory, m_active, size_t(m_activeLength) * sizeof(Pair));
        m_active = static_cast<Pair*>(memory);
    } else {
        if (doubled >= kMaxActive)
            abortGlyphLimit();
        auto* grown = allocateArray<Pair>(int32_t(doubled));
        if (grown == nullptr)
            abortGlyphLimit();
        std::memcpy(grown, m_active, size_t(m_activeLength) * sizeof(Pair));
        std::free(m_active);
        m_active = grown;
    }
    m_activeCapacity = int32_t(doubled);
    return true;
}

void GlyphRunList::selectRow(int32_t row) {
    if (row == m_row)
        return;
    if (row < m_row) {
        m_validFrom = m_validTo = -32767;
        m_scanStart = 0;
        m_activeLength = 0;
    }
    m_row = row;
    if (row >= m_validFrom && row < m_validTo)
        return;
    gatherRuns(row, row + 1);
}

void GlyphRunList::gatherRuns(int32_t row, int32_t end) {
    m_blockFrom = m_blockTo = kNoRow;
    if (m_isView && m_active == nullptr) {
        // A view's first active list comes from its thread's scratch.
        void* memory = m_rasterizer && m_rasterizer->allocators()
                           ? m_rasterizer->allocators()->temp.alloc(kInitialActive * sizeof(Pair))
                           : nullptr;
        if (memory == nullptr)
            return;
        m_active = static_cast<Pair*>(memory);
        m_activeCapacity = kInitialActive;
    }
    // Rows only go down within a paint: the runs of the last list whose
    // images reach this row stay, in order, and the runs starting above end
    // join them. A run a row has passed is never composited again.
    int32_t kept = 0;
    for (int32_t k = 0; k < m_activeLength; k++) {
        if (row < m_active[k].bottom)
            m_active[kept++] = m_active[k];
    }
    m_activeLength = kept;
    int32_t i = m_scanStart;
    m_validFrom = row;
    m_validTo = 0x7FFF;
    // Another band may be rendering the same runs: their images are tested
    // under the lock, taken once for the whole list.
    const bool rendering = m_glyphCache != nullptr;
    if (rendering)
        vmpiSpinLockAcquire(&glyphRunLock());
    for (; i < m_count; i++) {
        // The index is sorted by the top rows the runs were queued with; a
        // rendered image trimmed to its coverage may start lower.
        GlyphRun* run = m_index[i].run;
        // The runs lie apart from the index: asked for ahead of their turn.
        if (i + kRunsAhead < m_count)
            __builtin_prefetch(m_index[i + kRunsAhead].run);
        if (m_index[i].key >= end) {
            m_validTo = m_index[i].key;
            break;
        }
        if (rendering && run->imageState != 1 && run->image == nullptr)
            m_glyphCache->renderGlyphRun(*run, m_aaKeys[run->aaKey]);
        if (run->image == nullptr)
            continue;  // an image that cannot be rendered leaves the run out
        if (m_activeLength + 2 > m_activeCapacity && !growActive())
            break;
        const int32_t bottom = int32_t(std::min<int64_t>(int64_t(run->y0) + run->image->height, INT32_MAX));
        m_active[m_activeLength++] = {activeKey(*run), bottom, run};
    }
    m_scanStart = i;
    if (rendering)
        vmpiSpinLockRelease(&glyphRunLock());
    if (m_activeLength - kept <= kInsertedRuns) {
        for (int32_t k = kept; k < m_activeLength; k++) {
            const Pair added = m_active[k];
            Pair* at = std::upper_bound(m_active, m_active + k, added, PairOrder{});
            std::move_backward(at, m_active + k, m_active + k + 1);
            *at = added;
        }
    } else {
        std::sort(m_active, m_active + m_activeLength, PairOrder{});
    }
    m_active[m_activeLength] = {0x7FFF, 0, nullptr};
    m_cursor = 0;
}

int32_t GlyphRunList::walkStart(int32_t x) {
    if (m_cursor != 0 && x == m_lastX)
        return m_cursor;
    int32_t i = x < m_lastX ? 0 : m_cursor;
    m_lastX = x;
    // A run ending at x still carries sub-pixel coverage into it.
    while (m_active[i].run != nullptr && keyEnd(m_active[i].key) < x)
        i++;
    m_cursor = i;
    return i;
}

void GlyphRunList::compositeGreySpan(int32_t row, int32_t x0, int32_t x1, SpanPixel* pixels) {
    compositeGrey(row, x0, x1, pixels);
}

void GlyphRunList::compositeGreyRow(int32_t row, int32_t x0, int32_t x1, uint32_t* pixels) {
    compositeGrey(row, x0, x1, pixels);
}

void GlyphRunList::compositeSubpixelSpan(int32_t row, int32_t x0, int32_t x1, SpanPixel* pixels) {
    compositeSubpixel(row, x0, x1, pixels);
}

void GlyphRunList::compositeSubpixelRow(int32_t row, int32_t x0, int32_t x1, uint32_t* pixels) {
    compositeSubpixel(row, x0, x1, pixels);
}

template <class Pixel>
void GlyphRunList::compositeGrey(int32_t row, int32_t x0, int32_t x1, Pixel* pixels) {
    if (x0 > kLastSpanStart)
        return;
    selectRow(row);
    if (m_activeLength == 0)
        return;
    for (int32_t i = walkStart(x0); m_active[i].run != nullptr; i++) {
        const GlyphRun& run = *m_active[i].run;
        if (run.x0 >= x1)
            break;
        const GlyphImage* image = run.image;
        if (image->kind == GlyphImage::kSubpixel || row < run.y0 || row - run.y0 >= image->height)
            continue;
        const int32_t firstColumn = std::max(0, x0 - run.x0);
        const int32_t firstPixel = std::max(0, run.x0 - x0);
        const int32_t count = std::min(int32_t(image->width) - firstColumn, (x1 - x0) - firstPixel);
        if (count <= 0)
            continue;
        const size_t at = size_t(row - run.y0) * image->width + firstColumn;
        if (image->kind == GlyphImage::kPremultiplied) {
            compositePremultipliedRun(reinterpret_cast<const uint32_t*>(image->pixels) + at, count,
                                      pixels + firstPixel, (x1 - x0) - firstPixel, m_gammaMemo.wide);
            continue;
        }
        compositeGreyRun(run, m_gammaMemo, image->pixels + at, count, pixels + firstPixel);
    }
}

void GlyphRunList::compositeGreyRows(int32_t row, int32_t rows, int32_t x0, int32_t x1, uint32_t* pixels,
                                     int64_t stride) {
    if (rows == 1) {
        for (int32_t x = x0; x < x1; x += kMaxSpan)
            compositeGrey(row, x, std::min(x1, x + kMaxSpan), pixels + (x - x0));
        return;
    }
    // Rows composite in spans from x0, and a span from past kLastSpanStart
    // composites nothing.
    if (x0 > kLastSpanStart)
        return;
    const int32_t xEnd = std::min(x1, x0 + ((kLastSpanStart - x0) / kMaxSpan + 1) * kMaxSpan);
    const int32_t end = row + rows;
    if (row != m_blockFrom || end != m_blockTo) {
        if (row < m_row) {
            m_scanStart = 0;
            m_activeLength = 0;
        }
        gatherRuns(row, end);
        // The rows below the block gather their own list.
        m_row = end - 1;
        m_validFrom = m_validTo = -32767;
        m_blockFrom = row;
        m_blockTo = end;
    }
    if (m_activeLength == 0)
        return;
    for (int32_t i = 0; m_active[i].run != nullptr; i++) {
        const GlyphRun& run = *m_active[i].run;
        // The runs and their images, asked for ahead of their turn: a
        // block's rows have pushed them out of the nearest caches.
        if (i + kRunsAhead < m_activeLength)
            __builtin_prefetch(m_active[i + kRunsAhead].run);
        if (i + kRunsAhead / 2 < m_activeLength)
            __builtin_prefetch(m_active[i + kRunsAhead / 2].run->image);
        if (run.x0 >= xEnd)
            break;
        const GlyphImage* image = run.image;
        // A run ends by its x1 (images never reach past it).
        if (keyEnd(m_active[i].key) < x0 || image->kind == GlyphImage::kSubpixel)
            continue;
        const int32_t first = std::max(row, run.y0);
        const int32_t last = int32_t(std::min<int64_t>(end, int64_t(run.y0) + image->height));
        const int32_t firstColumn = std::max(0, x0 - run.x0);
        const int32_t firstPixel = std::max(0, run.x0 - x0);
        const int32_t count = std::min(int32_t(image->width) - firstColumn, (xEnd - x0) - firstPixel);
        if (first >= last || count <= 0)
            continue;
        uint32_t* to = pixels + (first - row) * stride + firstPixel;
        const uint8_t* from = image->pixels + (size_t(first - run.y0) * image->width + firstColumn) * image->bytesPerPixel();
        const size_t imageStride = size_t(image->width) * image->bytesPerPixel();
        const int32_t room = (xEnd - x0) - firstPixel;
        for (int32_t r = first; r < last; r++, to += stride, from += imageStride) {
            if (image->kind == GlyphImage::kPremultiplied) {
                compositePremultipliedRun(reinterpret_cast<const uint32_t*>(from), count, to, room, m_gammaMemo.wide);
                continue;
            }
            // Rows the memo serves whole go by at once; the row it stops in
            // takes the one-row walk.
            GlyphGammaMemo& memo = m_gammaMemo;
            if (run.gammaBlend && memo.wide && memo.colour == run.colour) {
                int32_t served = 0;
                const int32_t rowsServed = wideGreyOverMixesRows(from, image->width, count, last - r, memo.over,
                                                                 memo.mixed, to, stride, room, served);
                if (rowsServed > 0 || served > 0)
                    memo.misses = 0;
                r += rowsServed;
                if (r == last)
                    break;
                to += rowsServed * stride;
                from += size_t(rowsServed) * imageStride;
                compositeGreyRun(run, memo, from + served, count - served, to + served);
                continue;
            }
            compositeGreyRun(run, memo, from, count, to);
        }
    }
}

template <class Pixel>
void GlyphRunList::compositeSubpixel(int32_t row, int32_t x0, int32_t x1, Pixel* pixels) {
    if (x0 > kLastSpanStart)
        return;
    selectRow(row);
    if (m_activeLength == 0)
        return;
    for (int32_t i = walkStart(x0); m_active[i].run != nullptr; i++) {
        const GlyphRun& run = *m_active[i].run;
        if (run.x0 >= x1)
            break;
        const GlyphImage* image = run.image;
        if (image->kind != GlyphImage::kSubpixel || row < run.y0 || row - run.y0 >= image->height)
            continue;
        const auto* words = reinterpret_cast<const uint32_t*>(image->pixels) + size_t(row - run.y0) * image->width;
        compositeSubpixelRun(run, words, image->width, x0, x1 - x0, pixels);
    }
}
