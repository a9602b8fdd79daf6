// The fill path's sweep: events in a binary heap, the active edges ordered
// by y, crossings found through a small cache, and the trapezoids between
// sweep positions linked into chains.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <vector>

#include "render/gpu/vector/GPUFillPath.h"

namespace {

constexpr int32_t kEnd = 1;
constexpr int32_t kIntersection = 2;
constexpr int32_t kStart = 3;

int32_t clampToInt32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

int32_t truncated(float x) {
    return int32_t(std::trunc(x));
}

}  // namespace

class FillSweep {
public:
    struct SweepEvent {
        float x;
        int32_t y;
        int32_t dx;
        int32_t dy;
        int32_t type;
        int32_t edge;
        int32_t secondEdge;
    };

    struct ActiveEdge {
        int32_t yPrevious;
        int32_t yCurrent;
        int32_t yMiddle;
        int32_t dx;
        int32_t dy;
        int32_t type;
        int32_t edge;
    };

    explicit FillSweep(GPUFillPath& path) : m_path(path), m_edges(path.m_edges) {}

    void run();

private:
    // a comes after b (x ignored for the active list).
    bool comesAfter(float xa, int32_t ya, int32_t dxa, int32_t dya, int32_t typea, int32_t edgea, float xb,
                    int32_t yb, int32_t dxb, int32_t dyb, int32_t typeb, int32_t edgeb) const;
    bool eventAfter(const SweepEvent& a, const SweepEvent& b) const {
        return comesAfter(a.x, a.y, a.dx, a.dy, a.type, a.edge, b.x, b.y, b.dx, b.dy, b.type, b.edge);
    }
    bool entryAfter(const ActiveEdge& a, const ActiveEdge& b) const {
        return comesAfter(0, a.yCurrent, a.dx, a.dy, a.type, a.edge, 0, b.yCurrent, b.dx, b.dy, b.type, b.edge);
    }

    // The queue grows with the intersection events it is given.
    void push(const SweepEvent& event);
    SweepEvent pop();

    void advance(float to);
    void makeRegions(int32_t left, int32_t right);
    // Carries the span between `first` and `second` on from the previous
    // step's region of the same two edges; false when a new region starts.
    bool extendRegion(const ActiveEdge& first, const ActiveEdge& second, int32_t right);
    void linkRegions();
    void handle(const SweepEvent& event);
    void testPair(size_t upper, size_t lower);
    int findEntry(int32_t edge) const;

    GPUFillPath& m_path;
    std::vector<GPUEdge>& m_edges;
    std::vector<SweepEvent> m_queue;
    std::vector<ActiveEdge> m_active;
    float m_position = 0;
    float m_sweepX = 0;
    // Sweep steps are numbered from 1; a region remembers the last step
    // that made or extended it.
    uint32_t m_step = 0;
    std::vector<uint32_t> m_regionStep;
    // The regions the previous and the current step made or extended.
    std::vector<uint32_t> m_previousRegions;
    std::vector<uint32_t> m_currentRegions;
    // The current step's new regions (a subset of m_currentRegions).
    std::vector<uint32_t> m_newRegions;
    // Per edge, the last region whose first edge it was.
    std::vector<uint32_t> m_regionByFirstEdge;
    std::unordered_map<uint64_t, std::vector<uint32_t>> m_byRightSide;
};

bool FillSweep::comesAfter(float xa, int32_t ya, int32_t dxa, int32_t dya, int32_t typea, int32_t edgea, float xb,
                           int32_t yb, int32_t dxb, int32_t dyb, int32_t typeb, int32_t edgeb) const {
    if (xa != xb)
        return xa > xb;
    if (ya != yb)
        return ya > yb;
    if (typea != typeb)
        return typea > typeb;
    int64_t ax = dxa, ay = dya, bx = dxb, by = dyb;
    if (ax < 0)
        ax = -ax, ay = -ay;
    if (bx < 0)
        bx = -bx, by = -by;
    if (ax == 0 && ay == 0)
        ay = 1;
    if (bx == 0 && by == 0)
        by = 1;
    const int64_t p = by * ax;
    const int64_t q = bx * ay;
    if (p != q)
        return p < q;
    if (p == 0 && ay != by)
        return ay > by;
    const auto curvature = [this](int32_t index) {
        const GPUEdge& e = m_edges[size_t(index)];
        return e.straight() ? int64_t(0) : int64_t(e.y0) + e.y1 - 2 * int64_t(e.cy);
    };
    return curvature(edgeb) < curvature(edgea);
}

