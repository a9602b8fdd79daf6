// Passes of one opaque solid over the background: every queued edge bounds
// either the opaque background or one opaque plain solid fill above it,
// counted by one rule (the strokes of one line style, a shape of one
// colour). Each sample then shows one of two colours, so a pixel needs no
// more than the count of its samples inside the fill: each pixel row sums,
// per pixel, integer steps of that count along its sub-rows (no stacks, no
// colours) and writes every pixel from a table of the colours of each
// count, made as the general resolve averages a pixel's samples. Edges
// that keep their order through a pixel row are walked once for all its
// sub-rows; those that cross one another are sorted and walked sub-row by
// sub-row (the walks: OneFillWalks.h; the edges, held in an array while
// the rows run: OneFillEdgeArray.cpp). The samples, their positions and
// the averaging are the general path's, so the bytes are too.
#include <algorithm>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "diagnostics/Sampler.h"
#include "render/software/ApartEdges.h"
#include "render/software/Canvas.h"
#include "render/software/CoverageLanes.h"
#include "render/software/OneFillWalks.h"
#include "render/software/RActiveEdge.h"
#include "render/software/RColor.h"
#include "render/software/Rasterizer.h"
#include "render/software/RenderHost.h"
#include "render/software/kernels/WideKernels.h"

std::atomic<uint64_t> Rasterizer::s_oneFillBands{0};

RColor* Rasterizer::oneOpaqueFill(bool& winding) const {
    if (!shortcuts || m_aa < 2 || m_preserveDestination || !m_backgroundCovers ||
        m_row.format != kCanvasFormat8888 || m_clipLayers || m_layeredShapes || m_tiedOrderKeys ||
        (linearLight && m_aa >= 8) || m_buckets.empty() || m_firstBucketUsed > m_lastBucketUsed ||
        m_lastBucketUsed >= m_buckets.size()) {
        return nullptr;
    }
    // The background covers the clip.
    for (const REdge& edge : m_backgroundEdges) {
        if (edge.curve.anchor1.y > m_clip.ymin || edge.curve.anchor2.y < m_clip.ymax) {
            return nullptr;
        }
    }
    if (m_backgroundEdges[0].curve.anchor1.x != m_clip.xmin || m_backgroundEdges[1].curve.anchor1.x != m_clip.xmax) {
        return nullptr;
    }
    RColor* fill = nullptr;
    uint8_t counting = 0;
    bool moving = false;
    for (size_t i = m_firstBucketUsed; i <= m_lastBucketUsed; i++) {
        for (const REdge* edge = m_buckets[i]; edge; edge = edge->bucketNext) {
            if (edge == &m_backgroundEdges[0] || edge == &m_backgroundEdges[1]) {
                continue;
            }
            if (!fill) {
                fill = edge->colour1;
            }
            if (edge->colour1 != fill || (edge->rule == kRuleTwoSided && edge->colour2)) {
                return nullptr;
            }
            counting |= countingOf(edge->rule);
            const SCURVE& c = edge->curve;
            moving |= c.anchor1.x != c.anchor2.x || (!c.isLine && c.control.x != c.anchor1.x);
        }
    }
    // Where every edge is vertical, rows repeat: the box rows and the
    // general walk paint them once for many.
    if (!fill || !moving || counting == (kCountedByToggles | kCountedByWinding) || fill->fillType() != FillType::Solid ||
        !fill->isOpaque() || fill->clipLink || fill->layerStack() || fill->orderKey <= m_background.orderKey) {
        return nullptr;
    }
    winding = counting == kCountedByWinding;
    return fill;
}

void Rasterizer::noteOneOpaqueFill() {
    m_oneFill = oneOpaqueFill(m_oneFillWinding);
    if (!m_oneFill) {
        return;
    }
    // The colour of a pixel with n of its samples inside, averaged as the
    // general resolve averages a crossed pixel: each lane's sum shifted
    // down, its low byte kept.
    const int samples = m_aa * m_aa;
    const SpanPixel ink = coverage::withOpaqueAlpha(m_oneFill->colour);
    const SpanPixel ground = coverage::withOpaqueAlpha(m_background.colour);
    try {
        m_oneFillPixels.resize(size_t(samples) + 1);
    } catch (const std::bad_alloc&) {
        m_oneFill = nullptr;
        return;
    }
    for (int n = 0; n <= samples; n++) {
        uint32_t pixel = 0;
        for (int k = 0; k < 4; k++) {
            uint32_t sum = uint32_t(n) * ink.lane[k] + uint32_t(samples - n) * ground.lane[k];
            pixel |= ((sum >> (2 * m_aaShift)) & 0xFF) << (8 * k);
        }
        m_oneFillPixels[size_t(n)] = pixel;
    }
}

