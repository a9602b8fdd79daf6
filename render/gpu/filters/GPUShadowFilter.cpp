#include "render/gpu/filters/GPUShadowFilter.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "render/3d/kgal/GLSLProgramBuilder.h"
#include "render/3d/kgal/GLShaderProgram.h"
#include "render/gpu/interface/GLRenderInterface.h"
#include "render/gpu/vector/GpuFill.h"

namespace {

constexpr uint32_t kShadowCopyPass = 0x10B;
constexpr uint32_t kShadowMaskPass = 0x10C;
constexpr uint32_t kShadowHalvingPass = 0x10D;
constexpr uint32_t kShadowBlurPass = 0x10E;
constexpr uint32_t kShadowCompositePass = 0x10F;
constexpr int32_t kRampUnit = 2;
constexpr int kShadowFragment = GLSLProgramBuilder::kFragment;

int32_t ceilOf(float v) {
    return int32_t(std::ceil(v));
}

void growOuter(FilterPass& pass, float left, float top, float right, float bottom) {
    pass.outerClear.xmin -= ceilOf(left);
    pass.outerClear.ymin -= ceilOf(top);
    pass.outerClear.xmax += ceilOf(right);
    pass.outerClear.ymax += ceilOf(bottom);
}

void premultipliedColour(uint32_t argb, float* out) {
    const float alpha = float(argb >> 24) / 255.0f;
    out[0] = alpha * float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = alpha * float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = alpha * float(argb & 0xFF) / 255.0f;
    out[3] = alpha;
}

}  // namespace

uint32_t GPUShadowFilter::baseKey() const {
    uint32_t b = uint32_t(m_plan.type);
    if (m_plan.compositeSource)
        b |= 0x100;
    if (m_plan.knockout)
        b |= 0x200;
    if (m_plan.inner)
        b |= 0x400;
    if (m_plan.bevel)
        b |= 0x800;
    if (m_plan.full)
        b |= 0x1000;
    return b << 16;
}

void GPUShadowFilter::maskClear(FilterPass& pass) const {
    const float m = inverseMask() ? 1.0f : 0.0f;
    pass.clearColour[0] = pass.clearColour[1] = pass.clearColour[2] = pass.clearColour[3] = m;
}

int32_t GPUShadowFilter::passCount(const SRECT& source, const PassRect& outBounds) {
    m_plan = m_settings();
    // The mask is sampled bilinearly at the exact offset, as cpu mode
    // samples its blurred plane: a whole-pixel offset moved a shadow at
    // 45 degrees by up to half a pixel on each axis against cpu mode.
    m_offsetX = scaleX() * float(m_plan.distance * std::cos(m_plan.angle));
    m_offsetY = scaleY() * float(m_plan.distance * std::sin(m_plan.angle));
    if (outBounds.width() == 0 || outBounds.height() == 0) {
        m_passCount = 0;
        return 0;
    }
    computeBlurRadius(m_plan.quality, blurQualityFactor(m_plan.quality), m_plan.blurX, m_plan.blurY, scaleX(),
                      scaleY(), m_radiusX, m_radiusY);
    m_pyramid = planBlurPyramid(m_radiusX, m_radiusY, float(source.xmax - source.xmin),
                                float(source.ymax - source.ymin));
    m_levelsLeftX = m_pyramid.levelsX;
    m_levelsLeftY = m_pyramid.levelsY;
    m_tapsX = blurTapCount(m_radiusX, m_pyramid.scaleX);
    m_tapsY = blurTapCount(m_radiusY, m_pyramid.scaleY);
    m_passCount = std::max(m_pyramid.levelsX, m_pyramid.levelsY) + 5;
    // The extents are whole pixels, reaching the last pixel a fractional
    // offset touches, so that the object copy is still read at its texel
    // centres.
    const float cx = std::ceil(m_radiusX), cy = std::ceil(m_radiusY);
    if (m_plan.bevel) {
        m_left = m_right = cx + std::ceil(std::fabs(m_offsetX));
        m_top = m_bottom = cy + std::ceil(std::fabs(m_offsetY));
    } else {
        m_left = m_offsetX - m_radiusX < 0 ? cx - std::floor(m_offsetX) : 0;
        m_top = m_offsetY - m_radiusY < 0 ? cy - std::floor(m_offsetY) : 0;
        m_right = m_radiusX + m_offsetX > 0 ? std::ceil(m_offsetX) + cx : 0;
        m_bottom = m_radiusY + m_offsetY > 0 ? std::ceil(m_offsetY) + cy : 0;
    }
    return m_passCount;
}

