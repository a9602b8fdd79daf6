#include "render/gpu/vector/GPUStrokePath.h"

#include <algorithm>
#include <cmath>

namespace {

// Times the length must be quartered until its square is within the
// tolerance.
int quarteringsFor(float length, float tolerance) {
    int count = 0;
    while (length * length > tolerance && count < 32) {
        length *= 0.25f;
        count++;
    }
    return count;
}

void scaleTo(float& x, float& y, float length) {
    const float current = std::sqrt(x * x + y * y);
    if (current != 0) {
        x *= length / current;
        y *= length / current;
    }
}

// The path-start point S, the path-end point E and the points the cap
// directions are taken against.
struct CapPoints {
    float sx, sy, ex, ey;
    float towardSx, towardSy;  // T for the start cap
    float towardEx, towardEy;  // T for the end cap
};

CapPoints capPoints(const GPUEdge& e) {
    const bool reversed = (e.flags & GPUEdge::kReversed) != 0;
    CapPoints c{};
    c.sx = float(reversed ? e.x1 : e.x0);
    c.sy = float(reversed ? e.y1 : e.y0);
    c.ex = float(reversed ? e.x0 : e.x1);
    c.ey = float(reversed ? e.y0 : e.y1);
    if (e.straight()) {
        c.towardSx = c.ex, c.towardSy = c.ey;
        c.towardEx = c.sx, c.towardEy = c.sy;
    } else {
        c.towardSx = c.towardEx = float(e.cx);
        c.towardSy = c.towardEy = float(e.cy);
    }
    return c;
}

}  // namespace

uint16_t StrokeVertices::add(float x, float y, float nx, float ny) {
    const auto index = uint16_t(count());
    positions.insert(positions.end(), {x, y});
    normals.insert(normals.end(), {nx, ny});
    return index;
}

void GPUStrokePath::addJoin(int32_t px, int32_t py, int32_t cx, int32_t cy, int32_t nx, int32_t ny) {
    if (m_joins.empty())
        m_joins.reserve(72);
    m_joins.insert(m_joins.end(), {px, py, cx, cy, nx, ny});
}

void GPUStrokePath::closeRun(size_t firstOfRun) {
    for (size_t at = m_edgeList.size(); at > firstOfRun; --at) {
        GPUEdge& e = m_edges[m_edgeList[at - 1]];
        if ((e.flags & GPUEdge::kCapAtStart) != 0) {
            e.flags &= uint16_t(~GPUEdge::kCapAtStart);
            return;
        }
    }
}

void GPUStrokePath::buildGeometry(const GpuStrokeParameters& stroke, float tolerance, bool reset, bool hairline,
                                  StrokeVertices& shape) {
    if (reset) {
        m_hairlines.clear();
        m_triangles.clear();
    }
    if (m_edgeList.empty() || !(hairline ? m_hairlines : m_triangles).empty())
        return;
    for (const uint16_t index : m_edgeList) {
        const GPUEdge& e = m_edges[index];
        const uint32_t n = e.pointCount;
        if (n < 2)
            continue;
        const uint32_t f = e.firstPoint;
        for (uint32_t k = 0; k + 1 < n; ++k) {
            if (hairline) {
                m_hairlines.insert(m_hairlines.end(), {uint16_t(f + k), uint16_t(f + k + 1)});
            } else {
                triangle(uint16_t(f + k), uint16_t(f + k + 1), uint16_t(f + k + n));
                triangle(uint16_t(f + k + 1), uint16_t(f + k + n + 1), uint16_t(f + k + n));
            }
        }
    }
    if (hairline)
        return;
    const float hw = stroke.width * 0.5f;
    for (const uint16_t index : m_edgeList) {
        const GPUEdge& e = m_edges[index];
        const CapPoints c = capPoints(e);
        if (stroke.startCap == GpuStrokeParameters::kCapRound && (e.flags & GPUEdge::kCapAtStart) != 0)
            addRoundCap(hw, c.sx, c.sy, c.sy - c.towardSy, c.towardSx - c.sx, tolerance, shape);
        if (stroke.endCap == GpuStrokeParameters::kCapRound && (e.flags & GPUEdge::kCapAtEnd) != 0)
            addRoundCap(hw, c.ex, c.ey, c.ey - c.towardEy, c.towardEx - c.ex, tolerance, shape);
    }
    addJoins(stroke.join, hw, tolerance, shape);
}

