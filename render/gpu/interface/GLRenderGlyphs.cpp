// The render interface's glyph draws: the coloured-glyph program samples
// a coverage texture's alpha and multiplies it into each vertex's colour,
// so the quads of many glyphs in many colours go out in one draw.
#include <GLES2/gl2.h>

#include "render/3d/GLShaderProgram.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GLTexture.h"
#include "render/gpu/text/GlyphAtlas.h"

void GLRenderInterface::setGlyphBlend(const BlendModeStack* stack, int32_t defaultMode) {
    m_glyphBlendMode = effectiveBlendMode(stack, defaultMode);
}

bool GLRenderInterface::setupGlyphProgram(const GpuDrawState& state, GLTexture& texture, int32_t textureWidth,
                                          int32_t textureHeight) {
    if (m_drawingSuppressed)
        return true;
    GLRenderTarget* target = currentTarget();
    if (target == nullptr || textureWidth <= 0 || textureHeight <= 0)
        return false;
    ProgramKey key;
    key.kind = ProgramKey::kColouredGlyphs;
    key.blendMode = uint8_t(m_glyphBlendMode);
    GLShaderProgram* program = this->program(key);
    if (program == nullptr)
        return false;
    useProgram(program);
    setViewAndModelUniforms(*target, &state.matrix);
    // Texels to the texture's unit square.
    const float matrix[16] = {1.0f / float(textureWidth), 0, 0, 0, 0, 1.0f / float(textureHeight), 0, 0,
                              0, 0, 1, 0, 0, 0, 0, 1};
    program->setUniformMatrix4fv("u_textureMatrix", matrix, 1);
    if (!texture.bind(*this, 0, 0))
        return false;
    applyBlendMode(m_glyphBlendMode);
    return true;
}

void GLRenderInterface::drawGlyphTriangles(const float* positions, const float* texCoords, const uint32_t* colours,
                                           uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount) {
    if (m_drawingSuppressed || indexCount == 0 || vertexCount == 0)
        return;
    applyPendingClears();
    setAttribute(0, 2, GL_FLOAT, false, 0, positions);
    disableNormals();
    setAttribute(2, 2, GL_FLOAT, false, 0, texCoords);
    if (colours != nullptr) {
        setAttribute(3, 4, GL_UNSIGNED_BYTE, true, 0, colours);
    } else {
        glDisableVertexAttribArray(3);
        m_attributes[3] = AttributeRecord{};
        glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    // The arrays are the caller's; other programs read no texture
    // coordinates or colours from arrays.
    for (const uint32_t index : {0u, 2u, 3u})
        m_attributes[index].pointer = nullptr;
    glDisableVertexAttribArray(2);
    glDisableVertexAttribArray(3);
    m_attributes[2] = AttributeRecord{};
    m_attributes[3] = AttributeRecord{};
}

GlyphAtlas& GLRenderInterface::glyphAtlas() {
    if (m_glyphAtlas == nullptr)
        m_glyphAtlas = std::make_unique<GlyphAtlas>();
    return *m_glyphAtlas;
}