void FillSweep::push(const SweepEvent& event) {
    m_queue.push_back(event);
    size_t at = m_queue.size() - 1;
    // Rises above an equal parent.
    while (at > 0) {
        const size_t parent = (at - 1) / 2;
        if (eventAfter(m_queue[at], m_queue[parent]))
            break;
        std::swap(m_queue[at], m_queue[parent]);
        at = parent;
    }
}

FillSweep::SweepEvent FillSweep::pop() {
    const SweepEvent first = m_queue.front();
    const SweepEvent moved = m_queue.back();
    m_queue.pop_back();
    if (m_queue.empty())
        return first;
    size_t at = 0;
    for (;;) {
        const size_t left = 2 * at + 1;
        if (left >= m_queue.size())
            break;
        size_t child = left;
        if (left + 1 < m_queue.size() && eventAfter(m_queue[left], m_queue[left + 1]))
            child = left + 1;
        if (eventAfter(m_queue[child], moved))
            break;
        m_queue[at] = m_queue[child];
        at = child;
    }
    m_queue[at] = moved;
    return first;
}

int FillSweep::findEntry(int32_t edge) const {
    for (size_t i = 0; i < m_active.size(); ++i) {
        if (m_active[i].edge == edge)
            return int(i);
    }
    return -1;
}

void FillSweep::testPair(size_t upper, size_t lower) {
    if (upper >= m_active.size() || lower >= m_active.size() || upper == lower)
        return;
    const int32_t u = m_active[upper].edge;
    const int32_t l = m_active[lower].edge;
    const IntersectionPoints& points = m_path.crossings(u, l);
    for (int i = 0; i < points.count; ++i) {
        if (points.x[i] > m_sweepX) {
            push({points.x[i], int32_t(points.y[i]), 0, -1, kIntersection, u, l});
            return;
        }
    }
}

void FillSweep::advance(float to) {
    const int32_t left = truncated(m_position);
    const int32_t right = truncated(to);
    m_sweepX = to;
    const int32_t middle = int32_t(std::trunc((double(left) + double(right)) * 0.5));
    for (ActiveEdge& entry : m_active) {
        const GPUEdge& edge = m_edges[size_t(entry.edge)];
        entry.yPrevious = entry.yCurrent;
        entry.yMiddle = edge.yAt(middle);
        int64_t dx = 0, dy = 0;
        edge.yAndTangentAt(right, entry.yCurrent, dx, dy);
        entry.dx = clampToInt32(dx);
        entry.dy = clampToInt32(dy);
    }
    size_t i = 0;
    while (m_active.size() >= 2 && i < m_active.size() - 1) {
        if (m_active[i].yMiddle > m_active[i + 1].yMiddle) {
            std::swap(m_active[i], m_active[i + 1]);
            if (i > 0)
                testPair(i - 1, i);
            testPair(i + 1, i + 2);
            i = i >= 2 ? i - 1 : i + 1;
        } else {
            ++i;
        }
    }
    ++m_step;
    m_currentRegions.clear();
    m_newRegions.clear();
    makeRegions(left, right);
    linkRegions();
    std::swap(m_previousRegions, m_currentRegions);
    m_position = to;
}