void GPUStrokePath::addRoundCap(float hw, float x, float y, float dx, float dy, float tolerance,
                                StrokeVertices& shape) {
    if (dx == 0 && dy == 0)
        return;
    const uint16_t first = shape.add(x, y, dx, dy);
    const uint16_t second = shape.add(x, y, -dx, -dy);
    const uint16_t third = shape.add(x, y, -dy, dx);
    triangle(first, second, third);
    if (tolerance < hw * hw) {
        const int depth = std::max(1, quarteringsFor(hw, tolerance));
        subdivideArc(first, third, x, y, dx, dy, -dy, dx, depth, shape);
        subdivideArc(second, third, x, y, -dx, -dy, -dy, dx, depth, shape);
    }
}

void GPUStrokePath::subdivideArc(uint16_t a, uint16_t b, float x, float y, float dax, float day, float dbx,
                                 float dby, int depth, StrokeVertices& shape) {
    if (depth <= 0)
        return;
    const float mx = (dax + dbx) * 0.5f, my = (day + dby) * 0.5f;
    const uint16_t middle = shape.add(x, y, mx, my);
    triangle(a, b, middle);
    subdivideArc(a, middle, x, y, dax, day, mx, my, depth - 1, shape);
    subdivideArc(b, middle, x, y, dbx, dby, mx, my, depth - 1, shape);
}

void GPUStrokePath::addJoins(int32_t join, float hw, float tolerance, StrokeVertices& shape) {
    for (size_t at = 0; at + 6 <= m_joins.size(); at += 6) {
        const float px = float(m_joins[at]), py = float(m_joins[at + 1]);
        const float cx = float(m_joins[at + 2]), cy = float(m_joins[at + 3]);
        const float nx = float(m_joins[at + 4]), ny = float(m_joins[at + 5]);
        float ax = py - cy, ay = cx - px;
        float bx = cy - ny, by = nx - cx;
        const float m = ax * by - ay * bx;
        if (m > 0) {
            const float oax = ax, oay = ay;
            ax = -bx, ay = -by;
            bx = -oax, by = -oay;
        }
        if (m > -0.0001f && m < 0.0001f && ax * bx + ay * by < 0) {
            // The path turns back on itself.
            if (join == GpuStrokeParameters::kJoinRound)
                addRoundCap(hw, cx, cy, cy - ny, nx - cx, tolerance, shape);
            continue;
        }
        const uint16_t centre = shape.add(cx, cy, 0, 0);
        const uint16_t va = shape.add(cx, cy, ax, ay);
        const uint16_t vb = shape.add(cx, cy, bx, by);
        triangle(centre, va, vb);
        if (join != GpuStrokeParameters::kJoinRound || tolerance > hw * hw)
            continue;
        scaleTo(ax, ay, 1.0f);
        scaleTo(bx, by, 1.0f);
        const float f = ax * bx + ay * by;
        if (f < -0.01f) {
            const int depth = quarteringsFor(hw, tolerance);
            const float fx = (ay - by) * 0.5f, fy = (bx - ax) * 0.5f;
            const uint16_t fourth = shape.add(cx, cy, fx, fy);
            triangle(va, vb, fourth);
            subdivideArc(va, fourth, cx, cy, ax, ay, fx, fy, depth, shape);
            subdivideArc(vb, fourth, cx, cy, bx, by, fx, fy, depth, shape);
        } else {
            subdivideArc(va, vb, cx, cy, ax, ay, bx, by, quarteringsFor(hw * (1 - f), tolerance), shape);
        }
    }
}

void addSquareCap(float hw, float x, float y, float nx, float ny, const GpuFloatMatrix& m, const GpuFloatMatrix& n,
                  StrokeVertices& scratch) {
    float tx = m.a * -ny + m.c * nx;
    float ty = m.b * -ny + m.d * nx;
    scaleTo(tx, ty, hw);
    const float ex = n.a * tx + n.c * ty;
    const float ey = n.b * tx + n.d * ty;
    const uint16_t first = scratch.add(x, y, nx, ny);
    scratch.add(x, y, -nx, -ny);
    scratch.add(x + ex, y + ey, nx, ny);
    scratch.add(x + ex, y + ey, -nx, -ny);
    scratch.indices.insert(scratch.indices.end(), {first, uint16_t(first + 1), uint16_t(first + 2),
                                                   uint16_t(first + 1), uint16_t(first + 2), uint16_t(first + 3)});
}

