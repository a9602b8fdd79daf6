// The render interface's fill setup and draw calls: a fill becomes the
// current program with its uniforms and blend state, and the draws send
// the caller's vertex arrays.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "render/3d/kgal/GLShaderProgram.h"
#include "render/bitmap/SBitmapCore.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/GPUTextureSource.h"
#include "render/gpu/interface/ShaderText.h"
#include "render/gpu/vector/GpuMatrices.h"
#include "render/software/Scale9Transform.h"

namespace {

// In bitmap pixels: see setupBitmap.
constexpr float kNearestTieNudge = 1.0f / 256.0f;

// Under a grid a bitmap or gradient fits it as in cpu mode: the rectangle
// the fill covers in the shape (its unit square or circle, its bitmap's
// pixels, through its matrix) goes where the grid puts its corners.
void fitFillToGrid(const Scale9Grid& grid, const GpuFill& fill, MATRIX& world) {
    float own[4];  // xmin, ymin, xmax, ymax of the fill's own space
    const float* m = nullptr;
    if (fill.kind() == GpuFill::kGradient) {
        const auto& gradient = static_cast<const GradientFill&>(fill);
        const float low = gradient.gradientType() == 0 ? 0.0f : -1.0f;
        own[0] = own[1] = low;
        own[2] = own[3] = 1.0f;
        m = gradient.matrix();
    } else if (fill.kind() == GpuFill::kBitmap) {
        const auto& bitmap = static_cast<const BitmapFill&>(fill);
        if (bitmap.vertexCoordinates() || bitmap.bitmap() == nullptr)
            return;
        own[0] = own[1] = 0.0f;
        own[2] = float(bitmap.bitmap()->width());
        own[3] = float(bitmap.bitmap()->height());
        m = bitmap.matrix();
    } else {
        return;
    }
    float xmin = INFINITY, ymin = INFINITY, xmax = -INFINITY, ymax = -INFINITY;
    for (const float x : {own[0], own[2]}) {
        for (const float y : {own[1], own[3]}) {
            const float sx = m[0] * x + m[2] * y + m[4];
            const float sy = m[1] * x + m[3] * y + m[5];
            xmin = std::min(xmin, sx), xmax = std::max(xmax, sx);
            ymin = std::min(ymin, sy), ymax = std::max(ymax, sy);
        }
    }
    constexpr float kLimit = 1.0e9f;
    if (!(xmin > -kLimit && ymin > -kLimit && xmax < kLimit && ymax < kLimit))
        return;
    Scale9Transform t;
    t.grid = grid.inner;
    std::copy(grid.matrices, grid.matrices + 9, t.regions);
    t.rootMatrix = grid.matrices[9];
    t.toGridMatrix = grid.matrices[10];
    const SRECT covered{int32_t(std::lround(xmin)), int32_t(std::lround(xmax)), int32_t(std::lround(ymin)),
                        int32_t(std::lround(ymax))};
    Scale9Transform::fillMatrix(t, covered, world);
}

// YCbCr to RGB of a video texture's colour standard: the luma factor at
// video range (1 at full range), then the chroma terms at video range: Cr
// to red, Cb and Cr to green, Cb to blue.
struct VideoStandardTerms {
    int32_t flag;
    float videoLuma;
    float crToRed, cbToGreen, crToGreen, cbToBlue;
};
// Full-range chroma spans 255 steps where video range spans 224: its
// terms are the video range's by 224 / 255, as the software conversion of
// the same frame takes them.
constexpr float kFullRangeChroma = 224.0f / 255.0f;
constexpr VideoStandardTerms kVideoStandards[] = {
    {GPUTextureSource::kStandardBT709, 1.164383f, 1.792741f, 0.213249f, 0.532909f, 2.112402f},
    {GPUTextureSource::kStandardSMPTE240M, 1.164383f, 1.794107f, 0.257984f, 0.542583f, 2.078705f},
    {GPUTextureSource::kStandardFCC, 1.164383f, 1.59375f, 0.377792f, 0.810381f, 2.026339f},
    {0, 1.164383f, 1.596027f, 0.391762f, 0.812967f, 2.01723f},
};

// The video program's offset and matrix (columns for red, green, blue over
// luma, Cb, Cr) for a video texture's format flags.
void setVideoTextureUniforms(GLShaderProgram& program, int32_t flags) {
    const bool fullRange = (flags & GPUTextureSource::kFullRangeVideo) != 0;
    const VideoStandardTerms* terms = &kVideoStandards[std::size(kVideoStandards) - 1];
    for (const VideoStandardTerms& standard : kVideoStandards) {
        if (standard.flag != 0 && (flags & standard.flag) != 0) {
            terms = &standard;
            break;
        }
    }
    const float l = fullRange ? 1.0f : terms->videoLuma;
    const float c = fullRange ? kFullRangeChroma : 1.0f;
    const float offset[3] = {fullRange ? 0.0f : -0.0625f, -0.5f, -0.5f};
    const float matrix[9] = {l, 0, terms->crToRed * c, l, -terms->cbToGreen * c, -terms->crToGreen * c,
                             l, terms->cbToBlue * c, 0};
    program.setUniform3fv("u_yuvoffset", offset, 1);
    program.setUniformMatrix3fv("u_yuvtorgb", matrix, 1);
}

}  // namespace

