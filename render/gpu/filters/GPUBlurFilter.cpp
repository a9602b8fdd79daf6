#include "render/gpu/filters/GPUBlurFilter.h"

#include <algorithm>
#include <cmath>

#include "render/3d/kgal/GLSLProgramBuilder.h"

namespace {

constexpr uint32_t kBlurCopyPass = 0x104;
constexpr uint32_t kBlurFirstPass = 0x105;
constexpr uint32_t kBlurHalvingPass = 0x106;
constexpr uint32_t kBlurAxisPass = 0x107;
constexpr uint32_t kBlurScaleUpPass = 0x108;
constexpr int32_t kBlurBorder = 16;

}  // namespace

int32_t GPUBlurFilter::passCount(const SRECT& source, const PassRect& outBounds) {
    const GpuBlurSettings settings = m_settings();
    m_quality = settings.quality;
    if (m_quality <= 0) {
        m_passCount = 1;
        return 1;
    }
    computeBlurRadius(m_quality, blurQualityFactor(m_quality), settings.blurX, settings.blurY, scaleX(),
                      scaleY(), m_radiusX, m_radiusY);
    m_fullWidth = outBounds.width();
    m_fullHeight = outBounds.height();
    m_pyramid = planBlurPyramid(m_radiusX, m_radiusY, float(source.xmax - source.xmin),
                                float(source.ymax - source.ymin));
    m_levelsLeftX = m_pyramid.levelsX;
    m_levelsLeftY = m_pyramid.levelsY;
    m_tapsX = blurTapCount(m_radiusX, m_pyramid.scaleX);
    m_tapsY = blurTapCount(m_radiusY, m_pyramid.scaleY);
    m_passCount = std::max(m_pyramid.levelsX, m_pyramid.levelsY) + 4;
    return m_passCount;
}

uint32_t GPUBlurFilter::setupPass(int32_t index, const SRECT& source, FilterPass& pass) {
    if (m_quality <= 0) {
        pass.commonSetup(source);
        return kBlurCopyPass;
    }
    if (index == 0) {
        pass.commonSetup(source);
        if (m_levelsLeftX == 0 && m_levelsLeftY == 0)
            pass.pad();
        return kBlurFirstPass;
    }
    pass.filtering = 1;
    if (index < m_passCount - 3) {
        if (setupHalvingPass(source, m_levelsLeftX, m_levelsLeftY, pass))
            pass.pad();
        return kBlurHalvingPass;
    }
    if (index < m_passCount - 1) {
        const bool horizontal = index == m_passCount - 3;
        pass.texture1 = PassRect::of(source);
        pass.destination = pass.texture1;
        pass.roundBounds();
        pass.flags |= FilterPass::kClear | FilterPass::kClearFrameOnly;
        pass.setClearRects();
        return kBlurAxisPass | uint32_t(horizontal ? m_tapsX : m_tapsY) << 16;
    }
    const float cx = std::ceil(m_radiusX), cy = std::ceil(m_radiusY);
    const PassRect inner{float(source.xmin + kBlurBorder), float(source.ymin + kBlurBorder),
                         float(source.xmax - kBlurBorder), float(source.ymax - kBlurBorder)};
    const float growX = m_fullWidth > 0 ? cx * inner.width() / m_fullWidth : 0;
    const float growY = m_fullHeight > 0 ? cy * inner.height() / m_fullHeight : 0;
    pass.texture1 = {inner.x0 - growX, inner.y0 - growY, inner.x1 + growX, inner.y1 + growY};
    pass.destination = {0, 0, m_fullWidth + 2 * cx, m_fullHeight + 2 * cy};
    pass.roundBounds();
    pass.offsetX = -cx;
    pass.offsetY = -cy;
    return kBlurScaleUpPass;
}

void GPUBlurFilter::emitShader(int32_t index, GLSLProgramBuilder& builder) {
    if (m_quality <= 0 || index < m_passCount - 3 || index == m_passCount - 1)
        return;
    emitBlurTapShader(index == m_passCount - 3 ? m_tapsX : m_tapsY, builder);
}

void GPUBlurFilter::setUniforms(int32_t index, float, float, float texel1X, float texel1Y, const FilterPass&,
                                GLShaderProgram& program) {
    if (m_quality <= 0 || index < m_passCount - 3 || index == m_passCount - 1)
        return;
    const bool box = m_quality == 1;
    if (index == m_passCount - 3)
        setBlurTapUniforms(program, m_tapsX, m_radiusX, m_pyramid.scaleX, texel1X, true, box);
    else
        setBlurTapUniforms(program, m_tapsY, m_radiusY, m_pyramid.scaleY, texel1Y, false, box);
}
