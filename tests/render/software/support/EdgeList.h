// Hand-made edge lists for the renderer's tests, tools and benchmarks: lines,
// quadratic curves, polygons and rectangles on the sub-pixel grid, oriented
// downward with their winding direction, as the edge builders make them.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>

#include "render/software/REdge.h"

class EdgeList {
public:
    // Horizontal lines bound nothing and are dropped.
    void addLine(SPOINT from, SPOINT to, RColor* fill, EdgeRule rule);
    // Split at its extremum in y when it has one.
    void addCurve(SPOINT from, SPOINT control, SPOINT to, RColor* fill, EdgeRule rule);
    void addPolygon(std::initializer_list<SPOINT> points, RColor* fill, EdgeRule rule);
    void addRect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax, RColor* fill, EdgeRule rule);

    // The edges linked as one shape; null when empty.
    REdge* head();
    size_t size() const { return m_edges.size(); }

private:
    void push(const SCURVE& curve, RColor* fill, EdgeRule rule);

    std::deque<REdge> m_edges;
};
