#include "text/field/glyph/OutlineHinting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/HintRows.h"

namespace {

// Segments this close to level count as horizontal or vertical, and edges
// this close across as one.
constexpr float kLevel = 0.125f;
// The widest stem, in units of the outline's em.
constexpr float kStemUnits = 0.099990845f;

enum PointFlags : uint8_t { kOffCurve = 1, kFixedX = 2, kFixedY = 4 };

struct HintPoint {
    float x, y, hintedX, hintedY;
    uint8_t flags;
    int32_t prev, next, contour;
};

struct HintContour {
    float minX, minY, maxX, maxY;
    float area;
    int32_t first, count;
    int32_t parent, root;
};

// A straight segment between two on-curve points; `chain` links the edges
// merged with it, `merged` is the chain's head.
struct HintEdge {
    int32_t from, to;
    bool vertical;
    bool direction;
    float alongMin, alongMax, acrossMin, acrossMax;
    int32_t root;
    int32_t merged = -1;
    int32_t chain = -1;
};

// A chain of merged edges.
struct MergedEdge {
    int32_t head;
    bool vertical, direction;
    int32_t root;
    float alongMin, alongMax, acrossMin, acrossMax;
    int32_t partnerOf = -1;  // the merged edge this one is the partner of
    float mean() const { return (acrossMin + acrossMax) / 2; }
};

struct Stem {
    int32_t first, partner;  // merged edges
    float width;
};

class FilledHinter {
public:
    FilledHinter(OutlineCommand* commands, int32_t count, float unitPixels)
        : m_commands(commands), m_count(count), m_unitPixels(unitPixels) {}

    int run() {
        if (!collectPoints())
            return 0;
        if (m_points.empty())
            return 1;
        orient();
        nest();
        findEdges();
        mergeEdges();
        findStems();
        for (bool vertical : {false, true})
            settleAndSnap(vertical);
        for (const HintContour& contour : m_contours) {
            interpolate(contour, true);
            interpolate(contour, false);
        }
        writeBack();
        return 1;
    }

private:
    int32_t addPoint(float x, float y, uint8_t flags) {
        m_points.push_back({x, y, x, y, flags, -1, -1, int32_t(m_contours.size()) - 1});
        m_contours.back().count++;
        return int32_t(m_points.size()) - 1;
    }

    void closeContour() {
        if (m_contours.empty())
            return;
        HintContour& contour = m_contours.back();
        // The closing point repeats the start: its slot goes.
        if (contour.count > 1) {
            const HintPoint& first = m_points[size_t(contour.first)];
            const HintPoint& last = m_points.back();
            if ((last.flags & kOffCurve) == 0 && last.x == first.x && last.y == first.y) {
                for (int32_t& source : m_sources) {
                    if (source == int32_t(m_points.size()) - 1)
                        source = contour.first;
                }
                m_points.pop_back();
                contour.count--;
            }
        }
        for (int32_t i = 0; i < contour.count; i++) {
            HintPoint& point = m_points[size_t(contour.first + i)];
            point.prev = contour.first + (i + contour.count - 1) % contour.count;
            point.next = contour.first + (i + 1) % contour.count;
        }
        contour.minX = contour.maxX = m_points[size_t(contour.first)].x;
        contour.minY = contour.maxY = m_points[size_t(contour.first)].y;
        for (int32_t i = 0; i < contour.count; i++) {
            const HintPoint& point = m_points[size_t(contour.first + i)];
            contour.minX = std::min(contour.minX, point.x);
            contour.maxX = std::max(contour.maxX, point.x);
            contour.minY = std::min(contour.minY, point.y);
            contour.maxY = std::max(contour.maxY, point.y);
        }
        contour.area = (contour.maxY - contour.minY) * (contour.maxX - contour.minX);
    }

