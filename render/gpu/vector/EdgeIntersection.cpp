// Where two edges cross: straight pairs in float, curves stepped in eight
// 24.8 chords whose crossings are found exactly in integers.
#include <algorithm>
#include <cmath>
#include <utility>

#include "render/gpu/vector/GPUEdge.h"

namespace {

struct Chord {
    int64_t x0, y0, x1, y1;
};

// The cross product of 24.8 values: coordinates of 32-bit edges reach 40
// bits and their differences 41, so the products need 128 bits.
__int128 sideOf(const Chord& line, int64_t x, int64_t y) {
    return __int128(line.y1 - line.y0) * (x - line.x0) - __int128(line.x1 - line.x0) * (y - line.y0);
}

// Exactly one of the two side values is negative.
bool straddles(__int128 first, __int128 second) {
    return (first < 0) != (second < 0);
}

// The crossing fraction along a (16.16) when the chords cross.
bool intersectChords(const Chord& a, const Chord& b, int32_t& fraction) {
    const __int128 b0 = sideOf(a, b.x0, b.y0);
    const __int128 b1 = sideOf(a, b.x1, b.y1);
    const __int128 a0 = sideOf(b, a.x0, a.y0);
    const __int128 a1 = sideOf(b, a.x1, a.y1);
    if (!straddles(b0, b1) || !straddles(a0, a1))
        return false;
    const __int128 denominator =
        __int128(a.x1 - a.x0) * (b.y1 - b.y0) - __int128(a.y1 - a.y0) * (b.x1 - b.x0);
    if (denominator == 0)
        return false;
    // a0 is b's side value of a's start; a crosses where it reaches 0.
    const double along = double(a0) / double(a0 - a1);
    fraction = int32_t(along * 65536.0 + 0.5);
    return true;
}

Chord chordOf(const EdgeStepper& s) {
    return {s.x, s.y, s.nextX, s.nextY};
}

Chord lineChord(const GPUEdge& e) {
    return {int64_t(e.x0) << 8, int64_t(e.y0) << 8, int64_t(e.x1) << 8, int64_t(e.y1) << 8};
}

void store(const GPUEdge& curve, const EdgeStepper& s, int32_t fraction, IntersectionPoints& out) {
    const float t = float((double(s.counter) * 65536.0 + fraction) * (1.0 / 524288.0));
    evaluateQuadratic(curve, t, out.x[out.count], out.y[out.count]);
    out.count++;
}

int intersectStraight(const GPUEdge& e1, const GPUEdge& e2, IntersectionPoints& out) {
    if ((e1.x0 == e2.x0 && e1.y0 == e2.y0) || (e1.x1 == e2.x1 && e1.y1 == e2.y1))
        return 0;
    const float dx1 = float(int64_t(e1.x1) - e1.x0), dy1 = float(int64_t(e1.y1) - e1.y0);
    const float dx2 = float(int64_t(e2.x1) - e2.x0), dy2 = float(int64_t(e2.y1) - e2.y0);
    const auto side = [](float sx, float sy, float dx, float dy, float px, float py) {
        return dy * (px - sx) - dx * (py - sy);
    };
    const float s20 = side(float(e1.x0), float(e1.y0), dx1, dy1, float(e2.x0), float(e2.y0));
    const float s21 = side(float(e1.x0), float(e1.y0), dx1, dy1, float(e2.x1), float(e2.y1));
    const float s10 = side(float(e2.x0), float(e2.y0), dx2, dy2, float(e1.x0), float(e1.y0));
    const float s11 = side(float(e2.x0), float(e2.y0), dx2, dy2, float(e1.x1), float(e1.y1));
    if ((s20 < 0) == (s21 < 0) || (s10 < 0) == (s11 < 0))
        return 0;
    const float den = dy2 * dx1 - dy1 * dx2;
    if (den == 0)
        return 0;
    const float e0 = s10;
    out.x[0] = float(e1.x0) - (e0 / den) * dx1;
    out.y[0] = float(e1.y0) - (e0 / den) * dy1;
    out.count = 1;
    return 1;
}

int intersectLineCurve(const GPUEdge& line, const GPUEdge& curve, int64_t rangeStart, int64_t rangeEnd,
                       IntersectionPoints& out) {
    const Chord chord = lineChord(line);
    EdgeStepper s;
    s.init(curve, 8);
    while (s.counter < 8 && s.nextX < rangeStart)
        s.advance();
    for (;;) {
        int32_t fraction = 0;
        if (intersectChords(chordOf(s), chord, fraction)) {
            store(curve, s, fraction, out);
            if (out.count == 4)
                break;
        }
        if (s.counter >= 8 || s.nextX > rangeEnd)
            break;
        s.advance();
    }
    return out.count;
}

int intersectCurves(const GPUEdge& a, const GPUEdge& b, int64_t rangeStart, int64_t rangeEnd,
                    IntersectionPoints& out) {
    if (a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.cx == b.cx && a.cy == b.cy)
        return 0;
    EdgeStepper sa, sb;
    sa.init(a, 8);
    sb.init(b, 8);
    while (sa.counter < 8 && sa.nextX < rangeStart)
        sa.advance();
    while (sb.counter < 8 && sb.nextX < rangeStart)
        sb.advance();
    for (;;) {
        int32_t fraction = 0;
        if (intersectChords(chordOf(sa), chordOf(sb), fraction)) {
            store(a, sa, fraction, out);
            if (out.count == 4)
                break;
        }
        if (sa.counter >= 8 || sb.counter >= 8 || (sa.nextX > rangeEnd && sb.nextX > rangeEnd))
            break;
        if (sa.nextX < sb.nextX)
            sa.advance();
        else
            sb.advance();
    }
    return out.count;
}

}  // namespace

