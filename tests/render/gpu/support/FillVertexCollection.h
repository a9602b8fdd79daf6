// The shape's vertex collection, stood in for the fill path's tests and
// fuzzing: every edge flattened in turn into the positions, then the
// chains' corner vertices numbered after them.
#pragma once

#include <cstdint>
#include <vector>

#include "render/gpu/vector/GPUFillPath.h"

inline void collectFillVertices(std::vector<GPUEdge>& edges, GPUFillPath& path, float tolerance,
                                std::vector<float>& positions) {
    positions.clear();
    float buffer[GPUEdge::kMaxFlattenedFloats];
    for (GPUEdge& e : edges) {
        const int floats = e.flatten(buffer, tolerance, GPUEdge::kFlattenDepth);
        e.firstPoint = uint32_t(positions.size() / 2);
        e.pointCount = uint16_t(floats / 2);
        positions.insert(positions.end(), buffer, buffer + floats);
    }
    const auto point = [&](int32_t x, int32_t y) {
        positions.push_back(float(x));
        positions.push_back(float(y));
    };
    for (GPUFillRegion& r : path.regions()) {
        const bool first = r.previous == GPUFillRegion::kNone;
        const bool last = r.next == GPUFillRegion::kNone;
        if (!first && !last)
            continue;
        r.firstVertex = uint16_t(positions.size() / 2);
        if (first) {
            point(r.xLeftB, r.yLeftB);
            point(r.xLeftA, r.yLeftA);
        }
        if (last) {
            point(r.xRightB, r.yRightB);
            point(r.xRightA, r.yRightA);
        }
    }
}
