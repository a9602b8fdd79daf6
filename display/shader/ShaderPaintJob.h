// A shader program as the rasterizer runs it, for a mode-15 blend group or a
// shader fill. Made once per program: each paint thread's slot owns an
// interpreter of one set, given the first one's state when the job is made,
// so a span costs no interpreter of its own and no two threads share one.
//
// A blend runs with image 0 the output (the destination), image 1 the
// source and image 2 the destination, all 16-bit words of four channels
// read where the output pixel is. A fill runs with image 0 its span and
// the program's own inputs, its coordinates the pixel centres the
// rasterizer maps.
#pragma once

#include <array>
#include <memory>

#include "memory/VMPI.h"
#include "render/shader/ShaderProgram.h"
#include "render/software/ShaderJob.h"

class ShaderInterpreter;

class ShaderPaintJob final : public ShaderJob {
public:
    explicit ShaderPaintJob(CompiledShaderRef program);
    ~ShaderPaintJob() override;

    ShaderThreadJob& forThread(int slot) const override;

private:
    // One thread's interpreter. The lock is never contended while each
    // thread keeps to its slot; it keeps one that does not correct.
    class Slot final : public ShaderThreadJob {
    public:
        void blendSpan(const SpanPixel* source, SpanPixel* destination, int32_t count, bool constant) override;
        void run(const ShaderFillRun& run) override;

        const CompiledShader* program = nullptr;
        ShaderInterpreter* interpreter = nullptr;  // of the job's set
        vmpi_spin_lock_t lock;
    };

    CompiledShaderRef m_program;
    std::unique_ptr<ShaderInterpreter> m_set;
    mutable std::array<Slot, kThreadSlots> m_slots;
};