uint32_t GPUShadowFilter::setupPass(int32_t index, const SRECT& source, FilterPass& pass) {
    const uint32_t base = baseKey();
    const int32_t w = source.xmax - source.xmin, h = source.ymax - source.ymin;
    const bool noLevels = m_pyramid.levelsX == 0 && m_pyramid.levelsY == 0;
    if (index == 0) {
        pass.flags = FilterPass::kClear | FilterPass::kClearFrameOnly | FilterPass::kIntoAuxiliary;
        pass.texture1 = PassRect::of(source);
        pass.destination = {1, 1, float(w + 1), float(h + 1)};
        pass.roundBounds();
        m_objectBounds = pass.destinationBounds;
        pass.destinationBounds = SRECT{0, w + 2, 0, h + 2};
        pass.setClearRects();
        growOuter(pass, m_left, m_top, m_right, m_bottom);
        return base + kShadowCopyPass;
    }
    if (index == 1) {
        pass.texture1 = {float(source.xmin + 1), float(source.ymin + 1), float(source.xmax - 1),
                         float(source.ymax - 1)};
        pass.destination = {0, 0, pass.texture1.width(), pass.texture1.height()};
        pass.roundBounds();
        if (noLevels) {
            pass.pad();
            maskClear(pass);
            growOuter(pass, m_left / m_pyramid.scaleX, m_top / m_pyramid.scaleY, m_right / m_pyramid.scaleX,
                      m_bottom / m_pyramid.scaleY);
        }
        return base + kShadowMaskPass;
    }
    pass.filtering = 1;
    if (index < m_passCount - 3) {
        if (setupHalvingPass(source, m_levelsLeftX, m_levelsLeftY, pass)) {
            pass.pad();
            maskClear(pass);
        }
        return base + kShadowHalvingPass;
    }
    if (index < m_passCount - 1) {
        const bool horizontal = index == m_passCount - 3;
        pass.texture1 = horizontal ? PassRect{float(source.xmin + 8), float(source.ymin + 8),
                                              float(source.xmax - 8), float(source.ymax - 8)}
                                   : PassRect::of(source);
        pass.destination = pass.texture1;
        pass.roundBounds();
        pass.flags |= FilterPass::kClear | FilterPass::kClearFrameOnly;
        maskClear(pass);
        pass.setClearRects();
        if (horizontal)
            growOuter(pass, 8, 8, 8, 8);
        return base + kShadowBlurPass + (uint32_t(horizontal ? m_tapsX : m_tapsY) << 28);
    }
    pass.flags |= FilterPass::kTwoSources;
    const SRECT& o = m_objectBounds;
    pass.destination = {0, 0, float(o.xmax - o.xmin) + m_left + m_right,
                        float(o.ymax - o.ymin) + m_top + m_bottom};
    pass.roundBounds();
    pass.texture0 = {float(o.xmin) - m_left, float(o.ymin) - m_top, float(o.xmax) + m_right,
                     float(o.ymax) + m_bottom};
    m_compositeSource = PassRect::of(source);
    pass.texture1 = {m_compositeSource.x0 + 8 - m_left / m_pyramid.scaleX,
                     m_compositeSource.y0 + 8 - m_top / m_pyramid.scaleY,
                     m_compositeSource.x1 - 8 + m_right / m_pyramid.scaleX,
                     m_compositeSource.y1 - 8 + m_bottom / m_pyramid.scaleY};
    pass.offsetX = -m_left;
    pass.offsetY = -m_top;
    return base + kShadowCompositePass;
}

void GPUShadowFilter::emitShader(int32_t index, GLSLProgramBuilder& b) {
    if (index == 1) {
        b.appendBody(kShadowFragment, inverseMask() ? "cur_color.rgba = vec4(1.0-cur_color.a);\n"
                                                    : "cur_color = vec4(cur_color.a);\n");
        return;
    }
    if (index == m_passCount - 3 || index == m_passCount - 2) {
        emitBlurTapShader(index == m_passCount - 3 ? m_tapsX : m_tapsY, b);
        return;
    }
    if (index == m_passCount - 1)
        emitComposite(b);
}

