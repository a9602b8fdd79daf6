// The GPU fill tessellation over arbitrary edges: 13-byte records (the
// first byte's low bit a straight edge, then start, control and end as
// 16-bit coordinates scaled by 64) become x-monotone edges of one fill
// path (even-odd from the input's first byte); the path is tessellated,
// its vertices collected at three tolerances and triangulated, and every
// index must name a collected vertex.
//
// Some 55 inputs a second: the chain triangulation of a fill of hundreds of
// edges, quadratic in its vertices, takes seven tenths of an input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "render/gpu/vector/GPUFillPath.h"
#include "tests/render/gpu/support/FillVertexCollection.h"

namespace {

constexpr size_t kRecordBytes = 13;
// Positions are indexed in 16 bits: at most 256 points an edge.
constexpr size_t kMaxEdges = 120;

int32_t coordinate(const uint8_t* at) {
    return int32_t(int16_t(uint16_t(at[0] | at[1] << 8))) * 64;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool evenOdd = (data[0] & 1) != 0;
    std::vector<GPUEdge> edges;
    for (size_t at = 1; at + kRecordBytes <= size && edges.size() < kMaxEdges; at += kRecordBytes) {
        GPUEdge e;
        e.x0 = coordinate(data + at + 1);
        e.y0 = coordinate(data + at + 3);
        e.cx = coordinate(data + at + 5);
        e.cy = coordinate(data + at + 7);
        e.x1 = coordinate(data + at + 9);
        e.y1 = coordinate(data + at + 11);
        if (e.x0 == e.x1 && e.y0 == e.y1)
            continue;
        e.setStraight((data[at] & 1) != 0 || e.computeStraight());
        e.orient();
        if (!e.straight() && (e.cx < e.x0 || e.cx > e.x1)) {
            GPUEdge second;
            if (e.splitAtXExtremum(second, true) && second.x0 != second.x1) {
                second.orient();
                edges.push_back(second);
            }
        }
        e.orient();
        if (e.x0 != e.x1 || e.y0 != e.y1)
            edges.push_back(e);
    }
    GPUFillPath path(edges, 0, evenOdd);
    for (size_t i = 0; i < edges.size(); ++i)
        path.addEdge(uint16_t(i));
    if (!path.tessellate())
        return 0;
    std::vector<float> positions;
    for (const float tolerance : {0.0f, 16.0f, 4096.0f}) {
        collectFillVertices(edges, path, tolerance, positions);
        if (positions.size() / 2 >= 0xFFFF)
            continue;
        path.triangulate(positions);
        if (path.triangles().size() % 3 != 0)
            std::abort();
        for (const uint16_t index : path.triangles()) {
            if (size_t(index) >= positions.size() / 2)
                std::abort();
        }
    }
    return 0;
}
