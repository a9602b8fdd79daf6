#include "render/gpu/filters/GPUColorMatrixFilter.h"

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/GLShaderProgram.h"

namespace {

constexpr uint32_t kColorMatrixPass = 0x101;

}  // namespace

uint32_t GPUColorMatrixFilter::setupPass(int32_t, const SRECT& sourceBounds, FilterPass& pass) {
    pass.commonSetup(sourceBounds);
    return kColorMatrixPass;
}

void GPUColorMatrixFilter::emitShader(int32_t, GLSLProgramBuilder& b) {
    b.appendDeclarations(GLSLProgramBuilder::kFragment,
                         "uniform mat4 u_colorFilterMatrix;\nuniform vec4 u_colorFilterBias;\n");
    b.appendBody(GLSLProgramBuilder::kFragment,
                 "cur_color.rgb *= (cur_color.a == 0.0) ? 0.0 : (1.0 / cur_color.a);\ncur_color = "
                 "cur_color*u_colorFilterMatrix + u_colorFilterBias;\ncur_color.rgb = cur_color.rgb * "
                 "cur_color.aaa;\n");
}

void GPUColorMatrixFilter::setUniforms(int32_t, float, float, float, float, const FilterPass&,
                                       GLShaderProgram& program) {
    const GpuColorMatrixSettings settings = m_settings();
    // Row r of the matrix becomes column r of the mat4, so that the row
    // vector times it is the matrix times the colour.
    float matrix[16];
    float bias[4];
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++)
            matrix[4 * r + c] = settings.matrix[5 * r + c];
        bias[r] = settings.matrix[5 * r + 4] * 0.00390625f;
    }
    program.setUniformMatrix4fv("u_colorFilterMatrix", matrix, 1);
    program.setUniform4fv("u_colorFilterBias", bias, 1);
}