    bool collectPoints() {
        m_points.reserve(size_t(m_count) * 2);
        m_sources.assign(size_t(m_count) * 2, -1);
        for (int32_t i = 0; i < m_count; i++) {
            const OutlineCommand& command = m_commands[i];
            if (command.type == OutlineCommand::kMoveTo) {
                closeContour();
                m_contours.push_back({0, 0, 0, 0, 0, int32_t(m_points.size()), 0, -1, -1});
                m_sources[size_t(i) * 2] = addPoint(command.x, command.y, 0);
                continue;
            }
            if (m_contours.empty() || (command.type != OutlineCommand::kLineTo && command.type != OutlineCommand::kCurveTo))
                return false;
            if (command.type == OutlineCommand::kCurveTo)
                m_sources[size_t(i) * 2 + 1] = addPoint(command.controlX, command.controlY, kOffCurve);
            m_sources[size_t(i) * 2] = addPoint(command.x, command.y, 0);
        }
        closeContour();
        return true;
    }

    void orient() {
        size_t lowest = 0;
        for (size_t i = 1; i < m_points.size(); i++) {
            if (m_points[i].y < m_points[lowest].y)
                lowest = i;
        }
        const HintPoint& p = m_points[lowest];
        const HintPoint& next = m_points[size_t(p.next)];
        const HintPoint& prev = m_points[size_t(p.prev)];
        const float cross = (next.y - p.y) * (prev.x - p.x) - (next.x - p.x) * (prev.y - p.y);
        const float tolerance = 1.0f / 1024;
        m_orientation = cross > tolerance ? true : cross < -tolerance ? false : next.x >= prev.x;
    }

    void nest() {
        const int32_t n = int32_t(m_contours.size());
        std::vector<int32_t> order(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; i++)
            order[size_t(i)] = i;
        for (int32_t i = 0; i < n; i++) {
            int32_t least = i;
            for (int32_t j = i + 1; j < n; j++) {
                if (m_contours[size_t(order[size_t(j)])].area < m_contours[size_t(order[size_t(least)])].area)
                    least = j;
            }
            std::swap(order[size_t(i)], order[size_t(least)]);
        }
        for (int32_t i = 0; i < n; i++) {
            HintContour& inner = m_contours[size_t(order[size_t(i)])];
            for (int32_t j = i + 1; j < n; j++) {
                const HintContour& outer = m_contours[size_t(order[size_t(j)])];
                if (outer.minX <= inner.minX && outer.maxX >= inner.maxX && outer.minY <= inner.minY &&
                    outer.maxY >= inner.maxY) {
                    inner.parent = order[size_t(j)];
                    break;
                }
            }
        }
        for (int32_t i = 0; i < n; i++) {
            int32_t root = i;
            for (int32_t steps = 0; m_contours[size_t(root)].parent >= 0 && steps < n; steps++)
                root = m_contours[size_t(root)].parent;
            m_contours[size_t(i)].root = root;
        }
    }

    void findEdges() {
        for (size_t i = 0; i < m_points.size(); i++) {
            const HintPoint& a = m_points[i];
            const HintPoint& b = m_points[size_t(a.next)];
            if ((a.flags | b.flags) & kOffCurve || a.next == int32_t(i))
                continue;
            HintEdge edge{};
            edge.from = int32_t(i);
            edge.to = a.next;
            edge.root = m_contours[size_t(a.contour)].root;
            if (std::fabs(b.y - a.y) < kLevel) {
                edge.vertical = false;
                edge.direction = b.x > a.x;
                edge.alongMin = std::min(a.x, b.x);
                edge.alongMax = std::max(a.x, b.x);
                edge.acrossMin = std::min(a.y, b.y);
                edge.acrossMax = std::max(a.y, b.y);
            } else if (std::fabs(b.x - a.x) < kLevel) {
                edge.vertical = true;
                edge.direction = b.y > a.y;
                edge.alongMin = std::min(a.y, b.y);
                edge.alongMax = std::max(a.y, b.y);
                edge.acrossMin = std::min(a.x, b.x);
                edge.acrossMax = std::max(a.x, b.x);
            } else {
                continue;
            }
            m_edges.push_back(edge);
        }
    }

