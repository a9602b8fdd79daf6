// The render interface's programs: generated once per key and cached, and
// the uniforms the interface sets itself (colour transform, scale-9 grid).
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/interface/ShaderText.h"
#include "render/gpu/filters/GpuFilterTargets.h"
#include "render/gpu/interface/GpuSurfaceTargets.h"
#include "render/gpu/text/GlyphAtlas.h"

namespace {

// Column-major mat4 of a 2D matrix.
void matrixToMat4(const MATRIX& m, float* out) {
    const float values[16] = {float(m.getA()), float(m.getB()), 0, 0, float(m.getC()), float(m.getD()), 0, 0,
                              0, 0, 1, 0, float(m.tx), float(m.ty), 0, 1};
    std::copy(values, values + 16, out);
}

// What a program is made of: both stages' text, the attribute locations,
// the sampler units and the constants' form.
std::string programText(const GLSLProgramBuilder& builder) {
    std::string text = builder.source(GLSLProgramBuilder::kVertex);
    text += '\0';
    text += builder.source(GLSLProgramBuilder::kFragment);
    for (const auto* bindings : {&builder.attributeBindings(), &builder.samplerBindings()}) {
        text += '\0';
        for (const GLSLProgramBuilder::Binding& binding : *bindings)
            text += std::to_string(binding.value) + ' ' + binding.name + '\n';
    }
    text += builder.constantArray() ? '1' : '0';
    return text;
}

}  // namespace

GLShaderProgram* GLRenderInterface::program(const ProgramKey& probe) {
    settleBatch();
    const ShaderTextOptions options{m_hasFramebufferFetch, m_projectiveLookup};
    return program(probe, [&options](GLSLProgramBuilder& builder, const ProgramKey& key) {
        if (writeProgramText(builder, key, options))
            return true;
        std::fprintf(stderr, "GPU renderer: no program text for kind 0x%08x\n", key.kind);
        return false;
    });
}

GLShaderProgram* GLRenderInterface::program(const ProgramKey& probe, const ProgramTextWriter& write) {
    settleBatch();
    ProgramKey key = probe;
    key.owner = this;
    if (GLShaderProgram* cached = m_programs.lookup(key))
        return cached;
    beginFrame();
    GLSLProgramBuilder builder;
    if (!write(builder, key))
        return nullptr;
    // A key whose text another key's program has takes that program.
    const std::string text = programText(builder);
    if (GLShaderProgram* same = m_programs.lookupText(text))
        return m_programs.insertShared(key, same);
    std::unique_ptr<GLShaderProgram> built = builder.build();
    if (built == nullptr) {
        const bool reported = std::any_of(m_refusedKeys.begin(), m_refusedKeys.end(),
                                          [&](const ProgramKey& refused) { return refused.matches(key); });
        if (!reported) {
            m_refusedKeys.push_back(key);
            std::fprintf(stderr,
                         "GPU renderer: GL refused the program of kind 0x%08x, features 0x%04x, blend %u, "
                         "shape 0x%02x: %s\n",
                         key.kind, key.features, unsigned(key.blendMode), unsigned(key.shape),
                         builder.message().c_str());
        }
        return nullptr;
    }
    // Building made the new program current behind the interface's back.
    m_currentProgram = nullptr;
    return m_programs.insert(key, text, std::move(built));
}

void GLRenderInterface::useProgram(GLShaderProgram* program) {
    settleBatch();
    if (program == m_currentProgram)
        return;
    m_currentProgram = program;
    if (program != nullptr)
        program->use();
    else
        glUseProgram(0);
}

void GLRenderInterface::setColorTransformUniforms(const GpuColorTransform& t) {
    settleBatch();
    if (m_currentProgram == nullptr)
        return;
    constexpr float kUnit = 0.00390625f;
    if (t.scalesAlphaOnly()) {
        m_currentProgram->setUniform1f("u_alpha_scale", float(t.alpha.multiplier) * kUnit);
        return;
    }
    float scale[4] = {1, 1, 1, 1};
    float bias[4] = {0, 0, 0, 0};
    if (t.flags != 0) {
        const GpuColorTransform::Channel channels[4] = {t.red, t.green, t.blue, t.alpha};
        for (int i = 0; i < 4; ++i) {
            scale[i] = float(channels[i].multiplier) * kUnit;
            bias[i] = float(channels[i].offset) * kUnit;
        }
    }
    m_currentProgram->setUniform4fv("u_ct_scale", scale, 1);
    m_currentProgram->setUniform4fv("u_ct_bias", bias, 1);
}

void GLRenderInterface::setScale9Uniforms(const Scale9Grid& grid, const MATRIX* mapping) {
    settleBatch();
    if (m_currentProgram == nullptr)
        return;
    const float inner[4] = {float(grid.inner.xmin), float(grid.inner.ymin), float(grid.inner.xmax),
                            float(grid.inner.ymax)};
    m_currentProgram->setUniform4fv("s9_inner", inner, 1);
    float slices[9 * 16];
    for (int i = 0; i < 9; ++i)
        matrixToMat4(grid.matrices[i], slices + 16 * i);
    m_currentProgram->setUniformMatrix4fv("s9_slice", slices, 9);
    float matrix[16];
    matrixToMat4(grid.matrices[9], matrix);
    m_currentProgram->setUniformMatrix4fv("s9_toRoot", matrix, 1);
    matrixToMat4(grid.matrices[10], matrix);
    m_currentProgram->setUniformMatrix4fv("s9_composite", matrix, 1);
    if (mapping != nullptr) {
        matrixToMat4(*mapping, matrix);
        m_currentProgram->setUniformMatrix4fv("s9_mapping", matrix, 1);
    }
}

void GLRenderInterface::releaseGpuResources() {
    // What was taken but not drawn goes with the targets.
    m_solidBatch.clear();
    beginFrame();
    // Each listener unlinks itself when told.
    m_resourceListeners.notifyAll();
    m_textCaches.destroyAll();
    if (m_glyphAtlas != nullptr)
        m_glyphAtlas->releaseAll();
    if (m_filterTargets != nullptr)
        m_filterTargets->release();
    if (m_surfaceTargets != nullptr)
        m_surfaceTargets->release();
    m_geometryCache.clear();
    releaseGlyphLightTextures();
    releaseBlendDestination();
    m_programs.clear();
    m_batchProgram = nullptr;
    m_currentProgram = nullptr;
    m_glyphLightProgram = nullptr;
    m_ramps.clear(*this);
}