void GPUStrokePath::addDeviceExtras(const GpuStrokeParameters& stroke, float scale, const GpuFloatMatrix& m,
                                    const GpuFloatMatrix& n, StrokeVertices& scratch) const {
    const float hw = std::max(0.5f, stroke.width * 0.5f * scale);
    if ((stroke.startCap == GpuStrokeParameters::kCapSquare || stroke.endCap == GpuStrokeParameters::kCapSquare) &&
        !m_edgeList.empty()) {
        for (const uint16_t index : m_edgeList) {
            const GPUEdge& e = m_edges[index];
            const CapPoints c = capPoints(e);
            if ((e.flags & GPUEdge::kCapAtStart) != 0 && stroke.startCap == GpuStrokeParameters::kCapSquare)
                addSquareCap(hw, c.sx, c.sy, c.sy - c.towardSy, c.towardSx - c.sx, m, n, scratch);
            if ((e.flags & GPUEdge::kCapAtEnd) != 0 && stroke.endCap == GpuStrokeParameters::kCapSquare)
                addSquareCap(hw, c.ex, c.ey, c.ey - c.towardEy, c.towardEx - c.ex, m, n, scratch);
        }
    }
    if (!m_joins.empty() && stroke.join == GpuStrokeParameters::kJoinMiter)
        addMiters(hw, stroke.miterLimit, n, scratch);
}

void GPUStrokePath::addMiters(float hw, float miterLimit, const GpuFloatMatrix& n, StrokeVertices& scratch) const {
    for (size_t at = 0; at + 6 <= m_joins.size(); at += 6) {
        const float px = float(m_joins[at]), py = float(m_joins[at + 1]);
        const float cx = float(m_joins[at + 2]), cy = float(m_joins[at + 3]);
        const float qx = float(m_joins[at + 4]), qy = float(m_joins[at + 5]);
        const float ux = cx - px, uy = cy - py;
        const float vx = qx - cx, vy = qy - cy;
        const float m = ux * vy - uy * vx;
        if (m > -0.0001f && m < 0.0001f)
            continue;
        float ax, ay, bx, by;
        if (m > 0)
            ax = vy, ay = -vx, bx = uy, by = -ux;
        else
            ax = -uy, ay = ux, bx = -vy, by = vx;
        const uint16_t va = scratch.add(cx, cy, ax, ay);
        const uint16_t vb = scratch.add(cx, cy, bx, by);
        // Device directions through N transposed.
        float d1x = n.a * ax + n.b * ay, d1y = n.c * ax + n.d * ay;
        float d2x = n.a * bx + n.b * by, d2y = n.c * bx + n.d * by;
        scaleTo(d1x, d1y, hw);
        scaleTo(d2x, d2y, hw);
        float mx = d1x + d2x, my = d1y + d2y;
        scaleTo(mx, my, 1.0f);
        const float i = std::fabs(d2x * mx + d2y * my);
        const float j = hw / i;
        const auto toShape = [&n](float x, float y, float& sx, float& sy) {
            sx = n.a * x + n.c * y;
            sy = n.b * x + n.d * y;
        };
        if (j <= miterLimit) {
            float sx, sy;
            toShape(mx * hw * j, my * hw * j, sx, sy);
            const uint16_t tip = scratch.add(cx + sx, cy + sy, 0, 0);
            scratch.indices.insert(scratch.indices.end(), {va, vb, tip});
            continue;
        }
        const float l = hw * miterLimit;
        const float k = std::fabs(d2x * my - d2y * mx);
        const float t2 = hw * (j - miterLimit) * i / k;
        const float w1x = l * mx + t2 * -my, w1y = l * my + t2 * mx;
        const float w2x = l * mx - t2 * -my, w2y = l * my - t2 * mx;
        float s1x, s1y, s2x, s2y, sx, sy;
        toShape(w1x, w1y, s1x, s1y);
        toShape(w2x, w2y, s2x, s2y);
        toShape(l * mx, l * my, sx, sy);
        const uint16_t cut1 = scratch.add(cx + s1x, cy + s1y, 0, 0);
        const uint16_t cut2 = scratch.add(cx + s2x, cy + s2y, 0, 0);
        const uint16_t x = sx * s2y - sy * s2x < 0 ? vb : va;
        scratch.indices.insert(scratch.indices.end(), {va, vb, cut1, x, cut1, cut2});
    }
}

bool GPUStrokePath::bounds(int32_t& xmin, int32_t& ymin, int32_t& xmax, int32_t& ymax) const {
    if (m_edgeList.empty())
        return false;
    const GPUEdge& first = m_edges[m_edgeList.front()];
    xmin = std::min(first.x0, first.x1), xmax = std::max(first.x0, first.x1);
    ymin = std::min(first.y0, first.y1), ymax = std::max(first.y0, first.y1);
    for (const uint16_t index : m_edgeList) {
        const GPUEdge& e = m_edges[index];
        xmin = std::min({xmin, e.x0, e.x1}), xmax = std::max({xmax, e.x0, e.x1});
        ymin = std::min({ymin, e.y0, e.y1}), ymax = std::max({ymax, e.y0, e.y1});
    }
    return true;
}