    float acrossOf(const HintEdge& edge) const {
        const HintPoint& a = m_points[size_t(edge.from)];
        return edge.vertical ? a.x : a.y;
    }

    void mergeEdges() {
        for (size_t i = 0; i < m_edges.size(); i++) {
            if (m_edges[i].merged >= 0)
                continue;
            HintEdge& head = m_edges[i];
            head.merged = int32_t(m_merged.size());
            MergedEdge merged{int32_t(i), head.vertical, head.direction, head.root,
                              head.alongMin, head.alongMax, head.acrossMin, head.acrossMax};
            int32_t tail = int32_t(i);
            for (size_t j = i + 1; j < m_edges.size(); j++) {
                HintEdge& other = m_edges[j];
                if (other.merged >= 0 || other.vertical != head.vertical || other.direction != head.direction ||
                    other.root != head.root || std::fabs(acrossOf(other) - acrossOf(head)) > kLevel)
                    continue;
                other.merged = head.merged;
                m_edges[size_t(tail)].chain = int32_t(j);
                tail = int32_t(j);
                merged.alongMin = std::min(merged.alongMin, other.alongMin);
                merged.alongMax = std::max(merged.alongMax, other.alongMax);
                merged.acrossMin = std::min(merged.acrossMin, other.acrossMin);
                merged.acrossMax = std::max(merged.acrossMax, other.acrossMax);
            }
            m_merged.push_back(merged);
        }
    }

    void findStems() {
        const float widest = kStemUnits * m_unitPixels;
        for (size_t i = 0; i < m_merged.size(); i++) {
            const MergedEdge& edge = m_merged[i];
            if (edge.direction == m_orientation)
                continue;
            int32_t best = -1;
            float bestDistance = 0;
            for (size_t j = 0; j < m_merged.size(); j++) {
                const MergedEdge& other = m_merged[j];
                if (other.direction == edge.direction || other.vertical != edge.vertical || other.root != edge.root)
                    continue;
                const float d = other.mean() - edge.mean();
                if (!(d > 0 && d <= widest))
                    continue;
                const float overlap = std::min(edge.alongMax, other.alongMax) - std::max(edge.alongMin, other.alongMin);
                const float longer = std::max(edge.alongMax - edge.alongMin, other.alongMax - other.alongMin);
                if (overlap < longer / 32)
                    continue;
                if (best < 0 || d < bestDistance) {
                    best = int32_t(j);
                    bestDistance = d;
                }
            }
            if (best < 0)
                continue;
            MergedEdge& partner = m_merged[size_t(best)];
            if (partner.partnerOf >= 0) {
                // The pairing whose first edge lies higher stays.
                if (m_merged[size_t(partner.partnerOf)].mean() >= edge.mean())
                    continue;
                for (Stem& stem : m_stems) {
                    if (stem.partner == best)
                        stem.first = -1;
                }
            }
            partner.partnerOf = int32_t(i);
            m_stems.push_back({int32_t(i), best, partner.mean() - edge.mean()});
        }
    }

    void moveChain(int32_t merged, float shift, bool vertical) {
        const uint8_t fixed = vertical ? kFixedX : kFixedY;
        for (int32_t e = m_merged[size_t(merged)].head; e >= 0; e = m_edges[size_t(e)].chain) {
            for (int32_t index : {m_edges[size_t(e)].from, m_edges[size_t(e)].to}) {
                HintPoint& point = m_points[size_t(index)];
                if (point.flags & fixed)
                    continue;
                (vertical ? point.hintedX : point.hintedY) += shift;
                point.flags |= fixed;
            }
        }
    }