bool GLRenderInterface::setupFill(const GpuDrawState& state, const Scale9Grid* grid, uint32_t strokeKind,
                                  const GpuFill& givenFill, const GpuLineStyle* lineStyle, int32_t defaultBlend,
                                  const MATRIX* scale9Mapping) {
    settleBatch();
    GLRenderTarget* target = currentTarget();
    if (m_drawingSuppressed)
        return true;
    if (target == nullptr || (m_drawingMask && strokeKind > 1))
        return false;
    const GpuFill& fill =
        m_drawingMask || m_stencilMode == 1 || m_stencilMode == 2 ? m_stencilMaskFill : givenFill;
    const GpuColorTransform& ct = state.colorTransform;
    const bool transformed = state.hasColorTransform();
    const int32_t blend = fillBlendMode(state, fill, defaultBlend);
    if (blend < 0)
        return false;

    ProgramKey key;
    key.kind = uint32_t(fill.kind() + 1) << 16;
    key.shape = uint8_t(strokeKind << 4);
    if (grid != nullptr)
        key.features |= ProgramKey::kScale9;
    if (scale9Mapping != nullptr)
        key.features |= ProgramKey::kScale9Mapping;
    key.blendMode = uint8_t(blend);
    uint32_t colour = 0;
    if (fill.kind() == GpuFill::kSolid) {
        if (!solidFillColour(state, static_cast<const SolidColorFill&>(fill), blend, colour))
            return false;
    } else if (fill.kind() == GpuFill::kGradient) {
        key.shape |= uint8_t(static_cast<const GradientFill&>(fill).gradientType() & 0xF);
    } else {
        const auto& bitmap = static_cast<const BitmapFill&>(fill);
        const SBitmapCore* core = bitmap.bitmap();
        const int32_t code = core != nullptr ? SBitmapCore::textureFormatCode(core->format()) : -1;
        if (code < 0 || core->width() <= 0 || core->height() <= 0)
            return false;
        if (bitmap.repeat)
            key.features |= ProgramKey::kRepeat;
        if (bitmap.vertexCoordinates())
            key.features |= ProgramKey::kProjective | ProgramKey::kPerVertexUVT;
        if (const GPUTextureSource* frame = core->texture()) {
            // A frame on the GPU: its flags pick the video program.
            const int32_t flags = frame->formatFlags();
            if ((flags & GPUTextureSource::kLumaVideo) != 0)
                key.features |= ProgramKey::kVideoLuma;
            else if ((flags & GPUTextureSource::kLumaAlphaVideo) != 0)
                key.features |= ProgramKey::kVideoLumaAlpha;
            if ((flags & GPUTextureSource::kFullRangeVideo) != 0)
                key.features |= ProgramKey::kVideoFullRange;
            if ((flags & GPUTextureSource::kRedBlueSwapped) != 0)
                key.features |= ProgramKey::kSwapRedBlue;
        } else if (formatNeedsSwap(code)) {
            key.features |= ProgramKey::kSwapRedBlue;
        }
        if (transformed && !m_drawingMask)
            key.features |= ct.scalesAlphaOnly() ? ProgramKey::kColourTransform | ProgramKey::kAlphaOnlyTransform
                                                  : ProgramKey::kColourTransform;
    }

    GLShaderProgram* program = this->program(key);
    if (program == nullptr)
        return false;
    useProgram(program);

    const float s = float(m_antialiasScale);
    // Line widths under a grid ignore its stretching: they scale by the
    // shape's matrix into the grid node, then the grid node's parent's.
    MATRIX widthMatrix = state.matrix;
    if (grid != nullptr && strokeKind >= 2) {
        MATRIX toGrid = grid->matrices[10];
        MATRIX toRoot = grid->matrices[9];
        MATRIX::concat(toGrid, toRoot, widthMatrix);
    }
    const float a = float(widthMatrix.getA());
    const float b = float(widthMatrix.getB());
    const float c = float(widthMatrix.getC());
    const float d = float(widthMatrix.getD());
    // Scale-9 programs place their vertices through the grid's matrices.
    setViewAndModelUniforms(*target, grid == nullptr ? &state.matrix : nullptr);
    if (grid != nullptr)
        setScale9Uniforms(*grid, scale9Mapping);

    if (strokeKind >= 2 && lineStyle != nullptr) {
        const float width = lineStyle->deviceWidth(widthMatrix, s);
        if (strokeKind == 2) {
            glLineWidth(std::max(1.0f, width / s));
        } else if (strokeKind >= strokekind::kThickStroke) {
            const float determinant = a * d - b * c;
            const float normal[4] = {d / determinant, -b / determinant, -c / determinant, a / determinant};
            program->setUniform4fv("u_normalMatrix", normal, 1);
            program->setUniform1f("u_halfStrokeWidth", std::max(width / 2.0f, s / 2.0f));
            if (strokeKind == strokekind::kMiterJoins)
                program->setUniform1f("u_miterLimit", lineStyle->miterLimit);
        }
    }

    // Strokes and scale-9 programs place their vertices in the target.
    MATRIX fillWorld = state.matrix;
    if (grid != nullptr)
        fitFillToGrid(*grid, fill, fillWorld);
    const MATRIX* world = grid != nullptr || strokeKind >= 2 ? &fillWorld : nullptr;
    if (fill.kind() == GpuFill::kGradient) {
        if (!setupGradient(static_cast<const GradientFill&>(fill), state, world))
            return false;
        applyBlendMode(blend);
        return true;
    }
    if (fill.kind() == GpuFill::kBitmap) {
        if (!setupBitmap(static_cast<const BitmapFill&>(fill), state, world))
            return false;
        if ((key.features & ProgramKey::kColourTransform) != 0)
            setColorTransformUniforms(ct);
        applyBlendMode(blend);
        return true;
    }
    float solid[4];
    premultipliedColour(colour, solid);
    program->setUniform4fv("u_solidColor", solid, 1);
    applyBlendMode(blend);
    return true;
}

