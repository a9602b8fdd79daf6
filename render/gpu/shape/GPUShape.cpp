#include "render/gpu/shape/GPUShape.h"

#include <algorithm>
#include <cmath>

#include "render/gpu/interface/BlendModes.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GpuDrawRecords.h"
#include "render/gpu/vector/GpuFill.h"

namespace {

template <typename T>
void setEntry(std::vector<T*>& table, size_t index, T* object) {
    if (index < table.size())
        table[index] = object;
    else if (index == table.size())
        table.push_back(object);
}

template <typename T>
size_t capacityBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

bool between(int32_t value, int32_t a, int32_t b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

}  // namespace

GPUShape::GPUShape() = default;

GPUShape::~GPUShape() {
    for (GpuFill* fill : m_fillStyles)
        delete fill;
    for (GpuLineStyle* line : m_lineStyles)
        delete line;
}

void GPUShape::setFillStyle(size_t index, GpuFill* fill) {
    setEntry(m_fillStyles, index, fill);
}

void GPUShape::setLineStyle(size_t index, GpuLineStyle* line) {
    setEntry(m_lineStyles, index, line);
}

void GPUShape::sizeTables(int32_t fillCount, int32_t lineCount) {
    if (fillCount > 0) {
        m_fillStyles.assign(size_t(fillCount) + 1, nullptr);
        m_fillPaths.reserve(size_t(fillCount));
    }
    if (lineCount > 0) {
        m_lineStyles.assign(size_t(lineCount) + 1, nullptr);
        m_strokePaths.resize(size_t(lineCount) + 1);
    }
}

GPUFillPath* GPUShape::fillPathFor(int32_t fillStyle) const {
    for (const auto& path : m_fillPaths) {
        if (path->fillStyle() == fillStyle)
            return path.get();
    }
    return nullptr;
}

GPUFillPath* GPUShape::addFillPath(int32_t fillStyle, bool evenOdd) {
    m_fillPaths.push_back(std::make_unique<GPUFillPath>(m_edges, fillStyle, evenOdd));
    return m_fillPaths.back().get();
}

GPUStrokePath* GPUShape::strokePathAt(int32_t lineStyle) {
    if (size_t(lineStyle) >= m_strokePaths.size())
        m_strokePaths.resize(size_t(lineStyle) + 1);
    auto& path = m_strokePaths[size_t(lineStyle)];
    if (!path)
        path = std::make_unique<GPUStrokePath>(m_edges, lineStyle);
    return path.get();
}

void GPUShape::addEdge(GPUEdge edge, GPUFillPath* fill0, GPUFillPath* fill1, GPUStrokePath* stroke,
                       bool wide) {
    edge.orient();
    if (!edge.straight())
        edge.setStraight(edge.computeStraight());
    if (!edge.straight()) {
        const bool monotoneX = between(edge.cx, edge.x0, edge.x1);
        const bool monotoneY = between(edge.cy, edge.y0, edge.y1);
        if (!monotoneX || !monotoneY) {
            GPUEdge second;
            const bool split =
                !monotoneX ? edge.splitAtXExtremum(second, wide) : edge.splitAtYExtremum(second, wide);
            if (!split) {
                // The splitter moved the control point (or straightened
                // the edge) instead.
                addEdge(edge, fill0, fill1, stroke, wide);
            } else if ((edge.flags & GPUEdge::kReversed) != 0) {
                // Stroked pieces stay in path order.
                addEdge(second, fill0, fill1, stroke, wide);
                addEdge(edge, fill0, fill1, stroke, wide);
            } else {
                addEdge(edge, fill0, fill1, stroke, wide);
                addEdge(second, fill0, fill1, stroke, wide);
            }
            return;
        }
    }
    if (edge.x0 == edge.x1 && edge.y0 == edge.y1)
        return;
    const auto index = uint16_t(m_edges.size());
    if (fill0 != fill1) {
        if (fill0 != nullptr)
            fill0->addEdge(index);
        if (fill1 != nullptr)
            fill1->addEdge(index);
    }
    if (stroke != nullptr) {
        stroke->addEdge(index);
        edge.flags |= GPUEdge::kStroked;
    }
    m_edges.push_back(edge);
}

void GPUShape::tessellate() {
    for (auto& path : m_fillPaths)
        path->tessellate();
    m_lastTolerance = -1;
}

void GPUShape::compact() {
    m_edges.shrink_to_fit();
    m_fillPaths.shrink_to_fit();
    m_strokePaths.shrink_to_fit();
    m_vertices.positions.shrink_to_fit();
    m_vertices.normals.shrink_to_fit();
    for (auto& path : m_fillPaths)
        path->regions().shrink_to_fit();
}

bool GPUShape::hasStrokePaths() const {
    return std::any_of(m_strokePaths.begin(), m_strokePaths.end(),
                       [](const auto& p) { return p != nullptr; });
}

size_t GPUShape::memorySize() const {
    size_t bytes = 112 + capacityBytes(m_edges) + 4 * m_fillPaths.capacity() +
                   4 * (m_vertices.positions.capacity() + m_vertices.normals.capacity()) +
                   4 * m_strokePaths.capacity();
    for (const auto& path : m_fillPaths) {
        bytes += 756 + capacityBytes(path->edgeList()) + capacityBytes(path->triangles()) +
                 48 * path->regions().capacity();
    }
    for (const auto& path : m_strokePaths) {
        if (path)
            bytes += 56 + 24 * path->joinCount() + capacityBytes(path->edgeList()) +
                     capacityBytes(path->hairlines()) + capacityBytes(path->triangles());
    }
    return bytes;
}

bool GPUShape::collectVertices(float tolerance) {
    std::vector<float>& positions = m_vertices.positions;
    std::vector<float>& normals = m_vertices.normals;
    positions.clear();
    normals.clear();
    const auto point = [&positions](int32_t x, const GPUEdge& edge) {
        positions.push_back(float(x));
        positions.push_back(edge.yAtFloat(x));
    };
    for (auto& path : m_fillPaths) {
        for (GPUFillRegion& r : path->regions()) {
            positions.reserve(positions.size() + 8);
            r.firstVertex = GPUFillRegion::kNoVertex;
            if (r.previous == GPUFillRegion::kNone) {
                r.firstVertex = uint16_t(std::min<size_t>(positions.size() / 2, GPUFillRegion::kNoVertex));
                point(r.xLeftB, m_edges[size_t(r.secondEdge)]);
                point(r.xLeftA, m_edges[size_t(r.firstEdge)]);
            }
            if (r.next == GPUFillRegion::kNone) {
                if (r.firstVertex == GPUFillRegion::kNoVertex)
                    r.firstVertex =
                        uint16_t(std::min<size_t>(positions.size() / 2, GPUFillRegion::kNoVertex));
                point(r.xRightB, m_edges[size_t(r.secondEdge)]);
                point(r.xRightA, m_edges[size_t(r.firstEdge)]);
            }
        }
        if (positions.size() / 2 > kMaxVertices)
            return false;
    }
    const bool withNormals = hasStrokePaths();
    if (withNormals)
        normals.resize(positions.size());
    // The tolerance is met in device space however far the shape is
    // magnified: the depth stops only runaway subdivision.
    std::vector<float> pointStore(GPUEdge::kMaxDeepFlattenedFloats);
    std::vector<float> directionStore(GPUEdge::kMaxDeepFlattenedFloats);
    float* points = pointStore.data();
    float* directions = directionStore.data();
    for (GPUEdge& e : m_edges) {
        if (positions.size() / 2 > kMaxVertices)
            return false;
        e.firstPoint = uint32_t(positions.size() / 2);
        if (withNormals && (e.flags & GPUEdge::kStroked) != 0) {
            const int n = e.flattenWithNormals(points, directions, tolerance, GPUEdge::kDeepFlattenDepth);
            positions.insert(positions.end(), points, points + n);
            normals.insert(normals.end(), directions, directions + n);
            // The right side: the same points pushed the other way.
            positions.insert(positions.end(), points, points + n);
            for (int i = 0; i < n; ++i)
                normals.push_back(-directions[i]);
            e.pointCount = uint16_t(n / 2);
        } else {
            const int n = e.flatten(points, tolerance, GPUEdge::kDeepFlattenDepth);
            positions.insert(positions.end(), points, points + n);
            if (withNormals)
                normals.insert(normals.end(), size_t(n), 0.0f);
            e.pointCount = uint16_t(n / 2);
        }
    }
    // Every index must address a vertex in 16 bits, the last edge's too.
    return positions.size() / 2 <= kMaxVertices;
}

bool GPUShape::draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid,
                    const GpuFill* fillOverride) {
    if (m_failed)
        return false;
    const bool strokes = fillOverride == nullptr && !ri.isDrawingMask() && hasStrokePaths();
    if ((m_fillPaths.empty() && !strokes) || m_edges.empty())
        return true;
    const float a = float(state.matrix.getA());
    const float b = float(state.matrix.getB());
    const float c = float(state.matrix.getC());
    const float d = float(state.matrix.getD());
    const float g = std::max(a * a + b * b, c * c + d * d);
    // Half a device pixel, as a squared distance in the shape's twips: a
    // shape magnified past 10 times asks for less than a twip, kept as it
    // is (a whole twip there leaves chords pixels off the curve).
    float tolerance = float(kMaxTolerance);
    if (g != 0) {
        const float half = 0.5f * float(ri.antialiasScale());
        tolerance = std::min(half * half / g, float(kMaxTolerance));
    }
    tolerance = std::max(tolerance, m_leastTolerance);
    bool rebuilt = false;
    if (m_lastTolerance < 0 || tolerance > 4 * m_lastTolerance || tolerance < m_lastTolerance / 4) {
        // Past the vertex limit a coarser tolerance is tried, up to the
        // coarsest, and finer ones are not asked for again.
        while (!collectVertices(tolerance)) {
            if (tolerance >= float(kMaxTolerance)) {
                m_failed = true;
                return false;
            }
            tolerance = std::min(tolerance * 16, float(kMaxTolerance));
            m_leastTolerance = tolerance;
        }
        m_lastTolerance = tolerance;
        rebuilt = true;
        m_strokesStale.assign(m_strokePaths.size(), true);
    }
    if (!m_fillPaths.empty())
        drawFills(ri, state, grid, fillOverride, rebuilt);
    if (strokes)
        drawStrokes(ri, state, grid, a, b, c, d, tolerance);
    return true;
}

