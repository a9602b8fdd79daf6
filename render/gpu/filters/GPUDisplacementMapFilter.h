// The displacement map on the GPU: one pass that fetches each pixel from
// where two channels of the map move it, the fetches outside the object
// wrapped, clamped, left in place or replaced by the colour (which also
// grows the output by the largest displacement). Without a map, or
// without a channel for either axis, the pass copies.
#pragma once

#include "render/gpu/filters/GPUFilter.h"
#include "render/gpu/filters/GpuFilterSettings.h"

class GPUDisplacementMapFilter final : public GPUFilter {
public:
    GPUDisplacementMapFilter(GLRenderInterface& ri, GpuSettingsReader<GpuDisplacementSettings> settings)
        : GPUFilter(ri), m_settings(std::move(settings)) {}

protected:
    int32_t passCount(const SRECT&, const PassRect&) override;
    uint32_t setupPass(int32_t index, const SRECT& sourceBounds, FilterPass& pass) override;
    void emitShader(int32_t index, GLSLProgramBuilder& builder) override;
    void setUniforms(int32_t index, float, float, float texel1X, float texel1Y, const FilterPass& pass,
                     GLShaderProgram& program) override;
    void endPass(int32_t index) override;

private:
    GpuSettingsReader<GpuDisplacementSettings> m_settings;
    GpuDisplacementSettings m_plan;
    bool m_displacing = false;
    char m_letterX = 0;
    char m_letterY = 0;
    int32_t m_extentX = 0;
    int32_t m_extentY = 0;
    float m_mapMatrix[16] = {};
};