int32_t GLRenderInterface::fillBlendMode(const GpuDrawState& state, const GpuFill& fill, int32_t defaultBlend) const {
    const GpuColorTransform& ct = state.colorTransform;
    const bool transformed = state.hasColorTransform();
    const bool translucent = fill.transparent() || (transformed && (ct.alpha.multiplier < 256 || ct.alpha.offset < 0));
    int32_t blend = 0;
    if (!m_drawingMask) {
        blend = effectiveBlendMode(state.blendStack, defaultBlend);
        if (blend == 0)
            blend = translucent ? 1 : 0;
    }
    if (transformed && blend == 1 && ct.alpha.multiplier + ct.alpha.offset < 1)
        return -1;
    return blend;
}

bool GLRenderInterface::solidFillColour(const GpuDrawState& state, const SolidColorFill& fill, int32_t blend,
                                        uint32_t& colour) const {
    colour = fill.colour();
    if (!m_drawingMask)
        colour = applyColorTransformToPixel(colour, state.colorTransform);
    return !((colour >> 24) == 0 && blend == 1);
}

void GLRenderInterface::premultipliedColour(uint32_t colour, float* out) {
    // Each channel a fraction of 255.
    const float alpha = float(colour >> 24);
    out[0] = float((colour >> 16) & 0xFF) * alpha / 65025.0f;
    out[1] = float((colour >> 8) & 0xFF) * alpha / 65025.0f;
    out[2] = float(colour & 0xFF) * alpha / 65025.0f;
    out[3] = alpha * 255.0f / 65025.0f;
}