void EdgeStepper::init(const GPUEdge& edge, int shift) {
    const auto fixed = [shift](int32_t v) { return shift >= 32 ? int64_t(0) : int64_t(v) * (int64_t(1) << shift); };
    const int64_t px0 = fixed(edge.x0), py0 = fixed(edge.y0);
    const int64_t pcx = fixed(edge.cx), pcy = fixed(edge.cy);
    const int64_t px1 = fixed(edge.x1), py1 = fixed(edge.y1);
    endX = px1;
    endY = py1;
    dx = 2 * (pcx - px0);
    dy = 2 * (pcy - py0);
    const int64_t ax = px0 - 2 * pcx + px1;
    const int64_t ay = py0 - 2 * pcy + py1;
    stepX = ax >> 6;
    stepY = ay >> 6;
    incrementX = ax >> 2;
    incrementY = ay >> 2;
    counter = -1;
    nextX = px0;
    nextY = py0;
    advance();
}

void EdgeStepper::advance() {
    x = nextX;
    y = nextY;
    if (counter >= 7) {
        nextX = endX;
        nextY = endY;
    } else {
        nextX = x + (dx >> 3) + stepX;
        nextY = y + (dy >> 3) + stepY;
    }
    dx += incrementX;
    dy += incrementY;
    counter++;
}

int intersectEdges(const GPUEdge& first, const GPUEdge& second, IntersectionPoints& out) {
    out.count = 0;
    // A fixed order of the pair: by address.
    const GPUEdge& a = &first < &second ? first : second;
    const GPUEdge& b = &first < &second ? second : first;
    if (std::max(a.y0, a.y1) < std::min(b.y0, b.y1) || std::max(b.y0, b.y1) < std::min(a.y0, a.y1))
        return 0;
    const int64_t rangeStart = int64_t(std::max(a.x0, b.x0)) << 8;
    const int64_t rangeEnd = int64_t(std::min(a.x1, b.x1)) << 8;
    if (a.straight() && b.straight())
        return intersectStraight(a, b, out);
    if (a.straight())
        return intersectLineCurve(a, b, rangeStart, rangeEnd, out);
    if (b.straight())
        return intersectLineCurve(b, a, rangeStart, rangeEnd, out);
    return intersectCurves(a, b, rangeStart, rangeEnd, out);
}
