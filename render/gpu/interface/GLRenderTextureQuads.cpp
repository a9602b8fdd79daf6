// The render interface's texture quads: a rectangle of a premultiplied
// texture (rows top first) drawn into a rectangle of the current target
// through the texture-quad program, with the draw's colour transform and
// blend mode. Composited surfaces and pixels drawn in software reach the
// target this way.
#include <GLES2/gl2.h>

#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/interface/BlendModes.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GLTextureHandle.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"

bool GLRenderInterface::drawTextureQuad(uint32_t texture, int32_t textureWidth, int32_t textureHeight,
                                        const SRECT& source, const SRECT& destination, const GpuDrawState& state,
                                        bool bilinear) {
    settleBatch();
    if (m_drawingSuppressed)
        return true;
    GLRenderTarget* target = currentTarget();
    if (target == nullptr || texture == 0 || textureWidth <= 0 || textureHeight <= 0)
        return false;
    if (source.xmax <= source.xmin || source.ymax <= source.ymin || destination.xmax <= destination.xmin ||
        destination.ymax <= destination.ymin)
        return true;
    int32_t blend = 1;
    uint16_t transformFeatures = 0;
    if (!textureDrawMode(state, &blend, &transformFeatures))
        return true;

    // Modes blending cannot give are blended by the program over a copy of
    // what the quad covers; a target that cannot be copied takes the
    // nearest fixed-function blend.
    const bool overCopy =
        !m_hasFramebufferFetch && blendReadsDestination(blend) && copyBlendDestination(*target, destination);

    ProgramKey key;
    key.kind = ProgramKey::kTextureQuad;
    key.blendMode = uint8_t(blend);
    key.features = uint16_t(transformFeatures | (overCopy ? ProgramKey::kCopiedDestination : 0) |
                            (state.keepUnderTransparent ? ProgramKey::kKeepUnderTransparent : 0));
    GLShaderProgram* program = this->program(key);
    if (program == nullptr)
        return false;
    useProgram(program);
    if (overCopy)
        setBlendDestinationMap();
    // Target pixels to the texture's unit square through the source.
    const float sx = float(source.xmax - source.xmin) / float(destination.xmax - destination.xmin);
    const float sy = float(source.ymax - source.ymin) / float(destination.ymax - destination.ymin);
    const float a = sx / float(textureWidth);
    const float d = sy / float(textureHeight);
    const float tx = (float(source.xmin) - float(destination.xmin) * sx) / float(textureWidth);
    const float ty = (float(source.ymin) - float(destination.ymin) * sy) / float(textureHeight);
    const float matrix[16] = {a, 0, 0, 0, 0, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
    program->setUniformMatrix4fv("u_textureMatrix", matrix, 1);
    GLTextureHandle handle(texture, textureWidth, textureHeight, 0);
    setupTextureDraw(*target, state, handle, bilinear, overCopy ? 0 : blend);
    fillRect(float(destination.xmin), float(destination.ymin), float(destination.xmax), float(destination.ymax));
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool GLRenderInterface::textureDrawMode(const GpuDrawState& state, int32_t* blend, uint16_t* transformFeatures) {
    const GpuColorTransform& ct = state.colorTransform;
    const bool transformed = state.hasColorTransform();
    *blend = effectiveBlendMode(state.blendStack, 1);
    if (transformed && *blend == 1 && ct.alpha.multiplier + ct.alpha.offset < 1)
        return false;
    *transformFeatures = !transformed ? 0
                         : ct.scalesAlphaOnly()
                             ? uint16_t(ProgramKey::kColourTransform | ProgramKey::kAlphaOnlyTransform)
                             : uint16_t(ProgramKey::kColourTransform);
    return true;
}

void GLRenderInterface::setupTextureDraw(const GLRenderTarget& target, const GpuDrawState& state,
                                         GPUTextureSource& texture, bool bilinear, int32_t blend) {
    settleBatch();
    // Vertices are target pixels.
    MATRIX pixels;
    pixels.setFloatScale(float(m_antialiasScale), float(m_antialiasScale));
    setViewAndModelUniforms(target, &pixels);
    if (state.hasColorTransform())
        setColorTransformUniforms(state.colorTransform);
    texture.bindTexture(*this, 0, 0, bilinear ? GPUTextureSource::kFilterBilinear : 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    applyBlendMode(blend);
}

GpuSurfaceTargets& GLRenderInterface::surfaceTargets() {
    settleBatch();
    if (m_surfaceTargets == nullptr)
        m_surfaceTargets = std::make_unique<GpuSurfaceTargets>();
    return *m_surfaceTargets;
}
