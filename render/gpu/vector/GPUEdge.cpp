#include "render/gpu/vector/GPUEdge.h"

#include <algorithm>
#include <utility>

namespace {

// The halves of an edge's extents share one scale: 64-bit sums and
// products never overflow for 32-bit coordinates.
int64_t halfTowardZero(int64_t value) {
    return value / 2;
}

}  // namespace

void GPUEdge::orient() {
    if (x1 < x0 || (x1 == x0 && y1 < y0)) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        flags ^= kReversed | kNegativeWinding;
    }
}

int GPUEdge::side(int32_t x, int32_t y) const {
    const int64_t e = int64_t(int32_t(uint32_t(x1) - uint32_t(x0))) * int64_t(int32_t(uint32_t(y) - uint32_t(y0)));
    const int64_t f = int64_t(int32_t(uint32_t(y1) - uint32_t(y0))) * int64_t(int32_t(uint32_t(x) - uint32_t(x0)));
    if (e == f)
        return 0;
    return f > e ? 1 : -1;
}

bool GPUEdge::isInteriorPoint(int32_t x, int32_t y) const {
    if (side(x, y) != 0)
        return false;
    if ((x == x0 && y == y0) || (x == x1 && y == y1))
        return false;
    return x >= std::min(x0, x1) && x <= std::max(x0, x1) && y >= std::min(y0, y1) && y <= std::max(y0, y1);
}

bool GPUEdge::computeStraight() const {
    // The sums wrap as 32-bit values would.
    const int32_t midX = int32_t(uint32_t(x0) + uint32_t(x1)) / 2;
    const int32_t midY = int32_t(uint32_t(y0) + uint32_t(y1)) / 2;
    if (cx == midX && cy == midY)
        return true;
    if (isInteriorPoint(cx, cy))
        return true;
    return (cx == x0 && cy == y0) || (cx == x1 && cy == y1);
}

int32_t GPUEdge::yAt(int32_t x) const {
    if (x <= x0)
        return y0;
    if (x >= x1)
        return y1;
    if (straight())
        return int32_t(int64_t(y0) + (int64_t(y1) - y0) * (int64_t(x) - x0) / (int64_t(x1) - x0));
    int64_t sx = x0, sy = y0, ex = x1, ey = y1;
    int64_t lx = int64_t(x0) + cx, ly = int64_t(y0) + cy;
    int64_t rx = int64_t(cx) + x1, ry = int64_t(cy) + y1;
    for (int guard = 0; guard < 80; ++guard) {
        const int64_t mx = (lx + rx) / 4;
        const int64_t my = (ly + ry) / 4;
        if (mx == x)
            return int32_t(my);
        if (x < mx) {
            // Left half: start, leg midpoint, split point.
            const int64_t controlX = lx / 2, controlY = ly / 2;
            ex = mx, ey = my;
            rx = controlX + ex, ry = controlY + ey;
            lx = sx + controlX, ly = sy + controlY;
        } else {
            const int64_t controlX = rx / 2, controlY = ry / 2;
            sx = mx, sy = my;
            lx = sx + controlX, ly = sy + controlY;
            rx = controlX + ex, ry = controlY + ey;
        }
        if (sx == ex)
            return int32_t(sy);
    }
    return int32_t((ly + ry) / 4);
}

float GPUEdge::yAtFloat(int32_t x) const {
    if (x <= x0)
        return float(y0);
    if (x >= x1)
        return float(y1);
    if (straight())
        return float(y0) + float(int64_t(y1) - y0) * float(int64_t(x) - x0) / float(int64_t(x1) - x0);
    const auto quarter = [](int64_t sum) { return (sum < 0 ? sum + 3 : sum) >> 2; };
    int64_t sx = x0, ex = x1;
    float sy = float(y0), ey = float(y1);
    int64_t lx = int64_t(x0) + cx, rx = int64_t(cx) + x1;
    float ly = float(y0) + float(cy), ry = float(cy) + float(y1);
    for (int guard = 0; guard < 80; ++guard) {
        const int64_t mx = quarter(lx + rx);
        const float my = (ly + ry) * 0.25f;
        if (mx == x)
            return my;
        if (x < mx) {
            const int64_t controlX = halfTowardZero(lx);
            const float controlY = ly * 0.5f;
            ex = mx, ey = my;
            rx = controlX + ex, ry = controlY + ey;
            lx = sx + controlX, ly = sy + controlY;
        } else {
            const int64_t controlX = halfTowardZero(rx);
            const float controlY = ry * 0.5f;
            sx = mx, sy = my;
            lx = sx + controlX, ly = sy + controlY;
            rx = controlX + ex, ry = controlY + ey;
        }
        if (sx == ex)
            return sy;
    }
    return (ly + ry) * 0.25f;
}

