// The render interface's glyph draws: the coloured-glyph program samples
// a coverage texture's alpha and multiplies it into each vertex's colour,
// so the quads of many glyphs in many colours go out in one draw. Glyph
// runs the software rasterizer composites in gamma-corrected light are
// mixed the same way here: the program reads a copy of the target and
// writes the change, raised by an added draw and lowered by a subtracted
// one, as blending cannot mix in light.
#include <GLES2/gl2.h>

#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/interface/BlendModes.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GLTexture.h"
#include "render/gpu/text/GlyphAtlas.h"
#include "render/software/GlyphGamma.h"

void GLRenderInterface::setGlyphBlend(const BlendModeStack* stack, int32_t defaultMode) {
    settleBatch();
    m_glyphBlendMode = effectiveBlendMode(stack, defaultMode);
}

bool GLRenderInterface::setupGlyphProgram(const GpuDrawState& state, GLTexture& texture, int32_t textureWidth,
                                          int32_t textureHeight, bool inLight) {
    settleBatch();
    m_glyphLightProgram = nullptr;
    if (m_drawingSuppressed)
        return true;
    GLRenderTarget* target = currentTarget();
    if (target == nullptr || textureWidth <= 0 || textureHeight <= 0)
        return false;
    // Other blend modes mix the plain coverage, and so does a target that
    // cannot be copied (a multisampled one).
    if (inLight && blendFactorsFor(m_glyphBlendMode).stateId == blendFactorsFor(1).stateId &&
        !m_hasFramebufferFetch && bindGlyphCurves()) {
        applyPendingClears();
        inLight = copyGlyphDestination(*target);
    } else {
        inLight = false;
    }
    m_glyphDestinationFresh = inLight;
    ProgramKey key;
    key.kind = ProgramKey::kColouredGlyphs;
    key.blendMode = uint8_t(m_glyphBlendMode);
    if (inLight)
        key.features = ProgramKey::kGlyphsInLight;
    GLShaderProgram* program = this->program(key);
    if (program == nullptr)
        return false;
    if (inLight)
        m_glyphLightProgram = program;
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

bool GLRenderInterface::bindGlyphCurves() {
    settleBatch();
    if (m_glyphCurves == 0) {
        glGenTextures(1, &m_glyphCurves);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, m_glyphCurves);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 256, 8, 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                     glyphGamma().encodeAndCurves);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        for (const GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
            glTexParameteri(GL_TEXTURE_2D, parameter, GL_NEAREST);
        for (const GLenum parameter : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            glTexParameteri(GL_TEXTURE_2D, parameter, GL_CLAMP_TO_EDGE);
    } else {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, m_glyphCurves);
    }
    glActiveTexture(GL_TEXTURE0);
    return m_glyphCurves != 0;
}

uint32_t GLRenderInterface::beginTargetCopy(uint32_t& texture) {
    settleBatch();
    // A target without alpha copies as opaque.
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    // Errors of earlier calls are not the copy's.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
    }
    glActiveTexture(GL_TEXTURE1);
    if (texture == 0) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        for (const GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
            glTexParameteri(GL_TEXTURE_2D, parameter, GL_NEAREST);
        for (const GLenum parameter : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
            glTexParameteri(GL_TEXTURE_2D, parameter, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    return alphaBits > 0 ? GL_RGBA : GL_RGB;
}

bool GLRenderInterface::copyGlyphDestination(const GLRenderTarget& target) {
    settleBatch();
    const int32_t width = target.width(), height = target.height();
    if (width <= 0 || height <= 0)
        return false;
    const GLenum format = beginTargetCopy(m_glyphDestination);
    if (width != m_glyphDestinationWidth || height != m_glyphDestinationHeight ||
        format != m_glyphDestinationFormat) {
        glCopyTexImage2D(GL_TEXTURE_2D, 0, format, 0, 0, width, height, 0);
        m_glyphDestinationWidth = width;
        m_glyphDestinationHeight = height;
        m_glyphDestinationFormat = format;
    } else {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    }
    glActiveTexture(GL_TEXTURE0);
    return glGetError() == GL_NO_ERROR;
}

void GLRenderInterface::releaseGlyphLightTextures() {
    settleBatch();
    for (uint32_t* name : {&m_glyphDestination, &m_glyphCurves}) {
        if (*name != 0)
            glDeleteTextures(1, name);
        *name = 0;
    }
    m_glyphDestinationWidth = m_glyphDestinationHeight = 0;
    m_glyphDestinationFormat = 0;
}

void GLRenderInterface::drawGlyphTriangles(const float* positions, const float* texCoords, const uint32_t* colours,
                                           uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount) {
    settleBatch();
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
    GLRenderTarget* target = currentTarget();
    if (m_glyphLightProgram != nullptr && m_currentProgram == m_glyphLightProgram && target != nullptr) {
        // The set-up copied the target for the first draw; later draws of
        // the same set-up read what the earlier ones wrote.
        if (!m_glyphDestinationFresh)
            copyGlyphDestination(*target);
        m_glyphDestinationFresh = false;
        m_glyphLightProgram->setUniform2f("u_destinationScale", 1.0f / float(m_glyphDestinationWidth),
                                          1.0f / float(m_glyphDestinationHeight));
        // Where the mix raises a channel, then where it lowers one.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        for (const GLenum equation : {GLenum(GL_FUNC_ADD), GLenum(GL_FUNC_REVERSE_SUBTRACT)}) {
            m_glyphLightProgram->setUniform1f("u_direction", equation == GL_FUNC_ADD ? 1.0f : -1.0f);
            glBlendEquation(equation);
            glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
        }
        m_blendEnabled = true;
        m_blendState = -1;
        applyBlendMode(m_glyphBlendMode);
    } else {
        glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    }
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
    settleBatch();
    if (m_glyphAtlas == nullptr)
        m_glyphAtlas = std::make_unique<GlyphAtlas>();
    return *m_glyphAtlas;
}