void GPUShape::drawFills(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid,
                         const GpuFill* fillOverride, bool rebuilt) {
    for (auto& path : m_fillPaths) {
        const GpuFill* fill = fillOverride != nullptr ? fillOverride : fillStyle(size_t(path->fillStyle()));
        if (fill == nullptr)
            continue;
        if (rebuilt || path->triangles().empty())
            path->triangulate(m_vertices.positions);
        if (path->triangles().empty())
            continue;
        if (grid == nullptr && fill->kind() == GpuFill::kSolid &&
            ri.batchSolidFill(state, static_cast<const SolidColorFill&>(*fill), m_vertices.positions.data(),
                              path->triangles().data(), uint32_t(path->triangles().size())))
            continue;
        if (ri.setupFill(state, grid, 0, *fill, nullptr, 0, nullptr))
            ri.drawTriangles(m_vertices.positions.data(), nullptr, path->triangles().data(),
                             uint32_t(path->triangles().size()));
    }
}

void GPUShape::drawStrokes(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid, float a,
                           float b, float c, float d, float tolerance) {
    bool translucent = state.hasColorTransform() &&
                       (state.colorTransform.alpha.multiplier < 256 || state.colorTransform.alpha.offset < 0);
    if (!translucent) {
        for (const auto& path : m_strokePaths) {
            const GpuLineStyle* line = path ? lineStyle(size_t(path->lineStyle())) : nullptr;
            translucent = translucent || (line != nullptr && line->fill && line->fill->transparent());
        }
    }
    const bool layer = needsDepthLayer(state.blendStack, 0, translucent);
    const float det = a * d - b * c;
    if (det == 0)
        return;
    const GpuFloatMatrix m{a, b, c, d, 0, 0};
    const GpuFloatMatrix n{d / det, -b / det, -c / det, a / det, 0, 0};
    const float s = float(ri.antialiasScale());
    StrokeVertices scratch;
    for (size_t at = 0; at < m_strokePaths.size(); ++at) {
        GPUStrokePath* path = m_strokePaths[at].get();
        const GpuLineStyle* line = path ? lineStyle(size_t(path->lineStyle())) : nullptr;
        if (path == nullptr || path->edgeList().empty() || line == nullptr || !line->fill)
            continue;
        const float width = line->deviceWidth(state.matrix, s);
        const float scale = line->width > 0 ? width / line->width : 0.0f;
        const bool hairline = width <= 2 * s;
        const GpuStrokeParameters parameters = line->strokeParameters();
        const bool stale = at < m_strokesStale.size() && m_strokesStale[at];
        path->buildGeometry(parameters, tolerance, stale, hairline, m_vertices);
        if (stale)
            m_strokesStale[at] = false;
        const std::vector<uint16_t>& indices = hairline ? path->hairlines() : path->triangles();
        if (indices.empty())
            continue;
        if (layer)
            ri.beginDepthLayer();
        if (ri.setupFill(state, grid, hairline ? 2 : 3, *line->fill, line, 0, nullptr)) {
            if (hairline) {
                ri.drawLines(m_vertices.positions.data(), indices.data(), uint32_t(indices.size()));
            } else {
                ri.drawTriangles(m_vertices.positions.data(), m_vertices.normals.data(), indices.data(),
                                 uint32_t(indices.size()));
                scratch = StrokeVertices{};
                path->addDeviceExtras(parameters, scale, m, n, scratch);
                if (!scratch.indices.empty())
                    ri.drawTriangles(scratch.positions.data(), scratch.normals.data(), scratch.indices.data(),
                                     uint32_t(scratch.indices.size()));
            }
        }
        if (layer)
            ri.endDepthLayer();
    }
}
