#include "render/gpu/filters/GPUConvolutionFilter.h"

#include <cstdio>
#include <string>
#include <vector>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/GLShaderProgram.h"

namespace {

constexpr uint32_t kConvolutionCopyPass = 0x102;
constexpr uint32_t kConvolutionPreparePass = 0x10102;
constexpr uint32_t kConvolutionKernelPass = 0x103;
constexpr int kConvolutionFragment = GLSLProgramBuilder::kFragment;

std::string formatted(const char* pattern, int32_t value) {
    char text[96];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

int32_t GPUConvolutionFilter::passCount(const SRECT&, const PassRect&) {
    m_plan = m_settings();
    const auto count = int64_t(m_plan.matrixX) * m_plan.matrixY;
    if (count <= 0 || int64_t(m_plan.elements.size()) < count)
        m_plan.elements.clear();
    else
        m_plan.elements.resize(size_t(count));
    // ceil((n - 1) / 2).
    m_halfX = m_plan.matrixX / 2;
    m_halfY = m_plan.matrixY / 2;
    return m_plan.elements.empty() ? 1 : 2;
}

uint32_t GPUConvolutionFilter::setupPass(int32_t index, const SRECT& source, FilterPass& pass) {
    pass.commonSetup(source);
    if (m_plan.elements.empty())
        return kConvolutionCopyPass;
    // Both forms grow the image by the half sizes, as the software filter
    // does: pass 0 pads it, and pass 1 writes every pixel of the padded
    // image from the samples around it (clamped to the image's edge
    // texels, or reading the padding's colour).
    if (index == 0) {
        const float w = float(source.xmax - source.xmin), h = float(source.ymax - source.ymin);
        pass.destination = {float(m_halfX), float(m_halfY), w + float(m_halfX), h + float(m_halfY)};
        pass.destinationBounds = SRECT{0, int32_t(w) + 2 * m_halfX, 0, int32_t(h) + 2 * m_halfY};
        pass.flags |= FilterPass::kClear | FilterPass::kClearFrameOnly;
        const uint32_t c = m_plan.colour;
        pass.clearColour[0] = float((c >> 16) & 0xFF) / 255.0f;
        pass.clearColour[1] = float((c >> 8) & 0xFF) / 255.0f;
        pass.clearColour[2] = float(c & 0xFF) / 255.0f;
        pass.clearColour[3] = float(c >> 24) / 255.0f;
        pass.setClearRects();
        return kConvolutionPreparePass;
    }
    pass.filtering = 1;
    // The whole padded image, which pass 0 moved by the half sizes.
    pass.offsetX = -float(m_halfX);
    pass.offsetY = -float(m_halfY);
    uint32_t key = kConvolutionKernelPass;
    if (m_plan.bias != 0)
        key |= 0x10000;
    if (m_plan.clamp)
        key |= 0x20000;
    if (m_plan.preserveAlpha)
        key |= 0x40000;
    return key | uint32_t(m_plan.elements.size()) << 19;
}

void GPUConvolutionFilter::emitShader(int32_t index, GLSLProgramBuilder& b) {
    if (m_plan.elements.empty())
        return;
    if (index == 0) {
        b.appendBody(kConvolutionFragment, "cur_color.rgb *= (cur_color.a == 0.0) ? 0.0 : (1.0 / cur_color.a);\n");
        return;
    }
    if (kernelUnrolled()) {
        const auto count = int32_t(m_plan.elements.size());
        b.appendDeclarations(kConvolutionFragment, formatted("uniform vec2 u_offsets[%d];\n", count).c_str());
        b.appendDeclarations(kConvolutionFragment, formatted("uniform float u_weights[%d];\n", count).c_str());
        if (m_plan.bias != 0)
            b.appendDeclarations(kConvolutionFragment, "uniform float u_bias;\n");
        // Unclamped kernels stay inside the padded image too.
        b.appendDeclarations(kConvolutionFragment, "uniform vec2 u_texMinBound;\nuniform vec2 u_texMaxBound;\n");
        // The pixel's own alpha, read where its samples are held (the
        // image's edge for the grown border of a clamped kernel).
        if (m_plan.preserveAlpha)
            b.appendBody(kConvolutionFragment,
                         "float alpha = texture2D(u_texture,clamp(v_texCoord,u_texMinBound,u_texMaxBound)).a;\n");
        b.appendBody(kConvolutionFragment, "cur_color = vec4(0.0);\n");
        b.appendBody(kConvolutionFragment, formatted("for( int i = 0; i<%d; ++i ){\n", count).c_str());
        b.appendBody(kConvolutionFragment,
                     "  vec2 texPos = clamp(v_texCoord + u_offsets[i],u_texMinBound,u_texMaxBound);");
        b.appendBody(kConvolutionFragment,
                     "  cur_color += vec4(u_weights[i]) * texture2D(u_texture,texPos);\n}\n");
        if (m_plan.bias != 0)
            b.appendBody(kConvolutionFragment, "cur_color += vec4(u_bias);\n");
        if (m_plan.preserveAlpha)
            b.appendBody(kConvolutionFragment, "cur_color.a = alpha;\n");
        // The sum is an unpremultiplied colour: out of range it would
        // premultiply into channels above alpha.
        b.appendBody(kConvolutionFragment, "cur_color = clamp(cur_color, 0.0, 1.0);\n");
    }
    b.appendBody(kConvolutionFragment, "cur_color.rgb = cur_color.rgb * cur_color.aaa;\n");
}

void GPUConvolutionFilter::setUniforms(int32_t index, float, float, float texel1X, float texel1Y,
                                       const FilterPass& pass, GLShaderProgram& program) {
    if (index != 1 || !kernelUnrolled())
        return;
    const int32_t mx = m_plan.matrixX, my = m_plan.matrixY;
    std::vector<float> offsets(size_t(mx) * my * 2), weights(size_t(mx) * my);
    const float divisor = m_plan.divisor == 0 ? 1.0f : m_plan.divisor;
    for (int32_t i = 0; i < my; i++) {
        for (int32_t j = 0; j < mx; j++) {
            const size_t k = size_t(i * mx + j);
            // Rows top first: the kernel's first row lies above the pixel.
            offsets[2 * k] = texel1X * float(j - m_halfX);
            offsets[2 * k + 1] = texel1Y * float(i - m_halfY);
            weights[k] = m_plan.elements[k] / divisor;
        }
    }
    program.setUniform2fv("u_offsets", offsets.data(), mx * my);
    program.setUniform1fv("u_weights", weights.data(), mx * my);
    if (m_plan.bias != 0)
        program.setUniform1f("u_bias", m_plan.bias * 0.003921569f);
    // Texel centres at the edges, so that bilinear reads take nothing
    // from outside: of the padded image, or with the clamp of the image
    // inside its padding.
    const PassRect& r = pass.texture1;
    const float insetX = m_plan.clamp ? float(m_halfX) : 0.0f, insetY = m_plan.clamp ? float(m_halfY) : 0.0f;
    program.setUniform2f("u_texMinBound", texel1X * (r.x0 + insetX + 0.5f), texel1Y * (r.y0 + insetY + 0.5f));
    program.setUniform2f("u_texMaxBound", texel1X * (r.x1 - insetX - 0.5f), texel1Y * (r.y1 - insetY - 0.5f));
}
