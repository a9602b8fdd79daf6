// The render interface's texture polygons: a convex polygon of a
// premultiplied texture mapped in perspective (each corner carries
// homogeneous texture coordinates, divided per pixel), through the bitmap
// fill's program for per-vertex coordinates. 3D display objects reach the
// target this way in gpu mode.
#include <GLES2/gl2.h>

#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/interface/BlendModes.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GLTextureHandle.h"

bool GLRenderInterface::drawTexturePolygon(uint32_t texture, const float (*corners)[5], uint32_t count,
                                           const GpuDrawState& state, bool bilinear) {
    settleBatch();
    if (m_drawingSuppressed)
        return true;
    GLRenderTarget* target = currentTarget();
    if (target == nullptr || texture == 0 || count > kMaxTexturePolygon)
        return false;
    if (count < 3)
        return true;
    int32_t blend = 1;
    uint16_t transformFeatures = 0;
    if (!textureDrawMode(state, &blend, &transformFeatures))
        return true;

    ProgramKey key;
    key.kind = ProgramKey::kBitmap;
    key.blendMode = uint8_t(blend);
    key.features = uint16_t(ProgramKey::kProjective | ProgramKey::kPerVertexUVT | transformFeatures);
    GLShaderProgram* program = this->program(key);
    if (program == nullptr)
        return false;
    useProgram(program);
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    program->setUniformMatrix4fv("u_textureMatrix", kIdentity, 1);
    // The polygon's coordinates address the unit square: no size is needed.
    GLTextureHandle handle(texture, 0, 0, 0);
    setupTextureDraw(*target, state, handle, bilinear, blend);
    // The program multiplies s / q and t / q by q again per vertex.
    float vertices[kMaxTexturePolygon][5];
    for (uint32_t i = 0; i < count; i++) {
        const float* c = corners[i];
        vertices[i][0] = c[0];
        vertices[i][1] = c[1];
        vertices[i][2] = c[2] / c[4];
        vertices[i][3] = c[3] / c[4];
        vertices[i][4] = c[4];
    }
    uint16_t fan[(kMaxTexturePolygon - 2) * 3];
    uint32_t indices = 0;
    for (uint32_t i = 1; i + 1 < count; i++) {
        fan[indices++] = 0;
        fan[indices++] = uint16_t(i);
        fan[indices++] = uint16_t(i + 1);
    }
    const bool drawn = drawTrianglesUVT(&vertices[0][0], count, fan, indices, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return drawn;
}
