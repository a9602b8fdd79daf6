// The drop shadow, glow, bevel, gradient glow and gradient bevel on the
// GPU, one implementation selected by the settings' type and flags: the
// object is copied into the auxiliary target with a transparent frame,
// its alpha becomes a mask (inverted for inner effects), the mask is
// halved and blurred as the blur does, and the last pass composites the
// shifted mask, coloured by one colour, two (bevels) or a gradient ramp,
// with the object by the inner, knockout, hide-object and full settings.
#pragma once

#include "render/gpu/filters/GPUFilter.h"
#include "render/gpu/filters/GpuBlurMath.h"
#include "render/gpu/filters/GpuFilterSettings.h"

class GPUShadowFilter final : public GPUFilter {
public:
    GPUShadowFilter(GLRenderInterface& ri, GpuSettingsReader<GpuShadowSettings> settings)
        : GPUFilter(ri), m_settings(std::move(settings)) {}

    // The plan of the last passCount, for tests: how far the output
    // reaches past the object on each side.
    float extentLeft() const { return m_left; }
    float extentTop() const { return m_top; }
    float extentRight() const { return m_right; }
    float extentBottom() const { return m_bottom; }

protected:
    int32_t passCount(const SRECT& sourceBounds, const PassRect& outBounds) override;
    uint32_t setupPass(int32_t index, const SRECT& sourceBounds, FilterPass& pass) override;
    void emitShader(int32_t index, GLSLProgramBuilder& builder) override;
    void setUniforms(int32_t index, float texel0X, float texel0Y, float texel1X, float texel1Y,
                     const FilterPass& pass, GLShaderProgram& program) override;
    void endPass(int32_t index) override;

private:
    bool inverseMask() const { return m_plan.inner && m_plan.type != 4; }
    bool gradient() const { return m_plan.type == 4 || m_plan.type == 7; }
    uint32_t baseKey() const;
    void maskClear(FilterPass& pass) const;
    void emitComposite(GLSLProgramBuilder& builder) const;

    GpuSettingsReader<GpuShadowSettings> m_settings;
    GpuShadowSettings m_plan;
    float m_offsetX = 0;
    float m_offsetY = 0;
    float m_radiusX = 0;
    float m_radiusY = 0;
    BlurPyramid m_pyramid;
    int32_t m_levelsLeftX = 0;
    int32_t m_levelsLeftY = 0;
    int32_t m_tapsX = 0;
    int32_t m_tapsY = 0;
    int32_t m_passCount = 0;
    float m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    SRECT m_objectBounds{0, 0, 0, 0};
    PassRect m_compositeSource;
};
