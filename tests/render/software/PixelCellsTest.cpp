#include "render/software/PixelCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace {

const SpanPixel kCellsRed{{0, 0, 255, 255}};
const SpanPixel kCellsGreen{{0, 200, 0, 255}};
const SpanPixel kCellsGrey{{90, 90, 90, 255}};
const SpanPixel* const kCellsTops[] = {nullptr, &kCellsRed, &kCellsGreen, &kCellsGrey};

SpanPixel cellsTopColour(const void* top) {
    return *static_cast<const SpanPixel*>(top);
}

struct CellsSpan {
    int32_t x0, x1;
    const SpanPixel* top;
};

struct CellsSubRow {
    int32_t weight;
    std::vector<CellsSpan> spans;
};

// Sub-rows of spans from 0 to the row's end, left to right: mostly the tops
// of the sub-row above with its boundaries moved a little, as the edges of
// text move from one sub-row to the next; at times other tops, gaps
// between spans, weights above 1, and more sub-rows than a pixel row has.
std::vector<CellsSubRow> randomCellsRow(std::mt19937& random, int32_t end, int aa) {
    auto below = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
    int subRows = below(8) == 0 ? 20 : 1 + below(aa);
    std::vector<CellsSubRow> rows;
    for (int r = 0; r < subRows; r++) {
        CellsSubRow row{1 + (below(4) == 0 ? below(3) : 0), {}};
        bool alike = r > 0 && below(10) < 7;
        const std::vector<CellsSpan>* above = alike ? &rows.back().spans : nullptr;
        int32_t x = 0;
        for (size_t i = 0; x < end; i++) {
            if (above && i >= above->size()) {
                above = nullptr;
            }
            int32_t to = above ? (*above)[i].x1 + below(2 * aa + 1) - aa : x + 1 + below(3 * aa);
            to = std::clamp(to, x + 1, end);
            const SpanPixel* top = above ? (*above)[i].top : kCellsTops[below(4)];
            row.spans.push_back({x, to, top});
            x = to + (below(12) == 0 ? below(2 * aa) : 0);  // a gap at times
        }
        rows.push_back(row);
    }
    return rows;
}

// What the pass reports of each pixel: its samples' colour sums and filled
// samples, and for an uncrossed pixel the stack that all its sub-rows with
// a fill see.
struct CellsPixel {
    std::array<uint32_t, 4> sum{};
    int32_t samples = 0;
    bool crossed = false;
    const void* common = nullptr;
    bool reported = false;
};

std::vector<CellsPixel> resolveCells(PixelCells& cells, int32_t pixels, int aa) {
    std::vector<CellsPixel> out(static_cast<size_t>(pixels));
    cells.resolve(
        [&](int32_t from, int32_t to, const PixelCoverage& coverage) {
            for (int32_t p = from; p < to; p++) {
                CellsPixel& pixel = out[size_t(p)];
                for (int k = 0; k < 4; k++) {
                    pixel.sum[size_t(k)] = coverage.total[k] * uint32_t(aa);
                }
                pixel.samples = coverage.count * aa;
                pixel.common = coverage.commonStack();
                pixel.reported = true;
            }
        },
        [&](int32_t p, const PixelCell& cell, const PixelCoverage& coverage) {
            CellsPixel& pixel = out[size_t(p)];
            for (int k = 0; k < 4; k++) {
                pixel.sum[size_t(k)] = cell.sum[k] + coverage.total[k] * uint32_t(aa);
            }
            pixel.samples = cell.samples + coverage.count * aa;
            pixel.crossed = pixel.reported = true;
        });
    return out;
}

TEST(PixelCellsTest, EveryPixelSumsTheSamplesItsSpansCover) {
    // Spans added one by one, and spans of opaque tops kept for the row and
    // added together where sub-rows meet the same tops: both as counting
    // each sample of each pixel would sum them.
    std::mt19937 random(38);
    for (int aa : {4, 16}) {
        int shift = aa == 4 ? 2 : 4;
        for (int trial = 0; trial < 300; trial++) {
            int32_t pixels = 1 + int32_t(random() % 40);
            int32_t end = pixels * aa;
            std::vector<CellsSubRow> rows = randomCellsRow(random, end, aa);
            // Counted sample by sample.
            std::vector<CellsPixel> expected(static_cast<size_t>(pixels));
            std::vector<std::vector<const void*>> seen(static_cast<size_t>(pixels));
            for (const CellsSubRow& row : rows) {
                std::vector<const SpanPixel*> at(static_cast<size_t>(end), nullptr);
                for (const CellsSpan& span : row.spans) {
                    std::fill(at.begin() + span.x0, at.begin() + span.x1, span.top);
                }
                for (int32_t x = 0; x < end; x++) {
                    CellsPixel& pixel = expected[size_t(x / aa)];
                    if (at[size_t(x)]) {
                        for (int k = 0; k < 4; k++) {
                            pixel.sum[size_t(k)] += at[size_t(x)]->lane[k] * uint32_t(row.weight);
                        }
                        pixel.samples += row.weight;
                    }
                    seen[size_t(x / aa)].push_back(at[size_t(x)]);
                }
            }
            for (bool kept : {false, true}) {
                PixelCells cells;
                ASSERT_TRUE(cells.reserve(pixels));
                for (const CellsSubRow& row : rows) {
                    for (const CellsSpan& span : row.spans) {
                        if (kept) {
                            cells.addTopSpan(span.x0, span.x1, span.top, cellsTopColour, row.weight, shift);
                        } else {
                            CellSpan one{span.top, span.top ? *span.top : SpanPixel{}, row.weight,
                                         span.top ? 1 : 0, false};
                            cells.addSpan(span.x0, span.x1, one, shift);
                        }
                    }
                }
                std::vector<CellsPixel> got = resolveCells(cells, pixels, aa);
                for (int32_t p = 0; p < pixels; p++) {
                    const CellsPixel& pixel = got[size_t(p)];
                    SCOPED_TRACE(testing::Message() << "aa " << aa << " trial " << trial << " pixel " << p
                                                    << (kept ? " kept" : " one by one"));
                    ASSERT_TRUE(pixel.reported);
                    EXPECT_EQ(pixel.sum, expected[size_t(p)].sum);
                    EXPECT_EQ(pixel.samples, expected[size_t(p)].samples);
                    // The stack of the sub-rows with a fill, when they all see one.
                    std::vector<const void*> tops = seen[size_t(p)];
                    tops.erase(std::remove(tops.begin(), tops.end(), nullptr), tops.end());
                    bool oneTop = !tops.empty() && std::count(tops.begin(), tops.end(), tops.front()) ==
                                                       std::ptrdiff_t(tops.size());
                    if (!pixel.crossed) {
                        EXPECT_EQ(pixel.common, oneTop ? tops.front() : nullptr);
                    }
                }
            }
        }
    }
}

}  // namespace
