#include "render/gpu/mesh/GPUTriangleMesh.h"

#include "memory/GCHeap.h"
#include "render/gpu/interface/GLRenderInterface.h"

namespace {

constexpr int32_t kMaxMeshVertices = 214748364;
// 16-bit indices address fewer vertices than this.
constexpr int32_t kIndexedVertexLimit = 0xFFFF;

GPUTriangleMesh::Vertex meshVertex(const TriangleCommand& c, int32_t i) {
    GPUTriangleMesh::Vertex v{c.vertices[2 * i], c.vertices[2 * i + 1], 0.0f, 0.0f, 1.0f};
    if (c.texCoords != nullptr && c.threeComponents) {
        v.u = c.texCoords[3 * i], v.v = c.texCoords[3 * i + 1], v.t = c.texCoords[3 * i + 2];
    } else if (c.texCoords != nullptr) {
        v.u = c.texCoords[2 * i], v.v = c.texCoords[2 * i + 1];
    }
    return v;
}

// The number of leading indices that address a vertex, cut to whole
// triangles at the first that does not; all of them when every one does.
int32_t validIndexCount(const TriangleCommand& c) {
    for (int32_t i = 0; i < c.indexCount; i++) {
        if (c.indices[i] < 0 || c.indices[i] >= c.vertexCount)
            return i / 3 * 3;
    }
    return c.indexCount;
}

}  // namespace

void TriangleCommand::setTexCoords(const float* coordinates, int64_t count) {
    texCoords = nullptr;
    threeComponents = false;
    if (coordinates == nullptr)
        return;
    if (count == int64_t(vertexCount) * 3) {
        texCoords = coordinates;
        threeComponents = true;
    } else if (count == int64_t(vertexCount) * 2) {
        texCoords = coordinates;
    }
}

std::unique_ptr<GPUTriangleMesh> GPUTriangleMesh::build(TriangleCommand& command) {
    if (command.vertexCount < 1 || command.vertices == nullptr || command.bitmap == nullptr)
        return nullptr;
    if (command.vertexCount > kMaxMeshVertices || command.indexCount < 0)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
    auto mesh = std::make_unique<GPUTriangleMesh>();
    const bool indexed = command.indices != nullptr;
    const int32_t indexCount = indexed ? validIndexCount(command) : 0;
    if (command.vertexCount < kIndexedVertexLimit || !indexed) {
        if (indexed) {
            mesh->m_hasIndices = true;
            mesh->m_indices.reserve(size_t(indexCount));
            for (int32_t i = 0; i < indexCount; i++)
                mesh->m_indices.push_back(uint16_t(command.indices[i]));
        }
        mesh->m_vertices.reserve(size_t(command.vertexCount));
        for (int32_t i = 0; i < command.vertexCount; i++)
            mesh->m_vertices.push_back(meshVertex(command, i));
    } else {
        mesh->m_vertices.reserve(size_t(indexCount));
        for (int32_t i = 0; i < indexCount; i++)
            mesh->m_vertices.push_back(meshVertex(command, command.indices[i]));
    }
    mesh->m_fill.setBitmap(command.bitmap, command.transparent);
    mesh->m_fill.repeat = command.repeat;
    mesh->m_fill.smooth = command.smooth;
    if (command.texCoords != nullptr)
        mesh->m_fill.useVertexCoordinates();
    else
        mesh->m_fill.setMatrix(command.matrix);
    mesh->m_culling = command.culling;
    command = TriangleCommand{};
    return mesh;
}

bool GPUTriangleMesh::draw(GLRenderInterface& ri, const GpuDrawState& state, const MATRIX* scale9Mapping) {
    if (m_vertices.empty())
        return true;
    if (!ri.setupFill(state, nullptr, 0, m_fill, nullptr, 0, scale9Mapping))
        return false;
    return ri.drawTrianglesUVT(&m_vertices.front().x, uint32_t(m_vertices.size()),
                               m_hasIndices ? m_indices.data() : nullptr, uint32_t(m_indices.size()), m_culling);
}
