// GPUStrokePath: the edges of one line style of a shape and the index
// lists that draw them. The stroke is never offset on the CPU: every
// vertex carries its centre-line position and a direction the stroke
// shader moves it along by the half width. Cached with the shape: hairline
// pairs, the thick strip between an edge's two runs, round caps, bevel and
// round joins. Made at each draw in device space: square caps and miters,
// whose extent is a device length.
#pragma once

#include <cstdint>
#include <vector>

#include "render/gpu/vector/GPUEdge.h"
#include "render/gpu/vector/GpuMatrices.h"

struct GpuStrokeParameters {
    static constexpr int32_t kCapRound = 0;
    static constexpr int32_t kCapNone = 1;
    static constexpr int32_t kCapSquare = 2;
    static constexpr int32_t kJoinRound = 0;
    static constexpr int32_t kJoinBevel = 1;
    static constexpr int32_t kJoinMiter = 2;

    float width = 0;
    float miterLimit = 3;
    int32_t startCap = kCapRound;
    int32_t endCap = kCapRound;
    int32_t join = kJoinRound;
};

// Positions and directions in step (x, y floats each); an index is a
// vertex of both.
struct StrokeVertices {
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<uint16_t> indices;

    uint16_t add(float x, float y, float nx, float ny);
    size_t count() const { return positions.size() / 2; }
};

class GPUStrokePath {
public:
    GPUStrokePath(std::vector<GPUEdge>& edges, int32_t lineStyle) : m_edges(edges), m_lineStyle(lineStyle) {}

    void addEdge(uint16_t index) { m_edgeList.push_back(index); }
    // Where two edges of a run meet, and where a run closes.
    void addJoin(int32_t px, int32_t py, int32_t cx, int32_t cy, int32_t nx, int32_t ny);
    // The run being closed, whose edges are those from `firstOfRun` in the
    // edge list, has no start cap. A run closed by its only edge (still
    // to be added) finds none, and an earlier run keeps its cap.
    void closeRun(size_t firstOfRun = 0);

    // The cached lists over the shape's vertices (whose flattened runs are
    // numbered already); extra cap and join vertices are added to them.
    void buildGeometry(const GpuStrokeParameters& stroke, float tolerance, bool reset, bool hairline,
                       StrokeVertices& shape);
    // Square caps and miters for one draw, in the scratch arrays. M maps
    // shape to device (linear part), N is its inverse; scale the draw's
    // device scale of the width.
    void addDeviceExtras(const GpuStrokeParameters& stroke, float scale, const GpuFloatMatrix& m, const GpuFloatMatrix& n,
                         StrokeVertices& scratch) const;

    // Of the edges' end points; false without edges.
    bool bounds(int32_t& xmin, int32_t& ymin, int32_t& xmax, int32_t& ymax) const;

    int32_t lineStyle() const { return m_lineStyle; }
    const std::vector<uint16_t>& edgeList() const { return m_edgeList; }
    const std::vector<uint16_t>& hairlines() const { return m_hairlines; }
    const std::vector<uint16_t>& triangles() const { return m_triangles; }
    size_t joinCount() const { return m_joins.size() / 6; }

private:
    void addRoundCap(float hw, float x, float y, float dx, float dy, float tolerance, StrokeVertices& shape);
    void addJoins(int32_t join, float hw, float tolerance, StrokeVertices& shape);
    void subdivideArc(uint16_t a, uint16_t b, float x, float y, float dax, float day, float dbx, float dby,
                      int depth, StrokeVertices& shape);
    void triangle(uint16_t a, uint16_t b, uint16_t c) { m_triangles.insert(m_triangles.end(), {a, b, c}); }
    void addMiters(float hw, float miterLimit, const GpuFloatMatrix& n, StrokeVertices& scratch) const;

    std::vector<GPUEdge>& m_edges;
    int32_t m_lineStyle;
    std::vector<uint16_t> m_edgeList;
    std::vector<uint16_t> m_hairlines;
    std::vector<uint16_t> m_triangles;
    std::vector<int32_t> m_joins;
};

// A square cap at the point: the stroke lengthened by hw device units.
void addSquareCap(float hw, float x, float y, float nx, float ny, const GpuFloatMatrix& m, const GpuFloatMatrix& n,
                  StrokeVertices& scratch);
