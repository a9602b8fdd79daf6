#include "display/edges/StrokeBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/geometry/FixedPoint.h"
#include "display/geometry/FixedPointTrig.h"
#include "render/software/Rasterizer.h"

namespace {

constexpr int32_t kDegree = 65536;               // 16.16 degrees
constexpr int32_t kSmallestSweep = kDegree + 1;  // arcs below this are straight
constexpr int32_t kLargestSweep = 180 * kDegree;
// Offset vectors are found from directions that still fit 31 bits after
// being turned; longer ones are shortened first (their direction is kept).
constexpr int64_t kDirectionLimit = int64_t(1) << 30;
// Deeper splits of bent curves would not change the outline any more.
constexpr int32_t kMaxBentSplitDepth = 4;
// Where a miter's tangents are measured: the last and the first sixteenth.
constexpr int32_t kIncomingTangentStart = 61440;
constexpr int32_t kOutgoingTangentEnd = 4096;

int32_t sat(int64_t value) {
    return saturateToInt32(value);
}

SPOINT plus(SPOINT p, SPOINT v) {
    return {sat(int64_t(p.x) + v.x), sat(int64_t(p.y) + v.y)};
}

SPOINT minus(SPOINT p, SPOINT v) {
    return {sat(int64_t(p.x) - v.x), sat(int64_t(p.y) - v.y)};
}

SPOINT midpoint(SPOINT p, SPOINT q) {
    return {int32_t((int64_t(p.x) + q.x) >> 1), int32_t((int64_t(p.y) + q.y) >> 1)};
}

int sign(int64_t v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The direction from `from` to `to` turned to its left, (dy, −dx), at the
// length of half the width; zero for a zero direction.
SPOINT offsetVector(SPOINT from, SPOINT to, int32_t halfWidth) {
    int64_t dx = int64_t(to.x) - from.x;
    int64_t dy = int64_t(to.y) - from.y;
    while (dx >= kDirectionLimit || dx <= -kDirectionLimit || dy >= kDirectionLimit ||
           dy <= -kDirectionLimit) {
        dx /= 2;
        dy /= 2;
    }
    SPOINT n{int32_t(dy), int32_t(-dx)};
    pointSetLength(n, halfWidth);
    return n;
}

// The integer point base + t·d, each product rounded to nearest.
SPOINT alongLine(SPOINT base, float dx, float dy, float t) {
    return {sat(int64_t(base.x) + roundToInt32(dx * t)), sat(int64_t(base.y) + roundToInt32(dy * t))};
}

int32_t snapOdd(int32_t v, int32_t scale) {
    return (v & ~(scale - 1)) | (scale >> 1);
}

int32_t snapEven(int32_t v, int32_t scale) {
    return sat(int64_t(v) + (scale >> 1)) & ~(scale - 1);
}

template <class Snap>
void snapAll(SCURVE& c, Snap snap) {
    for (SPOINT* p : {&c.anchor1, &c.control, &c.anchor2}) {
        p->x = snap(p->x);
        p->y = snap(p->y);
    }
}

// A straight axis-aligned segment longer than `minLength`: its constant
// coordinate snapped.
template <class Snap>
void snapAxisLine(SCURVE& c, int64_t minLength, Snap snap) {
    if (c.anchor1.x == c.anchor2.x && std::llabs(int64_t(c.anchor2.y) - c.anchor1.y) > minLength) {
        c.anchor1.x = c.anchor2.x = c.control.x = snap(c.anchor1.x);
    } else if (c.anchor1.y == c.anchor2.y && std::llabs(int64_t(c.anchor2.x) - c.anchor1.x) > minLength) {
        c.anchor1.y = c.anchor2.y = c.control.y = snap(c.anchor2.y);
    }
}

// A hairline band of width 1, 2 or 3 lies along the segment's minor axis:
// offsets of its near (left) and far (right) side, chosen from the anchors.
struct ThinOffsets {
    bool horizontal;
    int32_t nearOffset;
    int32_t farOffset;
};

ThinOffsets thinOffsets(const SCURVE& c, int32_t width) {
    int64_t dx = std::llabs(int64_t(c.anchor1.x) - c.anchor2.x);
    int64_t dy = std::llabs(int64_t(c.anchor2.y) - c.anchor1.y);
    bool horizontal = dx >= dy;
    int sx = c.anchor1.x == c.anchor2.x ? 0 : c.anchor1.x < c.anchor2.x ? -1 : 1;
    int sy = c.anchor1.y == c.anchor2.y ? 0 : c.anchor2.y < c.anchor1.y ? -1 : 1;
    int s = horizontal ? sx : sy;
    switch (width) {
        case 3:
            return {horizontal, s, -2 * s};
        case 2:
            return {horizontal, s, -s};
        default:
            // One unit below (or right of) the segment, whichever side
            // that is.
            return {horizontal, s > 0 ? 1 : 0, s < 0 ? 1 : 0};
    }
}

SCURVE shifted(const SCURVE& c, bool horizontal, int32_t offset) {
    SCURVE out = c;
    for (SPOINT* p : {&out.anchor1, &out.control, &out.anchor2}) {
        int32_t& v = horizontal ? p->y : p->x;
        v = sat(int64_t(v) + offset);
    }
    return out;
}

bool xDominant(int64_t dx, int64_t dy) {
    return std::llabs(dx) >= std::llabs(dy);
}

}  // namespace

StrokeBuilder::StrokeBuilder(RenderHost& player, Rasterizer* target, REdge** edgeList, uint16_t flags,
                             uint16_t miter)
    : lineFlags(flags), miterLimit(miter), m_edges(player, edgeList), aaScale(target ? target->aa() : 1) {
    m_edges.fillRule = kRuleWinding;
}

void StrokeBuilder::beginStroke(int32_t strokeWidth, RColor* strokeColour) {
    hasPrevious = false;
    if (m_edges.keepWhole) {
        // Captured strokes are their centre lines, traced either way.
        m_edges.fill0 = strokeColour;
        m_edges.fill1 = nullptr;
        m_edges.fillRule = kRuleEvenOdd;
        m_edges.tag = EdgeBuilder::kStrokeCentreTag | uint32_t(std::max(strokeWidth, 0));
        return;
    }
    width = std::max(strokeWidth, aaScale);
    thick = width > 3;
    m_edges.fill0 = strokeColour;
    m_edges.fill1 = nullptr;
    m_edges.fillRule = kRuleWinding;
    if (hinted() && aaScale > 1) {
        int32_t whole = width & ~(aaScale - 1);
        if (whole != 0) {
            width = whole;
        }
    }
}

void StrokeBuilder::addSegment(const SCURVE& segment) {
    if (m_edges.keepWhole) {
        m_edges.addCurve(segment);
        return;
    }
    if (samePoint(segment.anchor1, segment.control) && samePoint(segment.control, segment.anchor2)) {
        return;
    }
    if (!outlined()) {
        segment.isLine ? addThinLine(segment) : addThinCurve(segment);
        return;
    }
    SCURVE snapped = segment;
    snapToPixels(snapped);
    addThickSegment(snapped);
}

void StrokeBuilder::snapToPixels(SCURVE& c) const {
    if (hinted()) {
        // The pixel count whose parity decides; the finer scales count in
        // slightly smaller units so that a width just short of whole pixels
        // still counts them.
        int32_t unit;
        switch (aaScale) {
            case 2:
            case 4:
                unit = aaScale;
                break;
            case 8:
                unit = 7;
                break;
            case 16:
                unit = 15;
                break;
            default:
                return;
        }
        int32_t scale = aaScale;
        if ((width / unit) & 1) {
            snapAll(c, [scale](int32_t v) { return snapOdd(v, scale); });
        } else {
            snapAll(c, [scale](int32_t v) { return snapEven(v, scale); });
        }
        return;
    }
    if (!c.isLine) {
        return;
    }
    // Unhinted straight lines of a few common widths still land on the
    // grid, so that a box's sides look equally sharp.
    if (aaScale == 2) {
        if (width == 2 || width == 6) {
            snapAxisLine(c, 6, [](int32_t v) { return v | 1; });
        } else if (width == 4) {
            snapAxisLine(c, 6, [](int32_t v) { return snapEven(v, 2); });
        }
    } else if (aaScale == 4) {
        if (width == 4 || width == 12) {
            snapAxisLine(c, 12, [](int32_t v) { return snapOdd(v, 4); });
        } else if (width == 8) {
            snapAxisLine(c, 12, [](int32_t v) { return snapEven(v, 4); });
        }
    }
}

void StrokeBuilder::addThickSegment(const SCURVE& c) {
    int32_t& depth = m_edges.depth;
    if (c.isBulging() && depth <= kMaxBentSplitDepth) {
        SCURVE first, second;
        c.splitHalf(first, second);
        depth++;
        addThickSegment(first);
        addThickSegment(second);
        depth--;
        return;
    }
    int32_t half = width / 2;
    SPOINT p0 = c.anchor1;
    SPOINT p1 = c.anchor2;
    SPOINT n0 = offsetVector(p0, samePoint(c.control, p0) ? p1 : c.control, half);
    SPOINT n1 = c.isLine ? n0 : offsetVector(samePoint(c.control, p1) ? p0 : c.control, p1, half);
    SPOINT left0 = plus(p0, n0);
    SPOINT left1 = plus(p1, n1);
    SPOINT right0 = minus(p0, n0);
    SPOINT right1 = minus(p1, n1);

    if (c.isLine) {
        currentLeftPiece.setLine(left0, left1);
        currentRightPiece.setLine(right0, right1);
    } else {
        c.fitBetween(currentLeftPiece, left0, left1);
        c.fitBetween(currentRightPiece, right0, right1);
    }
    SCURVE backwards;
    currentLeftPiece.reversedCopy(backwards);
    m_edges.addCurve(backwards);
    m_edges.addCurve(currentRightPiece);

    if (hasPrevious) {
        joinSegments(left0, p0, right0);
    } else {
        startLeft = left0;
        startPoint = p0;
        startRight = right0;
        hasPrevious = true;
        firstLeftPiece = currentLeftPiece;
        firstRightPiece = currentRightPiece;
    }
    prevLeftPiece = currentLeftPiece;
    prevRightPiece = currentRightPiece;
    prevEndLeft = left1;
    prevEndPoint = p1;
    prevEndRight = right1;
}

void StrokeBuilder::joinSegments(SPOINT left0, SPOINT point0, SPOINT right0) {
    uint16_t join = lineFlags & kJoinMask;
    if (join == kJoinRound || !samePoint(prevEndPoint, point0)) {
        roundArc(left0, prevEndLeft, prevEndPoint);
        roundArc(prevEndRight, right0, prevEndPoint);
    } else if (join == kJoinMiter) {
        miterJoin(prevLeftPiece, currentLeftPiece, true, point0);
        miterJoin(prevRightPiece, currentRightPiece, false, point0);
    } else {
        // Bevel; the reserved join value bevels too, since leaving the
        // sides unconnected would let the fill leak along the rows.
        addLine(left0, prevEndLeft);
        addLine(prevEndRight, right0);
    }
}

void StrokeBuilder::roundArc(SPOINT from, SPOINT to, SPOINT centre) {
    if (pointApproxDistance(from, to) < 5) {
        addLine(from, to);
        return;
    }
    int64_t a0 = pointAngle(from, centre);
    int64_t a1 = pointAngle(to, centre);
    while (a0 < a1) {
        a0 += 360 * kDegree;
    }
    int64_t sweep = a0 - a1;
    if (sweep < kSmallestSweep || sweep > kLargestSweep) {
        addLine(from, to);
        return;
    }
    int64_t count = std::max<int64_t>((sweep + 44 * kDegree) / (45 * kDegree), 1);
    int64_t step = -sweep / count;
    // The control points lie outside the circle, at the radius that makes
    // each quadratic piece touch it at its middle.
    int32_t cosine = fixedCos(int32_t(step / 2), 16, 16);
    int32_t radius = fixedDiv(width / 2, cosine);
    SPOINT controls[4];
    for (int64_t i = 0; i < count; i++) {
        int32_t angle = int32_t(a0 + step / 2 + i * step);
        controls[i] = {sat(int64_t(centre.x) + fixedMul(radius, fixedCos(angle, 16, 16))),
                       sat(int64_t(centre.y) + fixedMul(radius, fixedSin(angle, 16, 16)))};
    }
    SPOINT start = from;
    for (int64_t i = 0; i < count; i++) {
        SPOINT end = i + 1 < count ? midpoint(controls[i], controls[i + 1]) : to;
        SCURVE piece;
        piece.set(start, controls[i], end);
        m_edges.addCurve(piece);
        start = end;
    }
}

void StrokeBuilder::miterJoin(const SCURVE& incoming, const SCURVE& outgoing, bool reversed, SPOINT point) {
    SCURVE head, tail;
    SCURVE in = incoming;
    if (!in.isLine) {
        incoming.splitAt(kIncomingTangentStart, head, tail);
        in = tail;
    }
    SCURVE out = outgoing;
    if (!out.isLine) {
        outgoing.splitAt(kOutgoingTangentEnd, head, tail);
        out = head;
    }
    SPOINT a = in.anchor1, b = in.anchor2, c = out.anchor1, d = out.anchor2;
    SPOINT corners[4];
    int count = 0;
    corners[count++] = b;

    float d1x = float(int64_t(b.x) - a.x), d1y = float(int64_t(b.y) - a.y);
    float d2x = float(int64_t(d.x) - c.x), d2y = float(int64_t(d.y) - c.y);
    float acx = float(int64_t(a.x) - c.x), acy = float(int64_t(a.y) - c.y);
    float h = d1x * d2y - d2x * d1y;
    float l = h == 0 ? 0 : (d2x * acy - acx * d2y) / h;
    float m = h == 0 ? 0 : (d1x * acy - acx * d1y) / h;
    if (h != 0 && l > 1 && m < 0) {
        SPOINT tip = alongLine(a, d1x, d1y, l);
        float vx = float(int64_t(point.x) - tip.x), vy = float(int64_t(point.y) - tip.y);
        float length2 = 2 * std::sqrt(vx * vx + vy * vy);
        float limit = float(width) * float(miterLimit) / 256.0f;
        if (length2 <= limit) {
            corners[count++] = tip;
        } else {
            // Cut square to the miter's axis, limit/2 from the path point.
            float keep = 1 - limit / length2;
            float qx = float(tip.x) + vx * keep, qy = float(tip.y) + vy * keep;
            float ex = -vy, ey = vx;
            float denom1 = d1x * ey - d1y * ex;
            float denom2 = d2x * ey - d2y * ex;
            if (denom1 != 0 && denom2 != 0) {
                float t1 = ((qx - float(a.x)) * ey - (qy - float(a.y)) * ex) / denom1;
                float t2 = ((qx - float(c.x)) * ey - (qy - float(c.y)) * ex) / denom2;
                corners[count++] = alongLine(a, d1x, d1y, t1);
                corners[count++] = alongLine(c, d2x, d2y, t2);
            }
        }
    }
    corners[count++] = c;
    for (int i = 0; i + 1 < count; i++) {
        reversed ? addLine(corners[count - 1 - i], corners[count - 2 - i])
                 : addLine(corners[i], corners[i + 1]);
    }
}

void StrokeBuilder::squareCap(SPOINT p0, SPOINT p1) {
    int64_t hx = (int64_t(p1.x) - p0.x) / 2;
    int64_t hy = (int64_t(p1.y) - p0.y) / 2;
    SPOINT e0{sat(p0.x - hy), sat(p0.y + hx)};
    SPOINT e1{sat(p1.x - hy), sat(p1.y + hx)};
    addLine(p0, e0);
    addLine(e0, e1);
    addLine(e1, p1);
}

void StrokeBuilder::cap(uint16_t style, SPOINT from, SPOINT to, SPOINT centre) {
    if (style == kCapRound) {
        roundArc(from, to, centre);
    } else if (style == kCapSquare) {
        squareCap(from, to);
    } else {
        // None; the reserved value too, which must still close the outline.
        addLine(from, to);
    }
}

void StrokeBuilder::endStroke() {
    if (!hasPrevious) {
        return;
    }
    hasPrevious = false;
    bool closed = samePoint(prevEndPoint, startPoint) && !(lineFlags & kNoClose);
    if (!outlined()) {
        if (closed) {
            addLine(startLeft, prevEndLeft);
            addLine(prevEndRight, startRight);
        } else {
            addLine(startLeft, startRight);
            addLine(prevEndRight, prevEndLeft);
        }
        return;
    }
    if (closed) {
        uint16_t join = lineFlags & kJoinMask;
        if (join == kJoinRound) {
            roundArc(startLeft, prevEndLeft, startPoint);
            roundArc(prevEndRight, startRight, startPoint);
        } else if (join == kJoinMiter) {
            miterJoin(prevLeftPiece, firstLeftPiece, true, startPoint);
            miterJoin(prevRightPiece, firstRightPiece, false, startPoint);
        } else {
            addLine(startLeft, prevEndLeft);
            addLine(prevEndRight, startRight);
        }
        return;
    }
    cap(uint16_t((lineFlags & kEndCapMask) >> 2), prevEndRight, prevEndLeft, prevEndPoint);
    cap(uint16_t(lineFlags & kStartCapMask), startLeft, startRight, startPoint);
}

void StrokeBuilder::addThinLine(const SCURVE& segment) {
    ThinOffsets offsets = thinOffsets(segment, width);
    SCURVE nearSide, farSide;
    nearSide.setLine(segment.anchor1, segment.anchor2);
    farSide.setLine(segment.anchor1, segment.anchor2);
    nearSide = shifted(nearSide, offsets.horizontal, offsets.nearOffset);
    farSide = shifted(farSide, offsets.horizontal, offsets.farOffset);
    addThinBand(nearSide, farSide, segment.anchor1, segment.anchor2);
}

void StrokeBuilder::addThinCurve(const SCURVE& c) {
    int64_t arm1x = int64_t(c.control.x) - c.anchor1.x, arm1y = int64_t(c.control.y) - c.anchor1.y;
    int64_t arm2x = int64_t(c.anchor2.x) - c.control.x, arm2y = int64_t(c.anchor2.y) - c.control.y;
    bool axesDiffer = xDominant(arm1x, arm1y) != xDominant(arm2x, arm2y);
    bool yTurns = arm1y != 0 && sign(arm1y) != sign(arm2y);
    bool xTurns = arm1x != 0 && sign(arm1x) != sign(arm2x);
    if (c.flatness() > 2 && (axesDiffer || yTurns || xTurns)) {
        // Each half is flatter: the splitting ends.
        SCURVE first, second;
        c.splitHalf(first, second);
        addThinCurve(first);
        addThinCurve(second);
        return;
    }
    ThinOffsets offsets = thinOffsets(c, width);
    addThinBand(shifted(c, offsets.horizontal, offsets.nearOffset),
                shifted(c, offsets.horizontal, offsets.farOffset), c.anchor1, c.anchor2);
}

void StrokeBuilder::addThinBand(const SCURVE& nearSide, const SCURVE& farSide, SPOINT start, SPOINT end) {
    SCURVE backwards;
    nearSide.reversedCopy(backwards);
    m_edges.addCurve(backwards);
    m_edges.addCurve(farSide);
    if (hasPrevious) {
        addLine(nearSide.anchor1, prevEndLeft);
        addLine(prevEndRight, farSide.anchor1);
    } else {
        startLeft = nearSide.anchor1;
        startPoint = start;
        startRight = farSide.anchor1;
        hasPrevious = true;
    }
    prevEndLeft = nearSide.anchor2;
    prevEndPoint = end;
    prevEndRight = farSide.anchor2;
}

void StrokeBuilder::addLine(SPOINT from, SPOINT to) {
    SCURVE line;
    line.setLine(from, to);
    m_edges.addCurve(line);
}