void GLRenderInterface::setViewAndModelUniforms(const GLRenderTarget& target, const MATRIX* matrix) {
    GLShaderProgram* program = m_currentProgram;
    // View: anti-alias units of the target to GL's clip space.
    const float s = float(m_antialiasScale);
    const float width = float(target.bounds.xmax - target.bounds.xmin);
    const float height = float(target.bounds.ymax - target.bounds.ymin);
    const float xmin = float(target.bounds.xmin);
    const float ymin = m_flipY ? float(target.bounds.ymin) - height : float(target.bounds.ymin);
    const float view[4] = {2.0f / (width * s), (m_flipY ? -2.0f : 2.0f) / (height * s), -2.0f * xmin / width - 1.0f,
                           -2.0f * ymin / height - 1.0f};
    program->setUniform4fv("u_viewTransform", view, 1);
    if (matrix != nullptr) {
        const float model[4] = {float(matrix->getA()), float(matrix->getB()), float(matrix->getC()),
                                float(matrix->getD())};
        const float offset[4] = {float(matrix->tx), float(matrix->ty), 0.0f, 1.0f};
        program->setUniform4fv("u_modelTransform", model, 1);
        program->setUniform4fv("u_modelOffset", offset, 1);
    }
    program->setUniform1f("u_screenDepth", target.depthValue);
}