    void settleAndSnap(bool vertical) {
        std::vector<HintRow> rows;
        for (size_t i = 0; i < m_stems.size(); i++) {
            const Stem& stem = m_stems[i];
            if (stem.first < 0 || m_merged[size_t(stem.first)].vertical != vertical)
                continue;
            const MergedEdge& first = m_merged[size_t(stem.first)];
            const MergedEdge& partner = m_merged[size_t(stem.partner)];
            HintRow row{};
            row.position = first.mean();
            row.alongMin = std::min(first.alongMin, partner.alongMin);
            row.alongMax = std::max(first.alongMax, partner.alongMax);
            row.target = int32_t(row.position);
            // The row below is the fallback of a stem in its row's lower half.
            row.floor = row.position - float(row.target) < 0.5f ? row.target - 1 : row.target;
            row.row = row.target;
            row.owner = int32_t(i);
            rows.push_back(row);
        }
        settleHintRows(rows.data(), int32_t(rows.size()));
        const float blend = std::clamp(m_unitPixels * 0.0625f - 0.875f, 0.0f, 1.0f);
        for (const HintRow& row : rows) {
            const Stem& stem = m_stems[size_t(row.owner)];
            const float shift = float(row.row) + 0.5f - row.position;
            moveChain(stem.first, shift, vertical);
            float width = std::max(stem.width, 0.5f);
            if (width < 1)
                width = blend + width * (1 - blend);
            moveChain(stem.partner, shift + width - stem.width, vertical);
        }
    }

    void interpolate(const HintContour& contour, bool vertical) {
        const uint8_t fixed = vertical ? kFixedX : kFixedY;
        auto original = [vertical](const HintPoint& p) { return vertical ? p.x : p.y; };
        auto hinted = [vertical](HintPoint& p) -> float& { return vertical ? p.hintedX : p.hintedY; };
        int32_t start = -1;
        for (int32_t i = 0; i < contour.count && start < 0; i++) {
            if (m_points[size_t(contour.first + i)].flags & fixed)
                start = contour.first + i;
        }
        if (start < 0)
            return;
        int32_t a = start;
        do {
            int32_t b = m_points[size_t(a)].next;
            while (!(m_points[size_t(b)].flags & fixed))
                b = m_points[size_t(b)].next;
            HintPoint& pa = m_points[size_t(a)];
            HintPoint& pb = m_points[size_t(b)];
            const float a0 = original(pa), b0 = original(pb);
            const float a1 = hinted(pa), b1 = hinted(pb);
            for (int32_t p = pa.next; p != b; p = m_points[size_t(p)].next) {
                HintPoint& free = m_points[size_t(p)];
                const float v = original(free);
                if (a0 == b0) {
                    hinted(free) = a1 + (v - a0);
                    continue;
                }
                const float t = (v - a0) / (b0 - a0);
                hinted(free) = t < 0 ? a1 + (v - a0) : t > 1 ? b1 + (v - b0) : a1 + t * (b1 - a1);
            }
            a = b;
        } while (a != start);
    }

    void writeBack() {
        for (int32_t i = 0; i < m_count; i++) {
            OutlineCommand& command = m_commands[i];
            const int32_t end = m_sources[size_t(i) * 2];
            const int32_t control = m_sources[size_t(i) * 2 + 1];
            if (end >= 0) {
                command.x = m_points[size_t(end)].hintedX;
                command.y = m_points[size_t(end)].hintedY;
            }
            if (control >= 0) {
                command.controlX = m_points[size_t(control)].hintedX;
                command.controlY = m_points[size_t(control)].hintedY;
            }
        }
    }

    OutlineCommand* m_commands;
    int32_t m_count;
    float m_unitPixels;
    bool m_orientation = false;
    std::vector<HintPoint> m_points;
    // Per command: the point of its end and of its control (or −1).
    std::vector<int32_t> m_sources;
    std::vector<HintContour> m_contours;
    std::vector<HintEdge> m_edges;
    std::vector<MergedEdge> m_merged;
    std::vector<Stem> m_stems;
};

// The stroke hinter's segments of one axis, their settled rows, and the
// interpolation of the points between them.
struct StrokeAxis {
    std::vector<HintRow> rows;

