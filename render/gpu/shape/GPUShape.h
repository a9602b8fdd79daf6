// GPUShape: a vector shape ready for the GPU: its monotone edges, one fill
// path per fill style (tessellated once) and one stroke path per line
// style, and the vertices collected for the tolerance the last draw's
// matrix asked for. Drawing reuses the vertices while the tolerance stays
// within a factor of 4 of the collected one. Shapes draw from client
// memory: vertex buffers would not outlive a context loss without a
// restore path, and the arrays are at hand.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/gpu/vector/GPUEdge.h"
#include "render/gpu/vector/GPUFillPath.h"
#include "render/gpu/vector/GPUStrokePath.h"

class GLRenderInterface;
class GpuFill;
struct GpuDrawState;
struct GpuLineStyle;
struct Scale9Grid;

class GPUShape {
public:
    // Indices address vertices in 16 bits.
    static constexpr size_t kMaxVertices = 65534;
    static constexpr int32_t kMaxTolerance = 16777216;

    GPUShape();
    // Deletes the style objects it holds.
    ~GPUShape();
    GPUShape(const GPUShape&) = delete;
    GPUShape& operator=(const GPUShape&) = delete;

    // False when the shape cannot be drawn (its vertices never fit, for
    // good); true when drawn or nothing to draw. The fill override replaces
    // every fill and suppresses strokes.
    bool draw(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid,
              const GpuFill* fillOverride);
    bool drawPlain(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid) {
        return draw(ri, state, grid, nullptr);
    }

    // The tables hold count + 1 entries; entry 0 is never used.
    size_t fillStyleCount() const { return m_fillStyles.size(); }
    size_t lineStyleCount() const { return m_lineStyles.size(); }
    // Takes the object (null: empty) at the index, or appends it at the
    // count. The entry's earlier object is not deleted: whoever replaces
    // one took it back first.
    void setFillStyle(size_t index, GpuFill* fill);
    void setLineStyle(size_t index, GpuLineStyle* line);
    GpuFill* fillStyle(size_t index) const {
        return index < m_fillStyles.size() ? m_fillStyles[index] : nullptr;
    }
    GpuLineStyle* lineStyle(size_t index) const {
        return index < m_lineStyles.size() ? m_lineStyles[index] : nullptr;
    }

    bool isEmpty() const { return m_edges.empty(); }
    // Bytes by capacities, the size the geometry cache charges.
    size_t memorySize() const;
    void compact();

    // ---- What the builder and the draws work on ----
    std::vector<GPUEdge>& edges() { return m_edges; }
    const std::vector<GPUEdge>& edges() const { return m_edges; }
    const std::vector<std::unique_ptr<GPUFillPath>>& fillPaths() const { return m_fillPaths; }
    const std::vector<std::unique_ptr<GPUStrokePath>>& strokePaths() const { return m_strokePaths; }
    GPUFillPath* fillPathFor(int32_t fillStyle) const;
    GPUFillPath* addFillPath(int32_t fillStyle, bool evenOdd);
    // Made on first use; the table grows to the index.
    GPUStrokePath* strokePathAt(int32_t lineStyle);
    void sizeTables(int32_t fillCount, int32_t lineCount);
    // Orients, splits into monotone pieces and records the edge in the
    // paths; an edge that ends where it starts is dropped.
    void addEdge(GPUEdge edge, GPUFillPath* fill0, GPUFillPath* fill1, GPUStrokePath* stroke, bool wide);
    void tessellate();

    // Corner vertices of the fill regions, then every edge's points (with
    // normals when there are strokes); false past kMaxVertices.
    bool collectVertices(float tolerance);
    const StrokeVertices& vertices() const { return m_vertices; }
    float lastTolerance() const { return m_lastTolerance; }
    bool failed() const { return m_failed; }

    // The next shape of the same character (one per style-array pass),
    // owned by the shape list.
    GPUShape* next = nullptr;

private:
    void drawFills(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid,
                   const GpuFill* fillOverride, bool rebuilt);
    void drawStrokes(GLRenderInterface& ri, const GpuDrawState& state, const Scale9Grid* grid, float a,
                     float b, float c, float d, float tolerance);
    bool hasStrokePaths() const;

    std::vector<GpuFill*> m_fillStyles;
    std::vector<GpuLineStyle*> m_lineStyles;
    std::vector<GPUEdge> m_edges;
    std::vector<std::unique_ptr<GPUFillPath>> m_fillPaths;
    std::vector<std::unique_ptr<GPUStrokePath>> m_strokePaths;
    // Stroke paths whose cached lists predate the last vertex collection.
    std::vector<bool> m_strokesStale;
    StrokeVertices m_vertices;
    // Negative: no collection yet.
    float m_lastTolerance = -1;
    // The finest tolerance whose vertices stay within the limit, once one
    // was found too fine.
    float m_leastTolerance = 0;
    // The collection failed at the coarsest tolerance: the shape is never
    // drawn again.
    bool m_failed = false;
};