bool GLRenderInterface::setupBitmap(const BitmapFill& bitmap, const GpuDrawState&, const MATRIX* world) {
    settleBatch();
    SBitmapCore& core = *bitmap.bitmap();
    // Bitmap pixels to the texture's unit square.
    float sx = 1.0f / float(core.width());
    float sy = 1.0f / float(core.height());
    if (GPUTextureSource* frame = core.texture()) {
        // A frame's texels are its pixels; its textures clamp.
        if (!frame->bindTexture(*this, 0, 0, bitmap.smooth ? GPUTextureSource::kFilterBilinear : 0))
            return false;
        const int32_t flags = frame->formatFlags();
        if ((flags & (GPUTextureSource::kLumaVideo | GPUTextureSource::kLumaAlphaVideo)) != 0)
            setVideoTextureUniforms(*m_currentProgram, flags);
        sx = 1.0f / float(frame->textureWidth());
        sy = 1.0f / float(frame->textureHeight());
    } else {
        if (!core.uploadTexture(*this, 0, 0, bitmap.smooth ? 2 : 0))
            return false;
        // Repeating is the shader's; the texture itself clamps, except that a
        // repeated texture of power-of-two sides wraps too, so that smoothing
        // across a tile's seam mixes the opposite edge's texels as cpu mode
        // does (OpenGL ES 2 wraps no other size).
        const auto powerOfTwo = [](int32_t n) { return n > 0 && (n & (n - 1)) == 0; };
        const GLint wrap = bitmap.repeat && powerOfTwo(core.width()) && powerOfTwo(core.height())
                               ? GL_REPEAT
                               : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    if (bitmap.vertexCoordinates()) {
        static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        m_currentProgram->setUniformMatrix4fv("u_textureMatrix", kIdentity, 1);
        return true;
    }
    const float* g = bitmap.matrix();
    GpuFloatMatrix texture{g[0], g[1], g[2], g[3], g[4], g[5]};
    if (world != nullptr) {
        const GpuFloatMatrix m = floatMatrixFromMATRIX(*world);
        texture = GpuFloatMatrix{m.a * g[0] + m.c * g[1],        m.b * g[0] + m.d * g[1],
                                 m.a * g[2] + m.c * g[3],        m.b * g[2] + m.d * g[3],
                                 m.a * g[4] + m.c * g[5] + m.tx, m.b * g[4] + m.d * g[5] + m.ty};
    }
    // Shape space to bitmap pixels, then to the unit square of the texture.
    texture.invert();
    // Unsmoothed, the software renderer takes the texel a pixel centre
    // falls in, the right or lower one when it falls on a texel edge (as
    // every centre of a bitmap drawn at half size does); a GPU's rounding
    // may take either there. A nudge far below the precision either side
    // samples with settles the ties the software renderer's way.
    const float nudge = bitmap.smooth ? 0.0f : kNearestTieNudge;
    const float matrix[16] = {texture.a * sx,  texture.b * sy,  0, 0, texture.c * sx, texture.d * sy, 0, 0, 0, 0, 1,
                              0, (texture.tx + nudge) * sx, (texture.ty + nudge) * sy, 0, 1};
    m_currentProgram->setUniformMatrix4fv("u_textureMatrix", matrix, 1);
    return true;
}

bool GLRenderInterface::setupGradient(const GradientFill& gradient, const GpuDrawState& state,
                                      const MATRIX* world) {
    settleBatch();
    if (gradient.gradientType() == 2) {
        const float f = gradient.focalPoint();
        m_currentProgram->setUniform1f("u_focal", f);
        m_currentProgram->setUniform1f("u_focalDenom", 1.0f - f * f);
    }
    const float* g = gradient.matrix();
    float a = g[0], b = g[1], c = g[2], d = g[3], tx = g[4], ty = g[5];
    if (world != nullptr) {
        const float ma = float(world->getA()), mb = float(world->getB());
        const float mc = float(world->getC()), md = float(world->getD());
        const float mtx = float(world->tx), mty = float(world->ty);
        const float na = ma * a + mc * b, nb = mb * a + md * b;
        const float nc = ma * c + mc * d, nd = mb * c + md * d;
        const float ntx = ma * tx + mc * ty + mtx, nty = mb * tx + md * ty + mty;
        a = na, b = nb, c = nc, d = nd, tx = ntx, ty = nty;
    }
    if (b == 0 && c == 0) {
        // A degenerate axis still samples the ramp along the other.
        if (gradient.gradientType() == 0 && d == 0)
            d = 1;
        if (gradient.gradientType() != 0) {
            if (a == 0)
                a = 0.000001f;
            if (d == 0)
                d = 0.000001f;
        }
    }
    GpuFloatMatrix texture{a, b, c, d, tx, ty};
    texture.invert();
    const float inverse[16] = {texture.a, texture.b, 0, 0, texture.c, texture.d, 0, 0,
                               0,         0,         1, 0, texture.tx, texture.ty, 0, 1};
    m_currentProgram->setUniformMatrix4fv("u_textureMatrix", inverse, 1);
    GradientRampTexture& ramp = m_ramps.find(gradient, &state.colorTransform);
    if (!ramp.bind(*this, 0))
        return false;
    const GLint wrap = gradient.spread() == 1   ? GL_REPEAT
                       : gradient.spread() == 2 ? GL_MIRRORED_REPEAT
                                                : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    return true;
}

void GLRenderInterface::setAttribute(uint32_t index, int32_t components, uint32_t type, bool normalized,
                                     int32_t stride, const void* pointer) {
    AttributeRecord& record = m_attributes[index];
    if (!record.enabled) {
        glEnableVertexAttribArray(index);
        record.enabled = true;
    }
    if (record.pointer == pointer && record.components == components && record.stride == stride &&
        record.type == type && record.normalized == normalized)
        return;
    glVertexAttribPointer(index, components, type, normalized ? GL_TRUE : GL_FALSE, stride, pointer);
    record.pointer = pointer;
    record.components = components;
    record.stride = stride;
    record.type = type;
    record.normalized = normalized;
}

void GLRenderInterface::fillRect(float x0, float y0, float x1, float y1) {
    settleBatch();
    if (m_drawingSuppressed)
        return;
    applyPendingClears();
    const float corners[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
    setAttribute(0, 2, GL_FLOAT, false, 0, corners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The corners live only for this call.
    m_attributes[0].pointer = nullptr;
}

void GLRenderInterface::fillSolidRect(const SRECT& rect, uint32_t argb) {
    settleBatch();
    SolidColorFill fill;
    fill.setColour(argb);
    GpuDrawState state{};
    state.matrix.setIdentity(MatrixForm::Float);
    if (!setupFill(state, nullptr, 0, fill, nullptr, 1, nullptr))
        return;
    const float s = float(m_antialiasScale);
    fillRect(float(rect.xmin) * s, float(rect.ymin) * s, float(rect.xmax) * s, float(rect.ymax) * s);
}

void GLRenderInterface::drawTriangles(const float* positions, const float* normals, const uint16_t* indices,
                                      uint32_t indexCount) {
    settleBatch();
    if (m_drawingSuppressed || indexCount == 0)
        return;
    applyPendingClears();
    setAttribute(0, 2, GL_FLOAT, false, 0, positions);
    if (normals != nullptr) {
        setAttribute(1, 2, GL_FLOAT, false, 0, normals);
    } else {
        disableNormals();
    }
    glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    // The arrays are the caller's and may move before the next draw.
    m_attributes[0].pointer = nullptr;
    m_attributes[1].pointer = nullptr;
}

void GLRenderInterface::drawLines(const float* positions, const uint16_t* indices, uint32_t indexCount) {
    settleBatch();
    if (m_drawingSuppressed || indexCount == 0)
        return;
    applyPendingClears();
    setAttribute(0, 2, GL_FLOAT, false, 0, positions);
    disableNormals();
    glDrawElements(GL_LINES, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    m_attributes[0].pointer = nullptr;
}

bool GLRenderInterface::drawTrianglesUVT(const float* vertices, uint32_t vertexCount, const uint16_t* indices,
                                         uint32_t indexCount, int32_t culling) {
    settleBatch();
    if (m_drawingSuppressed)
        return true;
    if (vertexCount == 0)
        return true;
    applyPendingClears();
    setAttribute(0, 2, GL_FLOAT, false, 20, vertices);
    disableNormals();
    setAttribute(2, 3, GL_FLOAT, false, 20, vertices + 2);
    if (culling != 0) {
        glEnable(GL_CULL_FACE);
        glCullFace(culling > 0 ? GL_BACK : GL_FRONT);
    }
    if (indices != nullptr)
        glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    else
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertexCount));
    if (culling != 0)
        glDisable(GL_CULL_FACE);
    // The mesh's arrays are its own and may move before the next draw.
    m_attributes[0].pointer = nullptr;
    glDisableVertexAttribArray(2);
    m_attributes[2] = AttributeRecord{};
    return true;
}

void GLRenderInterface::disableNormals() {
    // Unconditionally: a state reset forgets what GL still has enabled, and
    // an enabled array left pointing at freed client memory may be read.
    glDisableVertexAttribArray(1);
    m_attributes[1] = AttributeRecord{};
}
