#include "render/shader/ShaderJobWork.h"

#include "render/shader/ShaderInterpreter.h"

namespace {

constexpr int32_t kMaxJobSide = 8191;

}  // namespace

bool ShaderJobWork::allocateBuffer() {
    if (width < 1 || width > kMaxJobSide || height < 1 || height > kMaxJobSide || rowBytes <= 0)
        return false;
    const uint64_t bytes = uint64_t(height) * uint64_t(rowBytes) + 64;
    // aligned_alloc wants a multiple of the alignment.
    buffer.reset(static_cast<uint8_t*>(std::aligned_alloc(16, (bytes + 15) & ~uint64_t(15))));
    return buffer != nullptr;
}

void runShaderJobBand(ShaderJobWork& work, int32_t firstRow, int32_t rows) {
    std::unique_ptr<ShaderInterpreter> interpreter = createShaderInterpreters(*work.program, false);
    ShaderImageDescriptor& output = interpreter->image(0);
    output.width = uint16_t(work.width);
    output.height = uint16_t(work.height - firstRow);
    output.format = ShaderImageDescriptor::makeFormat(work.kind, work.channels, work.rowBytes);
    output.pixels = work.buffer.get() + int64_t(firstRow) * work.rowBytes;
    interpreter->setImageFlags(0, 0);
    interpreter->setImageMapping(0, 0.5f, float(firstRow) + 0.5f, 1, 0, 0, 1);
    interpreter->setProgress(&work.progress);
    interpreter->setCancel(&work.cancelled);
    const int32_t wide = work.width & ~3;
    if (wide >= 4)
        interpreter->runSpan(wide, rows, 4);
    const int32_t narrow = work.width - wide;
    if (narrow == 0)
        return;
    interpreter->setImageMapping(0, float(wide) + 0.5f, float(firstRow) + 0.5f, 1, 0, 0, 1);
    output.pixels = work.buffer.get() + int64_t(firstRow) * work.rowBytes + int64_t(wide) * output.pixelBytes();
    output.width = uint16_t(narrow);
    interpreter->setProgress(nullptr);
    interpreter->runSpan(narrow, rows, narrow);
}
