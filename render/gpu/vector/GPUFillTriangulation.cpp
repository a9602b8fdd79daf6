// Triangulation of the fill path's chains: each chain of regions is an
// x-monotone polygon whose two sides are the flattened points of its
// boundary edges, triangulated with the standard stack method.
#include <algorithm>
#include <cmath>

#include "render/gpu/vector/GPUFillPath.h"

class ChainTriangulation {
public:
    ChainTriangulation(GPUFillPath& path, const std::vector<float>& positions)
        : m_path(path), m_edges(path.m_edges), m_positions(positions) {}

    void run();

private:
    struct Pending {
        uint16_t vertex;
        int list;  // 1 the second-edge side, 2 the first-edge side
        size_t position;
    };

    float px(uint32_t v) const { return m_positions[2 * size_t(v)]; }
    float py(uint32_t v) const { return m_positions[2 * size_t(v) + 1]; }
    // The edge's flattened points after (x, y), appended to the side.
    void appendAfter(std::vector<uint16_t>& side, int32_t edge, int32_t x, int32_t y) const;
    // Drops the points at or beyond (x, y) from the end of the side.
    void dropFrom(std::vector<uint16_t>& side, int32_t x, int32_t y) const;
    void triangulatePolygon();
    void closeSliver(int32_t edge, int32_t rightX, uint16_t r, bool positive);
    void emit(uint16_t a, uint16_t b, uint16_t c) {
        m_path.m_triangles.insert(m_path.m_triangles.end(), {a, b, c});
    }
    float orient(uint16_t p, uint16_t q, uint16_t r) const {
        return (px(q) - px(p)) * (py(r) - py(p)) - (py(q) - py(p)) * (px(r) - px(p));
    }

    GPUFillPath& m_path;
    std::vector<GPUEdge>& m_edges;
    const std::vector<float>& m_positions;
    std::vector<uint16_t> m_second;
    std::vector<uint16_t> m_first;
    // Pending reflex vertices: grows with the chain.
    std::vector<Pending> m_stack;
};

void ChainTriangulation::appendAfter(std::vector<uint16_t>& side, int32_t edge, int32_t x, int32_t y) const {
    const GPUEdge& e = m_edges[size_t(edge)];
    for (uint32_t i = e.firstPoint; i < e.firstPoint + e.pointCount; ++i) {
        if (px(i) > float(x) || (px(i) == float(x) && py(i) > float(y)))
            side.push_back(uint16_t(i));
    }
}

void ChainTriangulation::dropFrom(std::vector<uint16_t>& side, int32_t x, int32_t y) const {
    while (side.size() > 1) {
        const uint16_t v = side.back();
        if (px(v) > float(x) || (px(v) == float(x) && py(v) >= float(y)))
            side.pop_back();
        else
            break;
    }
}

void ChainTriangulation::closeSliver(int32_t edge, int32_t rightX, uint16_t r, bool positive) {
    const GPUEdge& e = m_edges[size_t(edge)];
    if (e.x1 <= rightX || e.pointCount < 2)
        return;
    uint32_t p = e.firstPoint;
    for (uint32_t i = e.firstPoint; i < e.firstPoint + e.pointCount; ++i) {
        if (px(i) <= float(rightX))
            p = i;
    }
    const uint32_t q = p + 1;
    if (q >= e.firstPoint + e.pointCount)
        return;
    const float cross = (px(p) - px(r)) * (py(q) - py(r)) - (px(q) - px(r)) * (py(p) - py(r));
    if (positive ? cross > 0 : cross <= 0)
        emit(uint16_t(p), r, uint16_t(q));
}