    void add(float coordinate, float from, float to) {
        HintRow row{};
        row.position = coordinate;
        row.alongMin = std::min(from, to);
        row.alongMax = std::max(from, to);
        row.target = int32_t(coordinate + 0.5f);
        row.floor = coordinate < float(row.target) ? row.target - 1 : row.target;
        row.row = row.target;
        rows.push_back(row);
    }

    // The row of a segment the point lies on (within 0.2, inside its
    // extent), or false.
    bool snap(float coordinate, float along, float* out) const {
        for (const HintRow& row : rows) {
            if (std::fabs(coordinate - row.position) <= 0.2f && along >= row.alongMin && along <= row.alongMax) {
                *out = float(row.row);
                return true;
            }
        }
        return false;
    }

    float interpolate(float v, float boxMin, float boxMax) const {
        float lo = boxMin, loHinted = boxMin, hi = boxMax, hiHinted = boxMax;
        for (const HintRow& row : rows) {
            if (row.merged)
                continue;
            if (row.position <= v && row.position >= lo) {
                lo = row.position;
                loHinted = float(row.row);
            }
            if (row.position >= v && row.position <= hi) {
                hi = row.position;
                hiHinted = float(row.row);
            }
        }
        if (hi == lo)
            return loHinted;
        return loHinted + (v - lo) / (hi - lo) * (hiHinted - loHinted);
    }
};

}  // namespace

int hintFilledOutline(OutlineCommand* commands, int32_t count, float unitPixels) {
    if (commands == nullptr || count < 0 || !std::isfinite(unitPixels))
        return 0;
    FilledHinter hinter(commands, count, unitPixels);
    return hinter.run();
}

int hintStrokedOutline(OutlineCommand* commands, int32_t count, float* strokeWidth, float minX, float minY,
                       float maxX, float maxY) {
    if (commands == nullptr || count < 0 || strokeWidth == nullptr)
        return 0;
    StrokeAxis horizontal, vertical;
    float penX = 0, penY = 0;
    bool started = false;
    for (int32_t i = 0; i < count; i++) {
        const OutlineCommand& command = commands[i];
        if (command.type != OutlineCommand::kMoveTo && !started)
            return 0;
        started = true;
        if (command.type == OutlineCommand::kLineTo) {
            if (command.y == penY)
                horizontal.add(command.y, penX, command.x);
            else if (command.x == penX)
                vertical.add(command.x, penY, command.y);
        }
        penX = command.x;
        penY = command.y;
    }
    settleHintRows(horizontal.rows.data(), int32_t(horizontal.rows.size()));
    settleHintRows(vertical.rows.data(), int32_t(vertical.rows.size()));
    auto hintPoint = [&](float& x, float& y, bool control) {
        float snappedX = x, snappedY = y;
        const bool onX = !control && vertical.snap(x, y, &snappedX);
        const bool onY = !control && horizontal.snap(y, x, &snappedY);
        x = onX ? snappedX : vertical.interpolate(x, minX, maxX);
        y = onY ? snappedY : horizontal.interpolate(y, minY, maxY);
    };
    for (int32_t i = 0; i < count; i++) {
        OutlineCommand& command = commands[i];
        hintPoint(command.x, command.y, false);
        if (command.type == OutlineCommand::kCurveTo)
            hintPoint(command.controlX, command.controlY, true);
    }
    const float width = *strokeWidth;
    float whole = std::trunc(width);
    if (width - whole >= 0.5078125f)
        whole += 1;
    whole = std::max(whole, 1.0f);
    *strokeWidth = whole;
    if (std::fmod(whole, 2.0f) == 0) {
        for (int32_t i = 0; i < count; i++) {
            OutlineCommand& command = commands[i];
            command.x += 0.5f;
            command.y += 0.5f;
            if (command.type == OutlineCommand::kCurveTo) {
                command.controlX += 0.5f;
                command.controlY += 0.5f;
            }
        }
    }
    return 1;
}