void GPUEdge::yAndTangentAt(int32_t x, int32_t& y, int64_t& dx, int64_t& dy) const {
    y = yAt(x);
    if (straight()) {
        dx = int64_t(x1) - x0;
        dy = int64_t(y1) - y0;
        return;
    }
    if (x <= x0) {
        dx = int64_t(cx) - x0;
        dy = int64_t(cy) - y0;
        return;
    }
    if (x >= x1) {
        dx = int64_t(x1) - cx;
        dy = int64_t(y1) - cy;
        return;
    }
    // The same halving as yAt; the final piece's leg sums give the
    // direction there.
    int64_t sx = x0, sy = y0, ex = x1, ey = y1;
    int64_t lx = int64_t(x0) + cx, ly = int64_t(y0) + cy;
    int64_t rx = int64_t(cx) + x1, ry = int64_t(cy) + y1;
    for (int guard = 0; guard < 80; ++guard) {
        const int64_t mx = (lx + rx) / 4;
        const int64_t my = (ly + ry) / 4;
        if (mx == x || sx == ex)
            break;
        if (x < mx) {
            const int64_t controlX = lx / 2, controlY = ly / 2;
            ex = mx, ey = my;
            rx = controlX + ex, ry = controlY + ey;
            lx = sx + controlX, ly = sy + controlY;
        } else {
            const int64_t controlX = rx / 2, controlY = ry / 2;
            sx = mx, sy = my;
            lx = sx + controlX, ly = sy + controlY;
            rx = controlX + ex, ry = controlY + ey;
        }
    }
    dx = rx - lx;
    dy = ry - ly;
}

bool GPUEdge::splitAt(GPUEdge& second, int32_t t, bool wide) {
    const int64_t tt = t;
    const auto split = [&](int32_t p0, int32_t c, int32_t p1, int32_t& q0Out, int32_t& q1Out, int32_t& m) {
        int64_t d0, d1;
        if (wide) {
            d0 = int64_t(c) - p0;
            d1 = int64_t(p1) - c;
        } else {
            d0 = int32_t(uint32_t(c) - uint32_t(p0));
            d1 = int32_t(uint32_t(p1) - uint32_t(c));
        }
        const int64_t q0 = int64_t(p0) * 65536 + tt * d0;
        const int64_t q1 = int64_t(c) * 65536 + tt * d1;
        // Q0·65536 needs 64 bits plus 16: the product is split to stay
        // exact.
        const int64_t dq = q1 - q0;
        const __int128 mid = (__int128(q0) * 65536 + __int128(tt) * dq) >> 32;
        q0Out = int32_t(q0 >> 16);
        q1Out = int32_t(q1 >> 16);
        m = int32_t(mid);
    };
    int32_t q0x, q1x, mx, q0y, q1y, my;
    split(x0, cx, x1, q0x, q1x, mx);
    split(y0, cy, y1, q0y, q1y, my);
    second = *this;
    second.x0 = mx;
    second.y0 = my;
    second.cx = q1x;
    second.cy = q1y;
    cx = q0x;
    cy = q0y;
    x1 = mx;
    y1 = my;
    const bool reversed = (flags & kReversed) != 0;
    second.flags &= uint16_t(~(reversed ? kCapAtEnd : kCapAtStart));
    flags &= uint16_t(~(reversed ? kCapAtStart : kCapAtEnd));
    second.setStraight(second.computeStraight());
    setStraight(computeStraight());
    return straight();
}

bool GPUEdge::splitAtXExtremum(GPUEdge& second, bool wide) {
    const int64_t d = 2 * int64_t(cx) - x1;
    int64_t t = 0;
    if (d != x0)
        t = ((int64_t(cx) - x0) * 65536) / (d - x0);
    if (t >= 1 && t <= 65535) {
        splitAt(second, int32_t(t), wide);
        // Both halves exactly x-monotone.
        second.cx = second.x0;
        cx = x1;
        if (cy == y1)
            setStraight(true);
        if (second.cy == second.y0)
            second.setStraight(true);
        return true;
    }
    setStraight(true);
    cx = t == 0 ? x0 : x1;
    return false;
}

