// The render interface's batch of plain solid fills: shapes of many nodes,
// each a few triangles in one colour, reach GL as one draw instead of one
// draw (and one program setup) each.
#include <GLES2/gl2.h>

#include <algorithm>

#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/interface/GLRenderInterface.h"

bool GLRenderInterface::batchSolidFill(const GpuDrawState& state, const SolidColorFill& fill,
                                       const float* positions, const uint16_t* indices, uint32_t indexCount) {
    GLRenderTarget* target = currentTarget();
    if (!m_solidFillBatching || target == nullptr || m_drawingMask || m_stencilMode != 0 || m_depthLayerActive)
        return false;
    if (m_drawingSuppressed || indexCount == 0)
        return true;  // as setupFill and drawTriangles draw nothing
    const int32_t blend = fillBlendMode(state, fill, 0);
    if (blend < 0)
        return true;
    if (blend > 1)
        return false;
    uint32_t colour = 0;
    if (!solidFillColour(state, fill, blend, colour))
        return true;
    const uint32_t vertexCount = uint32_t(*std::max_element(indices, indices + indexCount)) + 1;
    if (!m_solidBatch.empty() && (m_solidBatch.target != target ||
                                  m_solidBatch.vertexCount() + vertexCount > SolidFillBatch::kMaxVertices))
        flushSolidBatch();
    if (vertexCount > SolidFillBatch::kMaxVertices)
        return false;
    if (m_batchProgram == nullptr) {
        // An opaque fill (the blend left off, 0) over anything is itself
        // under the normal blend too: its alpha is exactly one. Both kinds
        // go into one batch drawn with the normal blend.
        ProgramKey key;
        key.kind = ProgramKey::kSolid;
        key.features = ProgramKey::kPerVertexColour;
        key.blendMode = 1;
        m_batchProgram = program(key);
        if (m_batchProgram == nullptr)
            return false;
    }
    if (m_solidBatch.empty()) {
        // Nothing drawn since a clear was asked for: it goes out now, before
        // the batch, as it would before this draw.
        applyPendingClears();
        m_solidBatch.target = target;
    }
    // The fill programs' placement: x a + y c + tx, y d + x b + ty.
    const float a = float(state.matrix.getA()), b = float(state.matrix.getB());
    const float c = float(state.matrix.getC()), d = float(state.matrix.getD());
    const float tx = float(state.matrix.tx), ty = float(state.matrix.ty);
    float premultiplied[4];
    premultipliedColour(colour, premultiplied);
    const auto first = uint16_t(m_solidBatch.vertexCount());
    for (uint32_t i = 0; i < vertexCount; i++) {
        const float x = positions[2 * i], y = positions[2 * i + 1];
        m_solidBatch.positions.push_back(x * a + y * c + tx);
        m_solidBatch.positions.push_back(y * d + x * b + ty);
        m_solidBatch.colours.insert(m_solidBatch.colours.end(), premultiplied, premultiplied + 4);
    }
    for (uint32_t i = 0; i < indexCount; i++)
        m_solidBatch.indices.push_back(uint16_t(first + indices[i]));
    m_batchedSolidFills++;
    return true;
}

void GLRenderInterface::flushSolidBatch() {
    if (m_solidBatch.empty() || m_flushingBatch)
        return;
    m_flushingBatch = true;
    GLRenderTarget& target = *m_solidBatch.target;
    useProgram(m_batchProgram);
    setViewAndModelUniforms(target, nullptr);
    applyBlendMode(1);
    setAttribute(0, 2, GL_FLOAT, false, 0, m_solidBatch.positions.data());
    disableNormals();
    setAttribute(3, 4, GL_FLOAT, false, 0, m_solidBatch.colours.data());
    glDrawElements(GL_TRIANGLES, GLsizei(m_solidBatch.indices.size()), GL_UNSIGNED_SHORT,
                   m_solidBatch.indices.data());
    // The arrays are the batch's and are refilled before the next draw.
    m_attributes[0].pointer = nullptr;
    glDisableVertexAttribArray(3);
    m_attributes[3] = AttributeRecord{};
    m_solidBatch.clear();
    m_solidBatchDraws++;
    m_flushingBatch = false;
}