// A span bounded by the same two edges as a region of the previous step
// continues that region: the chain would link the two anyway, and only a
// chain's first and last corners and the edges along it are ever read. So a
// span that goes on between the same edges costs nothing per step.
bool FillSweep::extendRegion(const ActiveEdge& first, const ActiveEdge& second, int32_t right) {
    // Edges meeting on the left start a chain of their own.
    if (first.yPrevious == second.yPrevious)
        return false;
    const uint32_t q = m_regionByFirstEdge[size_t(first.edge)];
    if (q == GPUFillRegion::kNone || m_regionStep[q] != m_step - 1)
        return false;
    GPUFillRegion& region = m_path.m_regions[q];
    if (region.firstEdge != first.edge || region.secondEdge != second.edge ||
        region.yRightA != first.yPrevious || region.yRightB != second.yPrevious)
        return false;
    region.xRightA = right;
    region.yRightA = first.yCurrent;
    region.xRightB = right;
    region.yRightB = second.yCurrent;
    m_regionStep[q] = m_step;
    m_currentRegions.push_back(q);
    return true;
}

void FillSweep::makeRegions(int32_t left, int32_t right) {
    const auto add = [&](const ActiveEdge& first, const ActiveEdge& second) {
        if (extendRegion(first, second, right))
            return;
        GPUFillRegion region;
        region.xLeftA = left;
        region.yLeftA = first.yPrevious;
        region.xRightA = right;
        region.yRightA = first.yCurrent;
        region.xRightB = right;
        region.yRightB = second.yCurrent;
        region.xLeftB = left;
        region.yLeftB = second.yPrevious;
        region.firstEdge = first.edge;
        region.secondEdge = second.edge;
        const uint32_t index = uint32_t(m_path.m_regions.size());
        m_path.m_regions.push_back(region);
        m_regionStep.push_back(m_step);
        m_regionByFirstEdge[size_t(first.edge)] = index;
        m_currentRegions.push_back(index);
        m_newRegions.push_back(index);
    };
    if (m_path.m_evenOdd) {
        for (size_t i = 0; i + 1 < m_active.size(); i += 2)
            add(m_active[i], m_active[i + 1]);
        return;
    }
    int32_t winding = 0;
    size_t opening = 0;
    for (size_t i = 0; i < m_active.size(); ++i) {
        const bool negative = (m_edges[size_t(m_active[i].edge)].flags & GPUEdge::kNegativeWinding) != 0;
        if (winding == 0)
            opening = i;
        winding += negative ? -1 : 1;
        if (winding == 0)
            add(m_active[opening], m_active[i]);
    }
}

void FillSweep::linkRegions() {
    std::vector<GPUFillRegion>& regions = m_path.m_regions;
    const auto continues = [this](int32_t from, int32_t into) {
        if (from == into)
            return true;
        const GPUEdge& a = m_edges[size_t(from)];
        const GPUEdge& b = m_edges[size_t(into)];
        return a.x1 == b.x0 && a.y1 == b.y0;
    };
    // The previous step's regions that this step did not extend, by their
    // right side, each list in region order, so that a region finds the
    // first candidate without a scan of them all.
    const auto sideKey = [](int32_t a, int32_t b) { return uint64_t(uint32_t(a)) << 32 | uint32_t(b); };
    m_byRightSide.clear();
    if (m_newRegions.empty())
        return;
    for (const uint32_t q : m_previousRegions) {
        if (m_regionStep[q] != m_step)
            m_byRightSide[sideKey(regions[q].yRightA, regions[q].yRightB)].push_back(q);
    }
    for (const uint32_t r : m_newRegions) {
        GPUFillRegion& region = regions[r];
        if (region.yLeftA == region.yLeftB)
            continue;
        const auto candidates = m_byRightSide.find(sideKey(region.yLeftA, region.yLeftB));
        if (candidates == m_byRightSide.end())
            continue;
        for (const uint32_t q : candidates->second) {
            GPUFillRegion& before = regions[q];
            if (before.next != GPUFillRegion::kNone || !continues(before.firstEdge, region.firstEdge) ||
                !continues(before.secondEdge, region.secondEdge))
                continue;
            before.next = r;
            region.previous = q;
            break;
        }
    }
}