int32_t Rasterizer::paintOneFillRows(int32_t y, int32_t endRow) {
    RColor* fill = m_oneFill ? m_oneFill->forThread(this) : nullptr;
    const int32_t pixels = (m_clip.xmax - m_clip.xmin) >> m_aaShift;
    if (!fill || (y & (m_aa - 1)) != 0) {
        return y;
    }
    try {
        if (m_oneFillSteps.size() < size_t(pixels) + onefill::kStepsPastRow + 1) {
            m_oneFillSteps.assign(size_t(pixels) + onefill::kStepsPastRow + 1, 0);
        }
    } catch (const std::bad_alloc&) {
        return y;
    }
    if (!holdActiveEdgesInArray()) {
        return y;
    }
    s_oneFillBands.fetch_add(1, std::memory_order_relaxed);
    Sampler* sampler = m_threadIndex < 0 ? m_host.sampler() : nullptr;
    for (; y < endRow; y += m_aa) {
        if (!walkOneFillRow(y, fill)) {
            break;  // the general walk goes on from here
        }
        resolveOneFillRow(y >> m_aaShift);
        if (sampler) {
            sampler->sampleIfDue();
        }
    }
    linkActiveEdgesFromArray();
    return y;
}

bool Rasterizer::walkOneFillRow(int32_t y, const RColor* fill) {
    using namespace onefill;
    // Room for the active edges and those that start within the row, made
    // before any enters: without it, nothing has changed.
    const size_t activeCount = activeEdgeCount();
    size_t edges = 0;
    if (!reserveSubRowWalk(y, y + m_aa, kRowStride, edges)) {
        return false;
    }
    const size_t held = m_activeArrayCount;
    // The room counts the active edges and those in the row's buckets:
    // mostly the buckets are empty, and nothing enters.
    if (edges > activeCount) {
        for (int32_t r = y; r < y + m_aa; r++) {
            insertEdges(r, r);
        }
        placeEnteredEdges(held);
    }
    edges = m_activeArrayCount;
    if (edges == 0) {
        return true;
    }
    int32_t* rows = m_cellRowX.data();
    // The edges are read here, as they are stepped; the rest of the row
    // goes through what the notes keep.
    int8_t* deltas = m_cellDirs.data();
    const SteppedEdgeNotes notes{deltas, m_cellEnding.data(), fill, m_oneFillWinding, int64_t(y) + m_aa};
    RActiveEdge* const* active = m_activeArray.data();
    const int64_t firstEnd =
        stepCellEdges(y, m_aa, rows, kRowStride, ActiveArrayCursor{active, active + edges}, &notes);
    const CellEdgeRows* present = m_cellPresent.data();
    uint8_t* apart = m_cellApart.data();
    markApartEdges(rows, present, edges, kRowStride, m_aa, m_cellReach.data(), apart);
    const RowClip clip{m_clip.xmin, m_clip.xmax};
    [[maybe_unused]] const bool wide = wideKernelsAvailable();
    const CountSteps steps{m_oneFillSteps.data(), uint32_t(m_aaShift), m_aa};
    auto walk = [&](auto rowsOf, auto windingOf) {
        constexpr int kRows = decltype(rowsOf)::value;
        constexpr bool kWinding = decltype(windingOf)::value;
        auto eachGroup = [&](auto apartEdge, auto smallCluster, auto crossingEdges) {
            for (size_t from = 0; from < edges;) {
                size_t to = from + 1;
                while (to < edges && !apart[to]) {
                    to++;
                }
                if (to == from + 1) {
                    if (deltas[from] != 0) {
                        apartEdge(from);
                    }
                } else if (to - from <= kSmallCluster) {
                    smallCluster(from, to);
                } else {
                    crossingEdges(from, to);
                }
                from = to;
            }
        };
#if defined(TILERUNNER_WIDE_ONE_FILL_WALKS)
        if constexpr (kRows == 16) {
            if (wide) {
                lanes::walkSixteenRowGroups<kWinding>(rows, present, deltas, apart, edges, clip, steps,
                                                      m_cellOrder.data());
                return;
            }
        }
#endif
#if defined(__SSE2__)
        if constexpr (kRows >= 4) {
            constexpr int kChunks = kRows / 4;
            const lanes::Clip laneClip(clip);
            __m128i counts[kChunks];
            for (__m128i& count : counts) {
                count = _mm_setzero_si128();
            }
            eachGroup(
                [&](size_t e) {
                    lanes::walkApartEdge<kChunks, kWinding>(rows + e * kRowStride, present[e], deltas[e],
                                                            counts, laneClip, steps);
                },
                [&](size_t from, size_t to) {
                    lanes::walkSmallCluster<kChunks, kWinding>(rows, present, deltas, from, to, counts, laneClip,
                                                               steps);
                },
                [&](size_t from, size_t to) {
                    alignas(16) int32_t each[kRows];
                    for (int c = 0; c < kChunks; c++) {
                        _mm_store_si128(reinterpret_cast<__m128i*>(each + 4 * c), counts[c]);
                    }
                    walkCrossingEdges<kRows, kWinding>(rows, present, deltas, from, to, each, clip, steps,
                                                       m_cellOrder.data());
                    for (int c = 0; c < kChunks; c++) {
                        counts[c] = _mm_load_si128(reinterpret_cast<const __m128i*>(each + 4 * c));
                    }
                });
            return;
        }
#endif
        int32_t counts[kRows] = {};
        eachGroup(
            [&](size_t e) {
                walkApartEdge<kRows, kWinding>(rows + e * kRowStride, present[e], deltas[e], counts, clip, steps);
            },
            [&](size_t from, size_t to) {
                walkSmallCluster<kRows, kWinding>(rows, present, deltas, from, to, counts, clip, steps);
            },
            [&](size_t from, size_t to) {
                walkCrossingEdges<kRows, kWinding>(rows, present, deltas, from, to, counts, clip, steps,
                                                   m_cellOrder.data());
            });
    };
    auto byRule = [&](auto rowsOf) {
        if (m_oneFillWinding) {
            walk(rowsOf, std::true_type{});
        } else {
            walk(rowsOf, std::false_type{});
        }
    };
    switch (m_aa) {
        case 2:
            byRule(std::integral_constant<int, 2>{});
            break;
        case 4:
            byRule(std::integral_constant<int, 4>{});
            break;
        case 8:
            byRule(std::integral_constant<int, 8>{});
            break;
        default:
            byRule(std::integral_constant<int, 16>{});
            break;
    }
    keepEdgesForNextRow(rows, m_aa, firstEnd - y, edges);
    return true;
}