bool GPUEdge::splitAtYExtremum(GPUEdge& second, bool wide) {
    const int64_t d = 2 * int64_t(cy) - y1;
    int64_t t = 0;
    if (d != y0)
        t = ((int64_t(cy) - y0) * 65536) / (d - y0);
    if (t >= 1 && t <= 65535) {
        splitAt(second, int32_t(t), wide);
        return true;
    }
    cy = t == 0 ? y0 : y1;
    return false;
}

namespace {

struct FlattenPiece {
    float x0, y0, cx, cy, x1, y1;
};

struct Flattener {
    float* points;
    float* normals;
    float tolerance;
    int written = 0;

    void emit(float x, float y, float nx, float ny) {
        points[written] = x;
        points[written + 1] = y;
        if (normals != nullptr) {
            normals[written] = nx;
            normals[written + 1] = ny;
        }
        written += 2;
    }
    static float midX(const FlattenPiece& p) { return ((p.x0 + p.cx) * 0.5f + (p.cx + p.x1) * 0.5f) * 0.5f; }
    static float midY(const FlattenPiece& p) { return ((p.y0 + p.cy) * 0.5f + (p.cy + p.y1) * 0.5f) * 0.5f; }
    bool flat(const FlattenPiece& p, int depth) const {
        if (depth <= 0)
            return true;
        const float dx = midX(p) - (p.x0 + p.x1) * 0.5f;
        const float dy = midY(p) - (p.y0 + p.y1) * 0.5f;
        return tolerance >= dx * dx + dy * dy;
    }
    static void halves(const FlattenPiece& p, FlattenPiece& left, FlattenPiece& right) {
        const float mx = midX(p), my = midY(p);
        left = {p.x0, p.y0, (p.x0 + p.cx) * 0.5f, (p.y0 + p.cy) * 0.5f, mx, my};
        right = {mx, my, (p.cx + p.x1) * 0.5f, (p.cy + p.y1) * 0.5f, p.x1, p.y1};
    }
    // The split point of a piece, whose tangent is parallel to its chord.
    void emitMid(const FlattenPiece& p) {
        emit(midX(p), midY(p), (p.y0 - p.y1) * 0.5f, (p.x1 - p.x0) * 0.5f);
    }
    void piece(const FlattenPiece& p, int depth) {
        if (flat(p, depth)) {
            emitMid(p);
            return;
        }
        FlattenPiece left, right;
        halves(p, left, right);
        piece(left, depth - 1);
        emitMid(p);
        piece(right, depth - 1);
    }
};

int flattenEdge(const GPUEdge& e, float* points, float* normals, float tolerance, int depth) {
    Flattener out{points, normals, tolerance};
    if (e.straight()) {
        const float nx = float(int64_t(e.y0) - e.y1);
        const float ny = float(int64_t(e.x1) - e.x0);
        out.emit(float(e.x0), float(e.y0), nx, ny);
        out.emit(float(e.x1), float(e.y1), nx, ny);
        return out.written;
    }
    const FlattenPiece whole{float(e.x0), float(e.y0), float(e.cx), float(e.cy), float(e.x1), float(e.y1)};
    out.emit(whole.x0, whole.y0, float(int64_t(e.y0) - e.cy), float(int64_t(e.cx) - e.x0));
    if (!out.flat(whole, depth)) {
        FlattenPiece left, right;
        Flattener::halves(whole, left, right);
        out.piece(left, depth - 1);
        out.piece(right, depth - 1);
    }
    out.emit(whole.x1, whole.y1, float(int64_t(e.cy) - e.y1), float(int64_t(e.x1) - e.cx));
    return out.written;
}

}  // namespace

int GPUEdge::flattenWithNormals(float* points, float* normals, float tolerance, int depth) const {
    return flattenEdge(*this, points, normals, tolerance, depth);
}

int GPUEdge::flatten(float* points, float tolerance, int depth) const {
    return flattenEdge(*this, points, nullptr, tolerance, depth);
}

void GPUEdge::startDirection(int64_t& dx, int64_t& dy) const {
    const int64_t ax = int64_t(x0) - 2 * int64_t(cx) + x1;
    const int64_t ay = int64_t(y0) - 2 * int64_t(cy) + y1;
    const int64_t bx = int64_t(cx) - x0;
    const int64_t by = int64_t(cy) - y0;
    dx = (ax + 32 * bx) >> 8;
    dy = (ay + 32 * by) >> 8;
}

void evaluateQuadratic(const GPUEdge& e, float t, float& x, float& y) {
    const float u = 1.0f - t;
    x = float(e.x0) * u * u + 2.0f * t * u * float(e.cx) + t * t * float(e.x1);
    y = float(e.y0) * u * u + 2.0f * t * u * float(e.cy) + t * t * float(e.y1);
}
