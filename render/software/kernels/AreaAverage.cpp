#include "render/software/kernels/AreaAverage.h"

#include <algorithm>
#include <cstdlib>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/kernels/BitmapSampler.h"
#include "render/software/kernels/BitmapSource.h"

namespace {

// One source column (or row) of a footprint: its weight, how many footprint
// columns land on it, and whether it is the first or last.
struct AxisEntry {
    int32_t index;
    uint32_t weight;
    uint64_t multiplicity;
    bool edge;
};

int32_t floorMod(int64_t value, int32_t size) {
    int64_t m = value % size;
    return int32_t(m < 0 ? m + size : m);
}

// Calls visit(entry) for every source index of one axis of a footprint.
template <class Visit>
void forEachAxisEntry(int64_t start, int64_t extent, int32_t size, FootprintEdges edges, Visit&& visit) {
    int64_t first = start >> 16;
    int64_t last = (start + extent) >> 16;
    auto edgeEntry = [&](int64_t j, uint32_t weight) {
        if (edges == FootprintEdges::InsideOnly && (j < 0 || j >= size)) {
            return;
        }
        int32_t index =
            edges == FootprintEdges::Wrap ? floorMod(j, size) : int32_t(std::clamp<int64_t>(j, 0, size - 1));
        visit(AxisEntry{index, weight, 1, true});
    };
    edgeEntry(first, 255 - uint32_t((start >> 8) & 255));
    if (last == first) {
        return;
    }
    edgeEntry(last, uint32_t(((start + extent) >> 8) & 255));
    // The inner indices first + 1 .. last - 1, weighing 256 each.
    int64_t innerFirst = first + 1;
    int64_t innerCount = last - first - 1;
    if (innerCount <= 0) {
        return;
    }
    int64_t innerLast = last - 1;
    if (edges == FootprintEdges::Wrap) {
        uint64_t rounds = uint64_t(innerCount / size);
        int64_t extra = innerCount % size;
        int32_t origin = floorMod(innerFirst, size);
        int32_t visited = int32_t(std::min<int64_t>(innerCount, size));
        for (int32_t k = 0; k < visited; k++) {
            visit(AxisEntry{(origin + k) % size, 256, rounds + (k < extra ? 1 : 0), false});
        }
        return;
    }
    if (edges == FootprintEdges::Clamp) {
        // Indices beyond the bitmap all land on its edge.
        if (innerFirst < 0) {
            visit(AxisEntry{0, 256, uint64_t(std::min<int64_t>(innerLast, -1) - innerFirst + 1), false});
        }
        if (innerLast >= size) {
            visit(AxisEntry{size - 1, 256, uint64_t(innerLast - std::max<int64_t>(innerFirst, size) + 1),
                            false});
        }
    }
    int64_t low = std::max<int64_t>(innerFirst, 0);
    int64_t high = std::min<int64_t>(innerLast, size - 1);
    for (int64_t j = low; j <= high; j++) {
        visit(AxisEntry{int32_t(j), 256, 1, false});
    }
}

template <class Fetch>
void sumWith(const BitmapSource& source, const Fetch& fetch, int64_t u, int64_t v, int64_t extentU,
             int64_t extentV, FootprintEdges edges, bool weighTransparent, FootprintSum& sum) {
    forEachAxisEntry(v, extentV, source.height, edges, [&](const AxisEntry& row) {
        const uint8_t* pixels = source.row(row.index);
        forEachAxisEntry(u, extentU, source.width, edges, [&](const AxisEntry& column) {
            uint32_t argb = fetch(pixels, column.index);
            if ((argb >> 24) == 0 && !weighTransparent) {
                return;
            }
            uint64_t weight = row.edge ? (column.weight * row.weight) >> 8 : column.weight;
            weight *= column.multiplicity * row.multiplicity;
            sum.anyWeighted = true;
            sum.weight += weight;
            sum.lanes[kLaneBlue] += (argb & 255) * weight;
            sum.lanes[kLaneGreen] += ((argb >> 8) & 255) * weight;
            sum.lanes[kLaneRed] += ((argb >> 16) & 255) * weight;
            sum.lanes[kLaneAlpha] += (argb >> 24) * weight;
        });
    });
}

}  // namespace

int64_t footprintExtentU(const BitmapSampler& sampler) {
    return std::max(std::abs(int64_t(sampler.stepXX)), std::abs(int64_t(sampler.stepYX)));
}

int64_t footprintExtentV(const BitmapSampler& sampler) {
    return std::max(std::abs(int64_t(sampler.stepXY)), std::abs(int64_t(sampler.stepYY)));
}

FootprintSum sumFootprint(const BitmapSource& source, int64_t u, int64_t v, int64_t extentU, int64_t extentV,
                          FootprintEdges edges, bool weighTransparent) {
    FootprintSum sum;
    withFetch(source, [&](auto fetch) {
        sumWith(source, fetch, u, v, extentU, extentV, edges, weighTransparent, sum);
    });
    return sum;
}

bool averageFootprint(const FootprintSum& sum, SpanPixel& out) {
    if (sum.lanes[kLaneAlpha] == 0) {
        return false;
    }
    for (int k = 0; k < 4; k++) {
        uint64_t lane = sum.weight >= 65536 ? sum.lanes[k] / sum.weight
                                            : ((uint64_t(1) << 24) / sum.weight * sum.lanes[k]) >> 24;
        out.lane[k] = uint16_t(lane);
    }
    return true;
}

void sampleBoxAverage(const BitmapSampler& sampler, int32_t uv[2], int32_t count, SpanPixel* out) {
    int64_t extentU = footprintExtentU(sampler);
    int64_t extentV = footprintExtentV(sampler);
    if (extentU <= 65536 && extentV <= 65536) {
        return;
    }
    bool opaqueFill = sampler.paintsOpaquely();
    FootprintEdges edges = sampler.clamps() ? FootprintEdges::Clamp : FootprintEdges::Wrap;
    runSampleWalk(
        *sampler.source, sampler.stepXX, sampler.stepXY, uv, count,
        [&](const BitmapSource& source, const SampleWalk& walk) {
            for (int32_t i = 0; i < walk.count; i++) {
                int64_t u = walk.uAt(i), v = walk.vAt(i);
                FootprintSum sum = sumFootprint(source, u, v, extentU, extentV, edges, !opaqueFill);
                if (averageFootprint(sum, out[i])) {
                    continue;
                }
                if (opaqueFill || sum.weight == 0) {
                    withFetch(source, [&](auto fetch) {
                        out[i] = SpanPixel::fromArgb(fetch(source.row(clampToPixels(v, source.height)),
                                                           clampToPixels(u, source.width)));
                    });
                } else {
                    out[i] = SpanPixel{};
                }
            }
        },
        [out](int32_t n) { std::fill(out, out + n, SpanPixel{}); });
}