void ChainTriangulation::triangulatePolygon() {
    const std::vector<uint16_t>& l1 = m_second;
    const std::vector<uint16_t>& l2 = m_first;
    if (l1.empty() || l2.empty() || l1.size() + l2.size() < 3)
        return;
    m_path.m_triangles.reserve(m_path.m_triangles.size() + 3 * (l1.size() + l2.size()));
    size_t i1 = 0, i2 = 0;
    m_stack.clear();
    // The list the next vertex comes from.
    const auto nextList = [&]() {
        if (i1 >= l1.size())
            return 2;
        if (i2 >= l2.size())
            return 1;
        if (px(l1[i1]) != px(l2[i2]))
            return px(l2[i2]) < px(l1[i1]) ? 2 : 1;
        return m_stack.size() < 2 || m_stack.back().list == 2 ? 2 : 1;
    };
    const auto next = [&]() {
        return nextList() == 2 ? Pending{l2[i2], 2, i2++} : Pending{l1[i1], 1, i1++};
    };
    const auto isLast = [&](const Pending& p) { return p.position + 1 == (p.list == 1 ? l1.size() : l2.size()); };
    const auto adjacent = [&](const Pending& v, const Pending& s) {
        if (v.list == s.list)
            return v.position == s.position + 1;
        return (isLast(v) && isLast(s)) || (v.position == 0 && s.position == 0);
    };
    const size_t total = l1.size() + l2.size();
    m_stack.push_back(next());
    m_stack.push_back(next());
    // The vertex after these two decides whether they are in order.
    if (total > 2 && m_stack[1].position == 0 && nextList() == m_stack[0].list &&
        px(m_stack[0].vertex) == px(m_stack[1].vertex))
        std::swap(m_stack[0], m_stack[1]);
    for (size_t taken = 2; taken < total; ++taken) {
        const Pending v = next();
        const bool toBottom = adjacent(v, m_stack.front());
        const bool toTop = adjacent(v, m_stack.back());
        if (toBottom && toTop) {
            for (size_t k = 0; k + 1 < m_stack.size(); ++k)
                emit(v.vertex, m_stack[k].vertex, m_stack[k + 1].vertex);
            return;
        }
        if (toBottom) {
            for (size_t k = 0; k + 1 < m_stack.size(); ++k)
                emit(v.vertex, m_stack[k].vertex, m_stack[k + 1].vertex);
            const Pending top = m_stack.back();
            m_stack.clear();
            m_stack.push_back(top);
            m_stack.push_back(v);
        } else if (toTop) {
            while (m_stack.size() >= 2) {
                const uint16_t a = m_stack.back().vertex;
                const uint16_t b = m_stack[m_stack.size() - 2].vertex;
                const float turn = orient(b, a, v.vertex);
                if (v.list == 1 ? turn <= 0 : turn >= 0) {
                    if (v.list == 1)
                        emit(b, v.vertex, a);
                    else
                        emit(v.vertex, b, a);
                    m_stack.pop_back();
                } else {
                    break;
                }
            }
            m_stack.push_back(v);
        } else {
            m_stack.push_back(v);
        }
    }
}

void ChainTriangulation::run() {
    std::vector<GPUFillRegion>& regions = m_path.m_regions;
    m_path.m_triangles.clear();
    m_path.m_triangles.reserve(2 * regions.size());
    m_second.reserve(1000);
    m_first.reserve(1000);
    for (const GPUFillRegion& h : regions) {
        if (h.previous != GPUFillRegion::kNone || h.firstVertex == GPUFillRegion::kNoVertex)
            continue;
        m_second.assign(1, h.firstVertex);
        m_first.assign(1, uint16_t(h.firstVertex + 1));
        appendAfter(m_second, h.secondEdge, h.xLeftB, h.yLeftB);
        appendAfter(m_first, h.firstEdge, h.xLeftA, h.yLeftA);
        const GPUFillRegion* z = &h;
        while (z->next != GPUFillRegion::kNone) {
            const GPUFillRegion& following = regions[z->next];
            if (following.secondEdge != z->secondEdge)
                appendAfter(m_second, following.secondEdge, h.xLeftB, h.yLeftB);
            if (following.firstEdge != z->firstEdge)
                appendAfter(m_first, following.firstEdge, h.xLeftA, h.yLeftA);
            z = &following;
        }
        dropFrom(m_second, z->xRightB, z->yRightB);
        dropFrom(m_first, z->xRightA, z->yRightA);
        if (z == &h) {
            m_second.push_back(uint16_t(h.firstVertex + 2));
            m_first.push_back(uint16_t(h.firstVertex + 3));
        } else {
            m_second.push_back(z->firstVertex);
            m_first.push_back(uint16_t(z->firstVertex + 1));
        }
        triangulatePolygon();
        closeSliver(z->firstEdge, z->xRightA, m_first.back(), true);
        closeSliver(z->secondEdge, z->xRightB, m_second.back(), false);
    }
}

void GPUFillPath::triangulate(const std::vector<float>& positions) {
    ChainTriangulation(*this, positions).run();
}

bool GPUFillPath::bounds(const std::vector<float>& positions, int32_t& xmin, int32_t& ymin, int32_t& xmax,
                         int32_t& ymax) const {
    if (m_triangles.empty())
        return false;
    float lowX = positions[2 * size_t(m_triangles[0])], highX = lowX;
    float lowY = positions[2 * size_t(m_triangles[0]) + 1], highY = lowY;
    for (const uint16_t v : m_triangles) {
        const float x = positions[2 * size_t(v)], y = positions[2 * size_t(v) + 1];
        lowX = std::min(lowX, x), highX = std::max(highX, x);
        lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
    xmin = int32_t(std::floor(lowX));
    ymin = int32_t(std::floor(lowY));
    xmax = int32_t(std::ceil(highX));
    ymax = int32_t(std::ceil(highY));
    return true;
}