void FillSweep::handle(const SweepEvent& event) {
    if (event.type == kEnd) {
        const int at = findEntry(event.edge);
        if (at < 0)
            return;
        m_active.erase(m_active.begin() + at);
        if (at > 0 && size_t(at) < m_active.size())
            testPair(size_t(at - 1), size_t(at));
        return;
    }
    if (event.type == kIntersection) {
        const int i = findEntry(event.edge);
        const int j = findEntry(event.secondEdge);
        if (i < 0 || j < 0 || i >= j)
            return;
        std::swap(m_active[size_t(i)], m_active[size_t(j)]);
        if (j - i > 1) {
            testPair(size_t(i), size_t(i + 1));
            testPair(size_t(j - 1), size_t(j));
        }
        if (i > 0)
            testPair(size_t(i - 1), size_t(i));
        if (size_t(j + 1) < m_active.size())
            testPair(size_t(j), size_t(j + 1));
        testPair(size_t(i), size_t(j));
        return;
    }
    const ActiveEdge entry{event.y, event.y, event.y, event.dx, event.dy, kStart, event.edge};
    size_t low = 0, high = m_active.size();
    while (low < high) {
        const size_t mid = (low + high) / 2;
        if (entryAfter(entry, m_active[mid]))
            low = mid + 1;
        else
            high = mid;
    }
    m_active.insert(m_active.begin() + std::ptrdiff_t(low), entry);
    if (low > 0)
        testPair(low - 1, low);
    testPair(low, low + 1);
}

void FillSweep::run() {
    // Eight events an edge to start with; crossings may need more.
    m_queue.reserve(m_path.m_edgeList.size() * 8);
    m_active.reserve(256);
    m_regionByFirstEdge.assign(m_edges.size(), GPUFillRegion::kNone);
    for (const uint16_t index : m_path.m_edgeList) {
        const GPUEdge& e = m_edges[index];
        int64_t sdx, sdy;
        if (e.straight()) {
            sdx = int64_t(e.x1) - e.x0;
            sdy = int64_t(e.y1) - e.y0;
        } else {
            e.startDirection(sdx, sdy);
        }
        push({float(e.x0), e.y0, clampToInt32(sdx), clampToInt32(sdy), kStart, index, -1});
        const int64_t edx = e.straight() ? int64_t(e.x0) - e.x1 : int64_t(e.x1) - e.cx;
        const int64_t edy = e.straight() ? int64_t(e.y0) - e.y1 : int64_t(e.y1) - e.cy;
        push({float(e.x1), e.y1, clampToInt32(edx), clampToInt32(edy), kEnd, index, -1});
    }
    if (m_queue.empty())
        return;
    m_position = m_queue.front().x;
    m_sweepX = m_position;
    while (!m_queue.empty()) {
        const SweepEvent event = pop();
        if (event.type == kIntersection) {
            const auto same = [&](const SweepEvent& other) {
                const bool pair = (other.edge == event.edge && other.secondEdge == event.secondEdge) ||
                                  (other.edge == event.secondEdge && other.secondEdge == event.edge);
                return pair && other.type == event.type && other.x == event.x && other.y == event.y &&
                       other.dx == event.dx && other.dy == event.dy;
            };
            while (!m_queue.empty() && same(m_queue.front()))
                pop();
        }
        if (truncated(event.x) != truncated(m_position))
            advance(event.x);
        m_sweepX = event.x;
        handle(event);
    }
}

const IntersectionPoints& GPUFillPath::crossings(int32_t a, int32_t b) {
    // The mix wraps as a hash does: in unsigned arithmetic, for shapes of
    // many edges.
    uint32_t h = uint32_t(a) + uint32_t(b);
    h += h << 3;
    h ^= uint32_t(int32_t(h) >> 11);
    h += h << 15;
    IntersectionCacheEntry& entry = m_intersectionCache[h & 15];
    if ((entry.edgeA == a && entry.edgeB == b) || (entry.edgeA == b && entry.edgeB == a))
        return entry.points;
    entry.edgeA = a;
    entry.edgeB = b;
    intersectEdges(m_edges[size_t(a)], m_edges[size_t(b)], entry.points);
    return entry.points;
}

bool GPUFillPath::tessellate() {
    if (m_edgeList.empty())
        return false;
    FillSweep(*this).run();
    m_edgeList.clear();
    m_edgeList.shrink_to_fit();
    return true;
}