void GPUShadowFilter::emitComposite(GLSLProgramBuilder& b) const {
    b.appendDeclarations(kShadowFragment,
                         "uniform float strength;\nuniform vec2 dropShadowOffset;\nuniform vec2 "
                         "minDropShadowBounds;\nuniform vec2 maxDropShadowBounds;\n");
    b.appendBody(kShadowFragment,
                 "vec2 clampedPos =  v_texCoord1+dropShadowOffset;\nclampedPos = "
                 "clamp(clampedPos,minDropShadowBounds,maxDropShadowBounds);\n");
    const auto rampSampler = [&b] {
        b.appendDeclarations(kShadowFragment, "uniform sampler2D u_ramp;\n");
        b.bindSampler(kRampUnit, "u_ramp");
    };
    if (m_plan.bevel) {
        b.appendBody(kShadowFragment,
                     "vec4 dropShadow = texture2D(u_texture1, clampedPos );\nclampedPos =  "
                     "v_texCoord1-dropShadowOffset;\nclampedPos = "
                     "clamp(clampedPos,minDropShadowBounds,maxDropShadowBounds);\ndropShadow -= "
                     "texture2D(u_texture1, clampedPos );\ndropShadow *= vec4(strength);\n");
        if (m_plan.type == 7) {
            rampSampler();
            b.appendBody(kShadowFragment, m_plan.inner ? "vec2 UV = vec2(( dropShadow.x)*0.5 + 0.5,0.5);\n"
                                                       : "vec2 UV = vec2((-dropShadow.x)*0.5 + 0.5,0.5);\n");
            b.appendBody(kShadowFragment,
                         "UV.x = clamp(UV.x,0.0,1.0);\ndropShadow = texture2D(u_ramp,UV);\n");
        } else {
            if (!m_plan.inner)
                b.appendBody(kShadowFragment, "dropShadow = -dropShadow;\n");
            b.appendDeclarations(kShadowFragment, "uniform vec4 constColor0;\nuniform vec4 constColor1;\n");
            b.appendBody(kShadowFragment,
                         "if( dropShadow.r > 0.0 )\n\tdropShadow = "
                         "constColor0*min(1.0,dropShadow.r);\nelse\n\tdropShadow = "
                         "constColor1*min(1.0,-dropShadow.r);\n");
        }
    } else {
        b.appendBody(kShadowFragment,
                     "vec4 dropShadow = vec4(min(1.0,texture2D(u_texture1, clampedPos ).r * strength));\n");
        if (m_plan.type == 4) {
            rampSampler();
            b.appendBody(kShadowFragment, "dropShadow = texture2D(u_ramp,vec2(dropShadow.x,0.5));\n");
        } else {
            b.appendDeclarations(kShadowFragment, "uniform vec4 constColor0;\n");
            b.appendBody(kShadowFragment, "dropShadow *= constColor0;\n");
        }
    }
    const bool g = m_plan.type == 3 || m_plan.type == 4 || m_plan.type == 7;
    const char* line;
    if (m_plan.knockout && m_plan.inner)
        line = "cur_color = dropShadow * vec4(cur_color.a);\n";
    else if (m_plan.knockout)
        line = g && m_plan.full ? "cur_color = dropShadow;\n"
                                : "cur_color = dropShadow * vec4(1.0-cur_color.a);\n";
    else if (m_plan.inner)
        line = m_plan.compositeSource
                   ? "cur_color.rgb = cur_color.rgb * vec3(1.0/cur_color.a);\nif( cur_color.a == 0.0 ) "
                     "cur_color.rgb = vec3(0.0);\ncur_color.rgb = cur_color.rgb*vec3(1.0-dropShadow.a) + "
                     "dropShadow.rgb;\ncur_color.rgb *= vec3(cur_color.a);\n"
                   : "cur_color = dropShadow * vec4(cur_color.a);\n";
    else if (g)
        line = m_plan.full ? "cur_color = cur_color*vec4(1.0-dropShadow.a) + dropShadow;\n"
                           : "cur_color = cur_color + dropShadow*vec4(1.0-cur_color.a);\n";
    else
        line = m_plan.compositeSource ? "cur_color = cur_color +dropShadow*vec4(1.0-cur_color.a);\n"
                                      : "cur_color = dropShadow;\n";
    b.appendBody(kShadowFragment, line);
}

void GPUShadowFilter::setUniforms(int32_t index, float, float, float texel1X, float texel1Y,
                                  const FilterPass&, GLShaderProgram& program) {
    const bool box = m_plan.quality == 1;
    if (index == m_passCount - 3) {
        setBlurTapUniforms(program, m_tapsX, m_radiusX, m_pyramid.scaleX, texel1X, true, box);
        return;
    }
    if (index == m_passCount - 2) {
        setBlurTapUniforms(program, m_tapsY, m_radiusY, m_pyramid.scaleY, texel1Y, false, box);
        return;
    }
    if (index != m_passCount - 1)
        return;
    program.setUniform2f("dropShadowOffset", texel1X * (-m_offsetX / m_pyramid.scaleX),
                         texel1Y * (-m_offsetY / m_pyramid.scaleY));
    const PassRect& s = m_compositeSource;
    program.setUniform2f("minDropShadowBounds", texel1X * s.x0, texel1Y * s.y0);
    program.setUniform2f("maxDropShadowBounds", texel1X * s.x1, texel1Y * s.y1);
    program.setUniform1f("strength", float(m_plan.strength) / 256.0f);
    if (gradient()) {
        GradientFill ramp(0);
        if (m_plan.gradientCount == 0) {
            const uint32_t transparent = 0;
            const uint8_t end = 255;
            ramp.setColors(1, &transparent, &end);
        } else {
            ramp.setColors(std::min(m_plan.gradientCount, GradientFill::kMaxColours), m_plan.gradientColours,
                           m_plan.ratios);
        }
        if (renderInterface().bindGradientRamp(ramp, kRampUnit)) {
            glActiveTexture(GL_TEXTURE0 + kRampUnit);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        glActiveTexture(GL_TEXTURE0);
        return;
    }
    float colour[4];
    premultipliedColour(m_plan.colour, colour);
    program.setUniform4fv("constColor0", colour, 1);
    if (m_plan.bevel) {
        premultipliedColour(m_plan.secondColour, colour);
        program.setUniform4fv("constColor1", colour, 1);
    }
}

void GPUShadowFilter::endPass(int32_t index) {
    if (index == m_passCount - 1 && gradient()) {
        glActiveTexture(GL_TEXTURE0 + kRampUnit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
}
