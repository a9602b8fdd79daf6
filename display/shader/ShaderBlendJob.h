// A blend shader's program run over the compositor's spans: image 0 the
// output (the destination), image 1 the source, image 2 the destination,
// all 16-bit words of four channels, sampled at pixel centres.
#pragma once

#include "render/shader/ShaderProgram.h"
#include "render/software/ShaderJob.h"

class ShaderBlendJob final : public ShaderJob {
public:
    explicit ShaderBlendJob(CompiledShaderRef program) : m_program(std::move(program)) {}
    // Each call makes its own interpreter: rasterizer threads share a job.
    void blendSpan(const SpanPixel* source, SpanPixel* destination, int32_t count, bool constant) const override;

private:
    CompiledShaderRef m_program;
};
