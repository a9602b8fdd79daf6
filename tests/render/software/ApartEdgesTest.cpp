// Which edges of a pixel row keep their order through its sub-rows: the
// baseline's marks and the 256-bit ones agree with the order looked up
// pair by pair, for edges that cross, start and end within the sub-rows,
// and lie at the ends of the integer range.
#include "render/software/ApartEdges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "render/software/RActiveEdge.h"
#include "render/software/WideApartEdges.h"
#include "render/software/kernels/WideKernels.h"

namespace {

constexpr size_t kStride = 16 + 4;

// apart[i]: no edge before i lies right of an edge from i on, on any
// sub-row both cross.
std::vector<uint8_t> apartPairByPair(const std::vector<int32_t>& rows,
                                     const std::vector<CellEdgeRows>& present, int32_t count) {
    const size_t edges = present.size();
    std::vector<uint8_t> apart(edges, 1);
    for (size_t i = 1; i < edges; i++) {
        for (size_t before = 0; before < i; before++) {
            for (size_t after = i; after < edges; after++) {
                for (int32_t k = 0; k < count; k++) {
                    const bool both = k >= present[before].first && k < present[before].end &&
                                      k >= present[after].first && k < present[after].end;
                    if (both && rows[before * kStride + size_t(k)] > rows[after * kStride + size_t(k)]) {
                        apart[i] = 0;
                    }
                }
            }
        }
    }
    return apart;
}

TEST(ApartEdgesTest, MarksAgreeWithTheOrderOfEveryPair) {
    struct Case {
        const char* name;
        int32_t spread;  // x spread over [base, base + spread)
        int32_t base;
        bool partial;  // edges start and end within the sub-rows
    };
    const Case cases[] = {
        {"crossing", 64, 0, false},
        {"crossing, starting and ending", 64, 0, true},
        {"mostly apart", 4096, 0, true},
        {"at the top of the range", 8, INT32_MAX - 7, true},
        {"at the bottom of the range", 8, INT32_MIN, true},
    };
    std::mt19937 random(70);
    for (const Case& c : cases) {
        for (int32_t count : {1, 2, 3, 4, 8, 12, 16}) {
            for (int trial = 0; trial < 40; trial++) {
                const size_t edges = 2 + random() % 24;
                std::vector<int32_t> rows(edges * kStride);
                std::vector<CellEdgeRows> present(edges);
                // Sorted on sub-row 0, as the list is, then drifting.
                int32_t x = 0;
                for (size_t e = 0; e < edges; e++) {
                    x += int32_t(random() % uint32_t(c.spread / 8 + 1));
                    int32_t drift = int32_t(random() % 9) - 4;
                    for (size_t k = 0; k < kStride; k++) {
                        const int64_t at = int64_t(x) + drift * int64_t(k) + int64_t(random() % 3);
                        rows[e * kStride + k] = c.base + int32_t(std::clamp<int64_t>(at, 0, c.spread - 1));
                    }
                    int32_t first = c.partial ? int32_t(random() % uint32_t(count)) : 0;
                    int32_t end = c.partial ? first + 1 + int32_t(random() % uint32_t(count - first)) : count;
                    present[e] = {first, end};
                }
                const std::vector<uint8_t> expected = apartPairByPair(rows, present, count);
                std::vector<int32_t> reach(edges * kApartReach);
                std::vector<uint8_t> apart(edges, 2);
                markApartEdges(rows.data(), present.data(), edges, kStride, count, reach.data(),
                               apart.data());
                EXPECT_EQ(apart, expected) << c.name << ", " << count << " sub-rows";
#if defined(TILERUNNER_WIDE_APART_EDGES)
                if (wideKernelsAvailable()) {
                    std::vector<uint8_t> wide(edges, 2);
                    wide[0] = 1;
                    wideMarkApartEdges(rows.data(), present.data(), edges, kStride, count, reach.data(),
                                       wide.data());
                    EXPECT_EQ(wide, expected) << c.name << ", " << count << " sub-rows (256-bit)";
                }
#endif
            }
        }
    }
}

}  // namespace
