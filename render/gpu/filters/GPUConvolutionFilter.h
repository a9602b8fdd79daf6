// The convolution on the GPU. Pass 0 unpremultiplies the image and pads it
// with a border of the filter colour as wide as the kernel's half sizes.
// Pass 1 sums the weighted texels around each pixel (kernels of up to 35
// elements; larger ones only premultiply again). The output is the padded
// size, as the software filter grows its bounds: every output pixel is the
// weighted sum of the pixels around it, its samples held inside the padded
// image without clamping (whose border stands for the filter colour
// everywhere outside the object) and inside the image with it (the edge
// pixels stand for everything outside).
#pragma once

#include "render/gpu/filters/GPUFilter.h"
#include "render/gpu/filters/GpuFilterSettings.h"

class GPUConvolutionFilter final : public GPUFilter {
public:
    static constexpr int32_t kMaxUnrolledElements = 35;

    GPUConvolutionFilter(GLRenderInterface& ri, GpuSettingsReader<GpuConvolutionSettings> settings)
        : GPUFilter(ri), m_settings(std::move(settings)) {}

protected:
    int32_t passCount(const SRECT& sourceBounds, const PassRect& outBounds) override;
    uint32_t setupPass(int32_t index, const SRECT& sourceBounds, FilterPass& pass) override;
    void emitShader(int32_t index, GLSLProgramBuilder& builder) override;
    void setUniforms(int32_t index, float, float, float texel1X, float texel1Y, const FilterPass& pass,
                     GLShaderProgram& program) override;

private:
    bool kernelUnrolled() const {
        return !m_plan.elements.empty() && int32_t(m_plan.elements.size()) <= kMaxUnrolledElements;
    }

    GpuSettingsReader<GpuConvolutionSettings> m_settings;
    // Read by passCount for this application.
    GpuConvolutionSettings m_plan;
    int32_t m_halfX = 0;
    int32_t m_halfY = 0;
};