void Rasterizer::resolveOneFillRow(int32_t pixelRow) {
    setRowDestination(pixelRow);
    const int32_t pixels = (m_clip.xmax - m_clip.xmin) >> m_aaShift;
    uint32_t* out = reinterpret_cast<uint32_t*>(m_row.rowBits) + m_row.xOffset + (m_clip.xmin >> m_aaShift);
    int32_t* steps = m_oneFillSteps.data();
    const uint32_t* colours = m_oneFillPixels.data();
    const uint32_t most = uint32_t(m_aa * m_aa);
    int32_t count = 0;
    int32_t p = 0;
#if defined(__SSE2__)
    // Mostly the count holds over long stretches: eight pixels without a
    // step are stored at once.
    const __m128i zero = _mm_setzero_si128();
    for (; p + 8 <= pixels; p += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps + p));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(steps + p + 4));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(low, high), zero)) == 0xFFFF) {
            const __m128i colour = _mm_set1_epi32(int32_t(colours[std::min(uint32_t(count), most)]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + p), colour);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + p + 4), colour);
            continue;
        }
        for (int32_t i = p; i < p + 8; i++) {
            count += steps[i];
            out[i] = colours[std::min(uint32_t(count), most)];
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(steps + p), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(steps + p + 4), zero);
    }
#endif
    for (; p < pixels; p++) {
        count += steps[p];
        steps[p] = 0;
        out[p] = colours[std::min(uint32_t(count), most)];
    }
    steps[pixels] = steps[pixels + 1] = 0;
}
