#include "display/shader/ShaderPaintJob.h"

#include "render/shader/ShaderInterpreter.h"

namespace {

// `count` pixels of a span buffer as a one-row image.
ShaderImageDescriptor spanImage(const SpanPixel* pixels, int32_t count) {
    ShaderImageDescriptor image;
    image.width = uint16_t(count);
    image.height = 1;
    image.format =
        ShaderImageDescriptor::makeFormat(kShaderImageWords, 4, count * int32_t(sizeof(SpanPixel)));
    image.pixels = reinterpret_cast<uint8_t*>(const_cast<SpanPixel*>(pixels));
    return image;
}

// An input read where the output pixel is: origin (-0.5, -0.5), coordinate
// offsets 0.5.
void placeBlendInput(ShaderInterpreter& interpreter, int index, const ShaderImageDescriptor& image) {
    interpreter.image(index) = image;
    interpreter.setImageFlags(index, 0);
    interpreter.setImageMapping(index, -0.5f, -0.5f, 1, 0, 0, 1);
    ShaderLanes& steps = interpreter.imageBlock(index, kShaderBlockSteps);
    steps.setF(2, 0.5f);
    steps.setF(3, 0.5f);
}

}  // namespace

ShaderPaintJob::ShaderPaintJob(CompiledShaderRef program) : m_program(std::move(program)) {
    if (m_program == nullptr)
        return;
    m_set = createShaderInterpreters(*m_program, true);
    for (int slot = 0; slot < kThreadSlots; slot++) {
        m_slots[size_t(slot)].program = m_program.get();
        m_slots[size_t(slot)].interpreter = getShaderInterpreter(m_set.get(), slot);
    }
}

ShaderPaintJob::~ShaderPaintJob() = default;

ShaderThreadJob& ShaderPaintJob::forThread(int slot) const {
    return m_slots[slot >= 0 && slot < kThreadSlots ? size_t(slot) : 0];
}

void ShaderPaintJob::Slot::blendSpan(const SpanPixel* source, SpanPixel* destination, int32_t count,
                                     bool constant) {
    if (count < 1 || interpreter == nullptr || !interpreter->hasProgram())
        return;
    VmpiSpinLockHolder hold(&lock);
    // The destination is read and written: the program reads a copy.
    SpanPixel before[kMaxSpan];
    const int32_t chunk = count < kMaxSpan ? count : kMaxSpan;
    for (int32_t start = 0; start < count; start += chunk) {
        const int32_t n = count - start < chunk ? count - start : chunk;
        for (int32_t i = 0; i < n; i++)
            before[i] = destination[start + i];
        placeBlendInput(*interpreter, 1, spanImage(constant ? source : source + start, constant ? 1 : n));
        placeBlendInput(*interpreter, 2, spanImage(before, n));
        const int32_t wide = n & ~3;
        if (wide > 0) {
            interpreter->image(0) = spanImage(destination + start, n);
            interpreter->setImageFlags(0, 0);
            interpreter->setImageMapping(0, 0.5f, 0.5f, 1, 0, 0, 1);
            interpreter->runSpan(wide, 1, 4);
        }
        if (n > wide) {
            interpreter->image(0) = spanImage(destination + start + wide, n - wide);
            interpreter->setImageFlags(0, 0);
            interpreter->setImageMapping(0, float(wide) + 0.5f, 0.5f, 1, 0, 0, 1);
            interpreter->runSpan(n - wide, 1, n - wide);
        }
    }
}

void ShaderPaintJob::Slot::run(const ShaderFillRun& run) {
    if (run.count < 1 || interpreter == nullptr || !interpreter->hasProgram())
        return;
    VmpiSpinLockHolder hold(&lock);
    // The program's own inputs, sampled at the coordinates it gives them
    // (a blend on this slot put its spans there).
    for (int k = 1; k < kShaderImageCount; k++) {
        interpreter->image(k) = program->images[size_t(k)];
        interpreter->setImageFlags(k, 0);
        ShaderLanes& steps = interpreter->imageBlock(k, kShaderBlockSteps);
        steps.setF(2, -0.5f);
        steps.setF(3, -0.5f);
    }
    interpreter->image(0) = spanImage(run.out, run.count);
    interpreter->setImageFlags(0, 0);
    interpreter->setImageMapping(0, run.x, run.y, run.dx, run.dy, 0, 0);
    interpreter->runSpan(run.count, 1, run.lanes);
}
