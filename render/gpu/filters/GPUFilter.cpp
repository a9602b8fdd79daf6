#include "render/gpu/filters/GPUFilter.h"

#include <GLES2/gl2.h>

#include <cmath>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/filters/GpuFilterTargets.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/ShaderText.h"

namespace {

constexpr int kVertexStage = GLSLProgramBuilder::kVertex;
constexpr int kFragmentStage = GLSLProgramBuilder::kFragment;
// Tells the filter passes' keys from the fills' in the program cache.
constexpr uint32_t kFilterProgramTag = 0x46494C54;
constexpr int32_t kPadding = 16;

int32_t nearest(float v) {
    return int32_t(std::floor(v + 0.5f));
}

// Column-major: the unit square onto the rectangle, scaled by 1 / size.
void unitSquareTo(const PassRect& r, float width, float height, float* m) {
    const float values[16] = {r.width() / width, 0, 0, 0, 0, r.height() / height, 0, 0, 0, 0, 1, 0,
                              r.x0 / width,      r.y0 / height, 0, 1};
    for (int i = 0; i < 16; i++)
        m[i] = values[i];
}

void bindSourceTexture(uint32_t texture, int32_t unit, bool bilinear, bool mipmaps) {
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
    if (mipmaps) {
        glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void unbindTexture(int32_t unit) {
    glActiveTexture(GL_TEXTURE0 + GLenum(unit));
    glBindTexture(GL_TEXTURE_2D, 0);
}

void clearRect(int32_t xmin, int32_t ymin, int32_t xmax, int32_t ymax) {
    if (xmax <= xmin || ymax <= ymin)
        return;
    glScissor(xmin, ymin, xmax - xmin, ymax - ymin);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

void FilterPass::roundBounds() {
    destinationBounds = SRECT{nearest(destination.x0), nearest(destination.x1), nearest(destination.y0),
                              nearest(destination.y1)};
}

void FilterPass::commonSetup(const SRECT& source) {
    texture1 = PassRect::of(source);
    destination = PassRect{0, 0, float(source.xmax - source.xmin), float(source.ymax - source.ymin)};
    roundBounds();
}

void FilterPass::pad() {
    destination.x0 += kPadding, destination.x1 += kPadding;
    destination.y0 += kPadding, destination.y1 += kPadding;
    destinationBounds.xmax += 2 * kPadding;
    destinationBounds.ymax += 2 * kPadding;
    flags |= kClear | kClearFrameOnly;
    clearColour[0] = clearColour[1] = clearColour[2] = clearColour[3] = 0;
    setClearRects();
}

void FilterPass::setClearRects() {
    innerClear = SRECT{int32_t(std::ceil(destination.x0)), int32_t(std::floor(destination.x1)),
                       int32_t(std::ceil(destination.y0)), int32_t(std::floor(destination.y1))};
    outerClear = destinationBounds;
}

bool GPUFilter::apply(const GpuFilterSource& source, bool direct, SRECT& sourceBounds, PassRect& outBounds,
                      const GpuDrawState* directState, float scaleX, float scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    const int32_t count = passCount(sourceBounds, outBounds);
    if (count <= 0) {
        outBounds.x1 = outBounds.x0;
        outBounds.y1 = outBounds.y0;
        return true;
    }
    GpuFilterTargets& targets = m_ri.filterTargets();
    GpuFilterSource input = source;
    FilterPass last;
    for (int32_t i = 0; i < count; i++) {
        FilterPass pass;
        pass.key = setupPass(i, sourceBounds, pass);
        if (direct && i == count - 1) {
            const bool transformed = directState != nullptr && directState->hasColorTransform();
            const uint32_t colourTransform =
                transformed ? (directState->colorTransform.scalesAlphaOnly() ? 2 : 1) : 0;
            GLShaderProgram* program = passProgram(i, pass, colourTransform);
            GLRenderTarget* target = m_ri.currentTarget();
            if (program == nullptr || target == nullptr)
                return false;
            const float dx = outBounds.x0 + pass.offsetX, dy = outBounds.y0 + pass.offsetY;
            pass.destination = {pass.destination.x0 + dx, pass.destination.y0 + dy, pass.destination.x1 + dx,
                                pass.destination.y1 + dy};
            m_ri.useProgram(program);
            if (transformed)
                m_ri.setColorTransformUniforms(directState->colorTransform);
            m_ri.applyBlendMode(effectiveBlendMode(directState != nullptr ? directState->blendStack : nullptr, 1));
            drawPass(i, pass, *program, input, &targets.auxiliary(), target->width(), target->height(),
                     m_ri.flipY(), true);
            m_ri.useProgram(nullptr);
            return true;
        }
        GLShaderProgram* program = passProgram(i, pass, 0);
        if (program == nullptr)
            return false;
        const bool auxiliary = (pass.flags & FilterPass::kIntoAuxiliary) != 0;
        GpuFilterTarget& target = auxiliary ? targets.auxiliary() : targets.nextScratch();
        if (!target.ensureSize(pass.destinationBounds.xmax, pass.destinationBounds.ymax) || !m_ri.pushTarget(target))
            return false;
        m_ri.useProgram(program);
        m_ri.applyBlendMode(0);
        drawPass(i, pass, *program, input, &targets.auxiliary(), target.width(), target.height(), false, false);
        m_ri.popTarget();
        if (!auxiliary)
            targets.exchange();
        input = GpuFilterSource{target.texture(), target.width(), target.height()};
        sourceBounds = pass.destinationBounds;
        m_ri.useProgram(nullptr);
        last = pass;
    }
    outBounds.x0 += last.offsetX;
    outBounds.y0 += last.offsetY;
    outBounds.x1 = outBounds.x0 + last.destination.width();
    outBounds.y1 = outBounds.y0 + last.destination.height();
    return true;
}

GLShaderProgram* GPUFilter::passProgram(int32_t index, const FilterPass& pass, uint32_t colourTransform) {
    ProgramKey key;
    key.kind = pass.key;
    key.hasExtra = true;
    key.extra = {uint32_t(pass.flags) << 24 | colourTransform, kFilterProgramTag};
    const bool two = (pass.flags & FilterPass::kTwoSources) != 0;
    const bool white = (pass.flags & FilterPass::kWhiteSource) != 0;
    return m_ri.program(key, [&](GLSLProgramBuilder& b, const ProgramKey&) {
        b.appendDeclarations(kVertexStage, "precision mediump float;\nattribute vec2 a_position;\nuniform vec4 "
                                           "u_viewTransform;\nuniform mat4 u_modelMatrix;\n");
        b.bindAttribute(0, "a_position");
        b.appendDeclarations(kFragmentStage, "precision mediump float;\n");
        if (two) {
            b.appendDeclarations(kVertexStage, "varying vec2 v_texCoord0;\nvarying vec2 v_texCoord1;\nuniform mat4 "
                                               "u_textureMatrix0;\nuniform mat4 u_textureMatrix1;\n");
            b.appendBody(kVertexStage,
                         "vec4 object_pos = vec4(a_position,0.0,1.0);\nv_texCoord0 = (u_textureMatrix0 * "
                         "vec4(a_position,0.0,1.0) ).xy;\nv_texCoord1 = (u_textureMatrix1 * vec4(a_position,0.0,1.0) "
                         ").xy;\nvec4 world_pos = u_modelMatrix * object_pos;\ngl_Position = "
                         "vec4(vec3(u_viewTransform.xy * world_pos.xy + u_viewTransform.zw,world_pos.z),1.0);\n");
            b.appendDeclarations(kFragmentStage, "varying vec2 v_texCoord0;\nvarying vec2 v_texCoord1;\nuniform "
                                                 "sampler2D u_texture0;\nuniform sampler2D u_texture1;\n");
            b.bindSampler(0, "u_texture0");
            b.bindSampler(1, "u_texture1");
            b.appendBody(kFragmentStage, "vec4 cur_color = texture2D(u_texture0, v_texCoord0 );\n");
        } else {
            b.appendDeclarations(kVertexStage, "varying vec2 v_texCoord;\nuniform mat4 u_textureMatrix1;\n");
            b.appendBody(kVertexStage,
                         "vec4 object_pos = vec4(a_position,0.0,1.0);\nv_texCoord = (u_textureMatrix1 * "
                         "vec4(a_position,0.0,1.0) ).xy;\nvec4 world_pos = u_modelMatrix * object_pos;\ngl_Position "
                         "= vec4(vec3(u_viewTransform.xy * world_pos.xy + u_viewTransform.zw,world_pos.z),1.0);\n");
            b.appendDeclarations(kFragmentStage, "varying vec2 v_texCoord;\nuniform sampler2D u_texture;\n");
            b.bindSampler(0, "u_texture");
            b.appendBody(kFragmentStage, white ? "vec4 cur_color = vec4(1.0);\n"
                                               : "vec4 cur_color = texture2D(u_texture, v_texCoord );\n");
        }
        emitShader(index, b);
        if (colourTransform != 0)
            appendColorTransform(b, true, colourTransform == 2, true);
        b.appendBody(kFragmentStage, "gl_FragColor = cur_color;\n");
        return true;
    });
}

void GPUFilter::drawPass(int32_t index, const FilterPass& pass, GLShaderProgram& program,
                         const GpuFilterSource& source, GpuFilterTarget* auxiliary, int32_t targetWidth,
                         int32_t targetHeight, bool flipView, bool direct) {
    float matrix[16];
    unitSquareTo(pass.destination, 1.0f, 1.0f, matrix);
    program.setUniformMatrix4fv("u_modelMatrix", matrix, 1);
    const float w = float(targetWidth), h = float(targetHeight);
    const float view[4] = {2.0f / w, (flipView ? -2.0f : 2.0f) / h, -1.0f, flipView ? 1.0f : -1.0f};
    program.setUniform4fv("u_viewTransform", view, 1);
    unitSquareTo(pass.texture1, float(source.width), float(source.height), matrix);
    program.setUniformMatrix4fv("u_textureMatrix1", matrix, 1);
    const bool two = (pass.flags & FilterPass::kTwoSources) != 0;
    float texel0X = 0, texel0Y = 0;
    if (auxiliary != nullptr && auxiliary->width() > 0) {
        texel0X = 1.0f / float(auxiliary->width());
        texel0Y = 1.0f / float(auxiliary->height());
        if (two) {
            unitSquareTo(pass.texture0, float(auxiliary->width()), float(auxiliary->height()), matrix);
            program.setUniformMatrix4fv("u_textureMatrix0", matrix, 1);
        }
    }
    setUniforms(index, texel0X, texel0Y, 1.0f / float(source.width), 1.0f / float(source.height), pass, program);

    if (!direct && (pass.flags & FilterPass::kClear) != 0) {
        renderInterface().applyPendingClears();
        glClearColor(pass.clearColour[0], pass.clearColour[1], pass.clearColour[2], pass.clearColour[3]);
        if ((pass.flags & FilterPass::kClearFrameOnly) != 0) {
            const SRECT& o = pass.outerClear;
            const SRECT& i = pass.innerClear;
            glEnable(GL_SCISSOR_TEST);
            clearRect(o.xmin, o.ymin, i.xmin, o.ymax);
            clearRect(i.xmax, o.ymin, o.xmax, o.ymax);
            clearRect(i.xmin, o.ymin, i.xmax, i.ymin);
            clearRect(i.xmin, i.ymax, i.xmax, o.ymax);
            glDisable(GL_SCISSOR_TEST);
        } else {
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    const bool bilinear = pass.filtering == 1;
    const bool mipmaps = (pass.flags & FilterPass::kMipmaps) != 0;
    if (two) {
        auxiliary->bindTexture(0, bilinear);
        bindSourceTexture(source.texture, 1, bilinear, mipmaps);
    } else {
        bindSourceTexture(source.texture, 0, bilinear, mipmaps);
    }
    renderInterface().fillRect(0, 0, 1, 1);
    unbindTexture(0);
    if (two)
        unbindTexture(1);
    glActiveTexture(GL_TEXTURE0);
    endPass(index);
}
