// The shader interpreter over programs read from the input: five set-up
// bytes (image kinds, lanes, span width, the highest variable register,
// flags), then 20-byte little-endian instruction records. Unless the flags
// ask for the records as they stand, a store and an endgroup close the
// program, so most inputs pass the safety check and run. Every image is a
// buffer of exactly its size: the check and the span set-up must keep every
// read and write inside them, whatever the program does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "render/shader/ShaderInterpreter.h"

namespace {

constexpr int kOutputWidth = 12;
constexpr int kOutputHeight = 3;
constexpr int kInputWidth = 5;
constexpr int kInputHeight = 3;

struct FuzzImage {
    std::vector<uint8_t> bytes;
    ShaderImageDescriptor descriptor;
};

FuzzImage makeImage(uint32_t kind, int channels, int width, int height, uint8_t seed) {
    ShaderImageDescriptor d;
    d.width = uint16_t(width);
    d.height = uint16_t(height);
    d.format = ShaderImageDescriptor::makeFormat(kind, channels, 0);
    const int32_t stride = width * (d.pixelBytes() > 0 ? d.pixelBytes() : 4);
    d.format = ShaderImageDescriptor::makeFormat(kind, channels, stride);
    FuzzImage image{std::vector<uint8_t>(size_t(stride) * height), d};
    for (size_t i = 0; i < image.bytes.size(); i++)
        image.bytes[i] = uint8_t(seed + i * 37);
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5)
        return 0;
    const uint8_t kinds = data[0], lanes = data[1] % 6, width = data[2] % (kOutputWidth + 2),
                  highest = data[3] % 64, flags = data[4];
    const bool raw = flags & 1;
    CompiledShader shader;
    shader.program.push_back({.op = kShaderBegin, .rhs = 4, .lhs = highest});
    for (size_t at = 5; at + sizeof(ShaderInstruction) <= size; at += sizeof(ShaderInstruction)) {
        ShaderInstruction in;
        std::memcpy(&in, data + at, sizeof in);
        shader.program.push_back(in);
    }
    if (!raw) {
        shader.program.push_back({.op = kShaderStore, .b2 = uint8_t(flags >> 4), .dst = highest > 3 ? highest - 3u : 0u});
        shader.program.push_back({.op = kShaderEndGroup});
    }
    shader.program[0].dst = uint32_t(shader.program.size());
    if (raw && size >= 9) {
        std::memcpy(&shader.program[0].dst, data + 5, 4);
    }

    const int channels = 1 + (flags >> 5);
    FuzzImage output = makeImage((kinds & 1) ? kShaderImageFloats : kShaderImageBytes, channels, kOutputWidth,
                                 kOutputHeight, 0);
    FuzzImage input = makeImage((kinds >> 1) & 3, channels, kInputWidth, kInputHeight, kinds);
    output.descriptor.pixels = output.bytes.data();
    input.descriptor.pixels = input.bytes.data();
    shader.images[0] = output.descriptor;
    shader.images[1] = input.descriptor;

    auto interpreter = createShaderInterpreters(shader, (flags & 8) != 0);
    interpreter->setImageMapping(0, 0.5f, 0.5f, 1, 0, 0, 1);
    interpreter->setImageMapping(1, -1.5f, 7.0f, 0.75f, 0.25f, -0.5f, 1.5f);
    if (flags & 2)
        interpreter->setImageFlags(1, kShaderImageAligned | ((flags & 4) ? kShaderImageFixed : 0));
    ShaderInterpreter* runner = getShaderInterpreter(interpreter.get(), (flags & 8) ? 3 : 0);
    runner->runSpan(width, kOutputHeight, lanes);
    return 0;
}
