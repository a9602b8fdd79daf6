// GPUTriangleMesh: a bitmap-filled triangle list (the script's triangle
// drawing) ready for one draw call: vertices interleaved once into x, y,
// u, v, t records, 16-bit indices, and its own bitmap fill. Lists of
// 65,535 vertices or more are expanded into one vertex per index instead
// of using 32-bit indices. Invalid indices never reach the GPU: they cut
// the list to the whole triangles before them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/gpu/vector/GpuFill.h"

class GLRenderInterface;
struct GpuDrawState;
struct MATRIX;

// What a triangle drawing command hands the builder.
struct TriangleCommand {
    const float* vertices = nullptr;  // x, y pairs
    int32_t vertexCount = 0;
    const float* texCoords = nullptr;  // two or three per vertex, or none
    bool threeComponents = false;
    const int32_t* indices = nullptr;
    int32_t indexCount = 0;
    int32_t culling = 0;
    SBitmapCore* bitmap = nullptr;
    bool repeat = false;
    bool smooth = false;
    bool transparent = false;
    float matrix[6] = {1, 0, 0, 1, 0, 0};  // texture space to shape space

    // The coordinates' form from their count: three per vertex, two, or
    // none (they are then ignored).
    void setTexCoords(const float* coordinates, int64_t count);
};

class GPUTriangleMesh {
public:
    struct Vertex {
        float x, y, u, v, t;
    };

    // Null without vertices or a bitmap. More than 214,748,364 vertices or
    // a negative index count is the implementation-limit abort. The
    // command is cleared.
    static std::unique_ptr<GPUTriangleMesh> build(TriangleCommand& command);

    // False when the fill cannot be set up.
    bool draw(GLRenderInterface& ri, const GpuDrawState& state, const MATRIX* scale9Mapping);

    bool isEmpty() const { return m_vertices.empty(); }
    size_t memorySize() const { return 20 * m_vertices.size() + 2 * m_indices.size(); }
    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<uint16_t>& indices() const { return m_indices; }
    bool hasIndices() const { return m_hasIndices; }
    const BitmapFill& fill() const { return m_fill; }
    int32_t culling() const { return m_culling; }

private:
    BitmapFill m_fill;
    int32_t m_culling = 0;
    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
    bool m_hasIndices = false;
};
