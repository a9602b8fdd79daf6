// GPUFillPath: the edges of one fill style of a shape, turned into
// triangles in two stages. Once, a vertical sweep from left to right keeps
// the edges ordered by y, finds their crossings and records the filled
// area between sweep positions as trapezoids (GPUFillRegion), linked into
// chains that are x-monotone polygons. Whenever the shape's flattening
// changes, every chain is triangulated over the flattened edge points.
#pragma once

#include <cstdint>
#include <vector>

#include "render/gpu/vector/GPUEdge.h"

struct GPUFillRegion {
    // Links are 32-bit: a star of a thousand points already makes more
    // than 65,535 regions.
    static constexpr uint32_t kNone = 0xFFFFFFFF;
    static constexpr uint16_t kNoVertex = 0xFFFF;

    // Corners: A on the first (smaller y) edge, B on the second.
    int32_t xLeftA = 0;
    int32_t yLeftA = 0;
    int32_t xRightA = 0;
    int32_t yRightA = 0;
    int32_t xRightB = 0;
    int32_t yRightB = 0;
    int32_t xLeftB = 0;
    int32_t yLeftB = 0;
    uint32_t previous = kNone;
    uint32_t next = kNone;
    int32_t secondEdge = 0;
    int32_t firstEdge = 0;
    // Set by the vertex collection: a chain's first region holds its left
    // corners (second edge's, then first edge's), its last region its right
    // ones, after the left ones when it is both.
    uint16_t firstVertex = kNoVertex;
};

class GPUFillPath {
public:
    // The edges live in the shape's edge array.
    GPUFillPath(std::vector<GPUEdge>& edges, int32_t fillStyle, bool evenOdd)
        : m_edges(edges), m_fillStyle(fillStyle), m_evenOdd(evenOdd) {}

    void addEdge(uint16_t index) { m_edgeList.push_back(index); }
    // The sweep; consumes the edge list. False without edges.
    bool tessellate();
    // The triangle list over the flattened points (x, y floats), after
    // the vertex collection numbered corners and edge points.
    void triangulate(const std::vector<float>& positions);
    // Of the vertices the triangles use, floored and ceiled; false without
    // triangles.
    bool bounds(const std::vector<float>& positions, int32_t& xmin, int32_t& ymin, int32_t& xmax,
                int32_t& ymax) const;

    int32_t fillStyle() const { return m_fillStyle; }
    bool evenOdd() const { return m_evenOdd; }
    const std::vector<uint16_t>& edgeList() const { return m_edgeList; }
    std::vector<GPUFillRegion>& regions() { return m_regions; }
    const std::vector<uint16_t>& triangles() const { return m_triangles; }

private:
    struct IntersectionCacheEntry {
        int32_t edgeA = -1;
        int32_t edgeB = -1;
        IntersectionPoints points;
    };
    friend class FillSweep;
    friend class ChainTriangulation;

    // The crossings of two edges, from the cache when the pair met before.
    const IntersectionPoints& crossings(int32_t a, int32_t b);

    std::vector<GPUEdge>& m_edges;
    int32_t m_fillStyle;
    bool m_evenOdd;
    std::vector<uint16_t> m_edgeList;
    std::vector<uint16_t> m_triangles;
    std::vector<GPUFillRegion> m_regions;
    IntersectionCacheEntry m_intersectionCache[16];
};
