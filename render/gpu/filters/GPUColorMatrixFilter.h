// The colour matrix on the GPU: one pass that unpremultiplies each texel,
// multiplies it by the 4 × 5 matrix (offsets in 1/256ths of full scale)
// and premultiplies it again.
#pragma once

#include "render/gpu/filters/GPUFilter.h"
#include "render/gpu/filters/GpuFilterSettings.h"

class GPUColorMatrixFilter final : public GPUFilter {
public:
    GPUColorMatrixFilter(GLRenderInterface& ri, GpuSettingsReader<GpuColorMatrixSettings> settings)
        : GPUFilter(ri), m_settings(std::move(settings)) {}

protected:
    int32_t passCount(const SRECT&, const PassRect&) override { return 1; }
    uint32_t setupPass(int32_t index, const SRECT& sourceBounds, FilterPass& pass) override;
    void emitShader(int32_t index, GLSLProgramBuilder& builder) override;
    void setUniforms(int32_t index, float, float, float, float, const FilterPass&, GLShaderProgram& program) override;

private:
    GpuSettingsReader<GpuColorMatrixSettings> m_settings;
};
