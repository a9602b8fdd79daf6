#include "tests/render/software/support/EdgeList.h"

#include <cmath>

void EdgeList::push(const SCURVE& curve, RColor* fill, EdgeRule rule) {
    REdge edge;
    edge.curve = curve;
    edge.dir = 1;
    if (curve.anchor1.y > curve.anchor2.y) {
        edge.curve.reverse();
        edge.dir = -1;
    }
    edge.colour1 = fill;
    edge.rule = rule;
    m_edges.push_back(edge);
}

void EdgeList::addLine(SPOINT from, SPOINT to, RColor* fill, EdgeRule rule) {
    if (from.y == to.y) {
        return;
    }
    SCURVE line;
    line.setLine(from, to);
    push(line, fill, rule);
}

void EdgeList::addCurve(SPOINT from, SPOINT control, SPOINT to, RColor* fill, EdgeRule rule) {
    double denom = double(from.y) - 2.0 * control.y + to.y;
    double t = denom != 0.0 ? (double(from.y) - control.y) / denom : -1.0;
    if (t > 0.0 && t < 1.0) {
        auto at = [t](double p0, double p1, double p2) {
            return int32_t(std::lround((1 - t) * (1 - t) * p0 + 2 * t * (1 - t) * p1 + t * t * p2));
        };
        auto lerp = [t](int32_t p, int32_t q) { return int32_t(std::lround(p + t * (q - p))); };
        SPOINT middle{at(from.x, control.x, to.x), at(from.y, control.y, to.y)};
        SPOINT c1{lerp(from.x, control.x), middle.y};
        SPOINT c2{lerp(control.x, to.x), middle.y};
        addCurve(from, c1, middle, fill, rule);
        addCurve(middle, c2, to, fill, rule);
        return;
    }
    if (from.y == to.y) {
        return;
    }
    SCURVE curve;
    curve.set(from, control, to);
    push(curve, fill, rule);
}

void EdgeList::addPolygon(std::initializer_list<SPOINT> points, RColor* fill, EdgeRule rule) {
    const SPOINT* p = points.begin();
    size_t n = points.size();
    for (size_t i = 0; i < n; i++) {
        addLine(p[i], p[(i + 1) % n], fill, rule);
    }
}

void EdgeList::addRect(int32_t xmin, int32_t xmax, int32_t ymin, int32_t ymax, RColor* fill, EdgeRule rule) {
    addPolygon({{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}}, fill, rule);
}

REdge* EdgeList::head() {
    for (size_t i = 0; i < m_edges.size(); i++) {
        m_edges[i].next = i + 1 < m_edges.size() ? &m_edges[i + 1] : nullptr;
    }
    return m_edges.empty() ? nullptr : &m_edges[0];
}
