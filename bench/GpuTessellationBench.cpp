// The GPU fill tessellation (sweep, vertex collection, triangulation)
// beside GLU's tessellator given the same flattened outlines: a 1,000-edge
// star, the game's rounded tile and a glyph-like ring of curves. Ours
// flattens its curves inside the measured work; GLU gets the points.
#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <cmath>
#include <vector>

#include "render/gpu/vector/GPUFillPath.h"
#include "tests/render/gpu/support/FillVertexCollection.h"

namespace {

constexpr float kTolerance = 16.0f;  // squared twips: about 1/5 pixel

struct Outline {
    std::vector<GPUEdge> edges;
    // Each contour's points, flattened at kTolerance, for GLU.
    std::vector<std::vector<GLdouble>> contours;
};

void addEdge(Outline& outline, int32_t x0, int32_t y0, int32_t cx, int32_t cy, int32_t x1, int32_t y1,
             bool straight) {
    GPUEdge e;
    e.x0 = x0, e.y0 = y0, e.cx = cx, e.cy = cy, e.x1 = x1, e.y1 = y1;
    e.setStraight(straight || e.computeStraight());
    float points[GPUEdge::kMaxFlattenedFloats];
    const int floats = e.flatten(points, kTolerance, GPUEdge::kFlattenDepth);
    for (int i = 2; i < floats; i += 2)
        outline.contours.back().insert(outline.contours.back().end(), {points[i], points[i + 1], 0.0});
    e.orient();
    if (!e.straight() && (e.cx < e.x0 || e.cx > e.x1)) {
        GPUEdge second;
        if (e.splitAtXExtremum(second, true)) {
            second.orient();
            outline.edges.push_back(second);
        }
        e.orient();
    }
    outline.edges.push_back(e);
}

Outline star(int points) {
    Outline outline;
    outline.contours.emplace_back();
    std::vector<std::pair<int32_t, int32_t>> corners;
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * M_PI * i / points;
        const double radius = i % 2 == 0 ? 40000 : 16000;
        corners.emplace_back(int32_t(radius * std::cos(angle)), int32_t(radius * std::sin(angle)));
    }
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto [x0, y0] = corners[i];
        const auto [x1, y1] = corners[(i + 1) % corners.size()];
        addEdge(outline, x0, y0, x0, y0, x1, y1, true);
    }
    return outline;
}

// A rounded square of the board's tile size (in twips), corners as curves.
Outline tile() {
    Outline outline;
    outline.contours.emplace_back();
    const int32_t s = 2000, r = 300;
    addEdge(outline, r, 0, 0, 0, s - r, 0, true);
    addEdge(outline, s - r, 0, s, 0, s, r, false);
    addEdge(outline, s, r, 0, 0, s, s - r, true);
    addEdge(outline, s, s - r, s, s, s - r, s, false);
    addEdge(outline, s - r, s, 0, 0, r, s, true);
    addEdge(outline, r, s, 0, s, 0, s - r, false);
    addEdge(outline, 0, s - r, 0, 0, 0, r, true);
    addEdge(outline, 0, r, 0, 0, r, 0, false);
    return outline;
}

// An "O": two circles of eight curves each.
Outline ring() {
    Outline outline;
    for (const double radius : {1400.0, 900.0}) {
        outline.contours.emplace_back();
        const double control = radius / std::cos(M_PI / 8);
        for (int i = 0; i < 8; ++i) {
            const double a0 = M_PI / 4 * i, a1 = M_PI / 4 * (i + 1), am = (a0 + a1) / 2;
            addEdge(outline, int32_t(radius * std::cos(a0)), int32_t(radius * std::sin(a0)),
                    int32_t(control * std::cos(am)), int32_t(control * std::sin(am)),
                    int32_t(radius * std::cos(a1)), int32_t(radius * std::sin(a1)), false);
        }
    }
    return outline;
}

Outline scene(int64_t which) {
    return which == 0 ? star(1000) : which == 1 ? tile() : ring();
}

void setSceneLabel(benchmark::State& state) {
    state.SetLabel(state.range(0) == 0 ? "star 1000" : state.range(0) == 1 ? "tile" : "glyph ring");
}

void BM_Ours(benchmark::State& state) {
    const Outline outline = scene(state.range(0));
    std::vector<float> positions;
    size_t triangles = 0;
    for (auto _ : state) {
        std::vector<GPUEdge> edges = outline.edges;
        GPUFillPath path(edges, 0, true);
        for (size_t i = 0; i < edges.size(); ++i)
            path.addEdge(uint16_t(i));
        path.tessellate();
        collectFillVertices(edges, path, kTolerance, positions);
        path.triangulate(positions);
        triangles = path.triangles().size() / 3;
        benchmark::DoNotOptimize(path.triangles().data());
    }
    state.counters["triangles"] = double(triangles);
    setSceneLabel(state);
}

struct GluCount {
    size_t vertices = 0;
};

void BM_GLU(benchmark::State& state) {
    Outline outline = scene(state.range(0));
    GLUtesselator* tess = gluNewTess();
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA,
                    reinterpret_cast<void (*)()>(+[](void*, void* data) { static_cast<GluCount*>(data)->vertices++; }));
    gluTessCallback(tess, GLU_TESS_COMBINE,
                    reinterpret_cast<void (*)()>(+[](GLdouble coords[3], void*[4], GLfloat[4], void** out) {
                        // The crossing's own coordinates serve as its vertex.
                        *out = coords;
                    }));
    // Triangles only, as ours gives.
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG, reinterpret_cast<void (*)()>(+[](GLboolean) {}));
    GluCount count;
    for (auto _ : state) {
        count.vertices = 0;
        gluTessBeginPolygon(tess, &count);
        for (std::vector<GLdouble>& contour : outline.contours) {
            gluTessBeginContour(tess);
            for (size_t i = 0; i < contour.size(); i += 3)
                gluTessVertex(tess, &contour[i], &contour[i]);
            gluTessEndContour(tess);
        }
        gluTessEndPolygon(tess);
        benchmark::DoNotOptimize(count.vertices);
    }
    gluDeleteTess(tess);
    state.counters["triangles"] = double(count.vertices / 3);
    setSceneLabel(state);
}

}  // namespace

BENCHMARK(BM_Ours)->DenseRange(0, 2);
BENCHMARK(BM_GLU)->DenseRange(0, 2);
