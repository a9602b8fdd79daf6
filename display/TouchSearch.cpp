#include "display/TouchSearch.h"

#include <cmath>
#include <cstdlib>

#include "display/geometry/Matrix.h"
#include "render/software/REdge.h"

namespace {

int64_t absDifference(int32_t a, int32_t b) {
    return std::llabs(int64_t(a) - int64_t(b));
}

// 16.16 multiply, rounded.
int64_t fixedMultiply(int64_t a, int64_t b) {
    return (a * b + 0x8000) >> 16;
}

}  // namespace

void TouchCandidate::offerPoint(SPOINT candidate) {
    const int64_t dx = absDifference(candidate.x, point.x);
    const int64_t dy = absDifference(candidate.y, point.y);
    if (dx >= bestDistance || dy >= bestDistance)
        return;
    // Both offsets are below a 32-bit distance: the squares fit 64 bits.
    const auto distance = int32_t(std::sqrt(double(dx * dx + dy * dy)));
    if (distance < bestDistance) {
        bestDistance = distance;
        bestPoint = candidate;
    }
}

void TouchSearch::init(SPOINT at, int32_t rx, int32_t ry, const SRECT& within) {
    point = at;
    radiusX = rx;
    radiusY = ry;
    area = within;
    radius = rx > ry ? rx : ry;
    clear();
}

void TouchSearch::clear() {
    firstTarget = nullptr;
    bestNode = nullptr;
    bestPoint = SPOINT{0, 0};
    bestDistance = radius;
    candidates = 0;
}

void TouchSearch::offer(SObject* node, const TouchCandidate& candidate) {
    if (!candidate.found())
        return;
    const SPOINT p = candidate.bestPoint;
    const bool inArea =
        area.isEmpty() || (p.x >= area.xmin && p.x <= area.xmax && p.y >= area.ymin && p.y <= area.ymax);
    if (!inArea)
        return;
    candidates++;
    if (bestDistance > 0 && candidate.bestDistance < bestDistance) {
        bestNode = node;
        bestPoint = p;
        bestDistance = candidate.bestDistance;
    }
}

void TouchSearch::merge(const TouchSearch& other) {
    if (other.candidates > candidates)
        candidates = other.candidates;
    if (other.bestNode == nullptr || other.bestDistance > bestDistance)
        return;
    bestNode = other.bestNode;
    bestPoint = other.bestPoint;
    bestDistance = other.bestDistance;
    firstTarget = other.firstTarget;
}

SPOINT nearestPoint(const SRECT& rect, SPOINT point) {
    SPOINT out = point;
    out.x = out.x < rect.xmin ? rect.xmin : (out.x > rect.xmax ? rect.xmax : out.x);
    out.y = out.y < rect.ymin ? rect.ymin : (out.y > rect.ymax ? rect.ymax : out.y);
    return out;
}

void axisLengths(const MATRIX& matrix, int32_t out[2]) {
    const double a = matrix.getA(), b = matrix.getB(), c = matrix.getC(), d = matrix.getD();
    out[0] = int32_t(std::lrint(std::sqrt(a * a + b * b) * 65536.0));
    out[1] = int32_t(std::lrint(std::sqrt(c * c + d * d) * 65536.0));
}

bool touchTargetContains(const MATRIX& inverse, int32_t radius, SPOINT point, const SRECT& rect) {
    if (rect.isEmpty())
        return false;
    int32_t lengths[2];
    axisLengths(inverse, lengths);
    const int64_t marginX = fixedMultiply(radius, lengths[0]) - (int64_t(rect.xmax) - rect.xmin) / 2;
    const int64_t marginY = fixedMultiply(radius, lengths[1]) - (int64_t(rect.ymax) - rect.ymin) / 2;
    const int64_t mx = marginX > 0 ? marginX : 0;
    const int64_t my = marginY > 0 ? marginY : 0;
    return point.x >= rect.xmin - mx && point.x <= rect.xmax + mx && point.y >= rect.ymin - my &&
           point.y <= rect.ymax + my;
}

bool nearestEdgeEndpoint(const REdge* edges, SPOINT point, SPOINT& out) {
    bool found = false;
    uint64_t best = 0;
    auto consider = [&](SPOINT p) {
        const auto dx = uint64_t(absDifference(p.x, point.x));
        const auto dy = uint64_t(absDifference(p.y, point.y));
        const uint64_t squared = dx * dx + dy * dy;
        if (squared != 0 && (!found || squared < best)) {
            best = squared;
            out = p;
            found = true;
        }
    };
    for (const REdge* edge = edges; edge != nullptr; edge = edge->next) {
        consider(edge->curve.anchor1);
        consider(edge->curve.anchor2);
    }
    return found;
}
