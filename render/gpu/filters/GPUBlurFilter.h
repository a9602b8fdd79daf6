// The blur on the GPU: the image is copied into a transparent border of
// 16 pixels and halved (bilinear) until the radius left is at most 4
// texels, blurred horizontally then vertically with at most 9 taps per
// axis, and scaled back up to full resolution grown by the radius on every
// side.
#pragma once

#include "render/gpu/filters/GPUFilter.h"
#include "render/gpu/filters/GpuBlurMath.h"
#include "render/gpu/filters/GpuFilterSettings.h"

class GPUBlurFilter final : public GPUFilter {
public:
    GPUBlurFilter(GLRenderInterface& ri, GpuSettingsReader<GpuBlurSettings> settings)
        : GPUFilter(ri), m_settings(std::move(settings)) {}

    // The plan of the last passCount, for tests.
    float radiusX() const { return m_radiusX; }
    float radiusY() const { return m_radiusY; }
    const BlurPyramid& pyramid() const { return m_pyramid; }
    int32_t tapsX() const { return m_tapsX; }
    int32_t tapsY() const { return m_tapsY; }
    int32_t plannedPasses() const { return m_passCount; }

protected:
    int32_t passCount(const SRECT& sourceBounds, const PassRect& outBounds) override;
    uint32_t setupPass(int32_t index, const SRECT& sourceBounds, FilterPass& pass) override;
    void emitShader(int32_t index, GLSLProgramBuilder& builder) override;
    void setUniforms(int32_t index, float, float, float texel1X, float texel1Y, const FilterPass&,
                     GLShaderProgram& program) override;

private:
    GpuSettingsReader<GpuBlurSettings> m_settings;
    int32_t m_quality = 0;
    int32_t m_levelsLeftX = 0;
    int32_t m_levelsLeftY = 0;
    float m_fullWidth = 0;
    float m_fullHeight = 0;
    float m_radiusX = 0;
    float m_radiusY = 0;
    BlurPyramid m_pyramid;
    int32_t m_tapsX = 0;
    int32_t m_tapsY = 0;
    int32_t m_passCount = 0;
};
