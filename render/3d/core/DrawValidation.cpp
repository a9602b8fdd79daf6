#include "render/3d/core/DrawValidation.h"

#include <string>

#include "render/3d/core/Context3DDevice.h"
#include "render/3d/core/Context3DToplevel.h"
#include "render/3d/core/TextureFormatTable.h"

namespace {

int fail(Context3DToplevel* toplevel, int32_t id, std::vector<std::string> args = {},
         Context3DErrorClass errorClass = Context3DErrorClass::kError) {
    if (toplevel)
        toplevel->raise(errorClass, id, args);
    return 0;
}

enum class Binding { kPass, kRaised, kSilent };

Binding raised(Context3DToplevel* toplevel, int32_t id, std::vector<std::string> args = {}) {
    fail(toplevel, id, std::move(args));
    return Binding::kRaised;
}

bool ownedAndValid(const Context3DDevice& device, const Context3DResource* resource) {
    return resource != nullptr && resource->owner() == &device && resource->isValid();
}

Binding bindSampler(const Context3DDevice& device, const kgal::Sampler& s,
                    const Context3DTextureBase* texture, Context3DToplevel* toplevel) {
    if (s.type() != kgal::kSampler)
        return Binding::kPass;
    if (!ownedAndValid(device, texture))
        return raised(toplevel, 3663, {std::to_string(s.number())});
    switch (texture->kind()) {
        case kContext3DTexture:
            if (s.dimension() != 0)
                return raised(toplevel, 3754);
            break;
        case kContext3DCubeTexture:
            if (s.dimension() != 1)
                return raised(toplevel, 3754);
            if (s.wrap() != 0)
                return raised(toplevel, 3753);
            break;
        case kContext3DRectangleTexture:
            if (s.dimension() != 0)
                return raised(toplevel, 3754);
            if (s.mipmap() != 0 || s.lodBias() != 0)
                return raised(toplevel, 3755);
            if (s.wrap() != 0)
                return raised(toplevel, 3753);
            break;
        default:
            return Binding::kSilent;
    }
    if (device.checksTextureReadModes()) {
        const uint32_t requested = texture->requestedFormat;
        const uint8_t readMode = requested <= 15 ? kTextureFormats[requested].readMode : 0;
        if (s.readMode() != readMode) {
            if (toplevel && device.reportsReadModeMismatch())
                return raised(toplevel, 3763, {std::to_string(s.number())});
            return Binding::kSilent;
        }
    }
    return Binding::kPass;
}

}  // namespace

int32_t vertexFormatSize(int32_t format) {
    switch (format) {
        case 16:
        case 65:
            return 4;
        case 32:
            return 8;
        case 48:
            return 12;
        case 64:
            return 16;
        default:
            return 0;
    }
}

int checkTargetReady(const Context3DRenderState& state, Context3DToplevel* toplevel) {
    if (state.backBuffer.width == 0 || state.backBuffer.height == 0)
        return fail(toplevel, 3698);
    if (state.renderTexture) {
        const uint32_t requested = state.renderTexture->requestedFormat;
        if (requested > 15 || !kTextureFormats[requested].renderable)
            return fail(toplevel, 3746);
    }
    return 1;
}

int checkBuffersCleared(const Context3DDevice& device, const Context3DRenderState& state,
                        Context3DToplevel* toplevel) {
    // A texture target asks for no cleared buffers.
    if (state.renderTexture)
        return 1;
    const uint32_t required = state.backBuffer.depthStencil ? 7 : 1;
    if ((device.backBufferCleared() & required) != required)
        return fail(toplevel, 3692);
    return 1;
}

int checkSamplerBinding(const Context3DDevice& device, const kgal::Sampler& sampler,
                        const Context3DTextureBase* texture, Context3DToplevel* toplevel) {
    return bindSampler(device, sampler, texture, toplevel) == Binding::kPass ? 1 : 0;
}

int validateDraw(const Context3DDevice& device, const Context3DRenderState& state,
                 Context3DToplevel* toplevel) {
    if (!checkTargetReady(state, toplevel))
        return 0;
    if (state.command == kContext3DClear)
        return 1;
    if (state.command != kContext3DDraw)
        return 0;
    if (!checkBuffersCleared(device, state, toplevel))
        return 0;
    const Context3DProgram* program = state.program.get();
    if (!ownedAndValid(device, program))
        return fail(toplevel, 3600);
    const Context3DIndexBuffer* indices = state.indexBuffer.get();
    if (!ownedAndValid(device, indices))
        return fail(toplevel, 3601);
    if (state.triangleCount >= 0x1000000 || state.firstIndex >= 0x1000000)
        return fail(toplevel, 3602, {std::to_string(state.triangleCount), std::to_string(state.firstIndex)});
    if (!indices->notUploaded().empty())
        return fail(toplevel, 3601);
    const int64_t end = int64_t(state.firstIndex) + 3 * int64_t(state.triangleCount);
    // A negative first index or count would reach before the buffer even
    // when their sum lands inside it.
    if (end < 0 || end > indices->indexCount() || state.firstIndex < 0 || state.triangleCount < 0)
        return fail(toplevel, 3603,
                    {std::to_string(state.triangleCount), std::to_string(state.firstIndex),
                     std::to_string(indices->indexCount())},
                    Context3DErrorClass::kRangeError);
    if (const Context3DTextureBase* target = state.renderTexture.get()) {
        if (target->streamingLevels != 0)
            return fail(toplevel, 3712);
        for (int i = 0; i < 8; ++i)
            if (state.textures[i].get() == target)
                return fail(toplevel, 3604, {std::to_string(i)});
    }
    for (int i = 0; i < 8; ++i) {
        const Context3DTextureBase* texture = state.textures[i].get();
        if (!texture)
            continue;
        if (!ownedAndValid(device, texture))
            return fail(toplevel, 3605, {std::to_string(i)});
        if (!program->fragmentInfo.declaresSampler(i))
            return fail(toplevel, 3697, {std::to_string(i)});
    }
    for (int i = 0; i < 8; ++i) {
        const kgal::Sampler& s = state.samplerStates[i];
        Context3DTextureBase* texture = state.textures[i].get();
        switch (bindSampler(device, s, texture, toplevel)) {
            case Binding::kPass:
                break;
            case Binding::kRaised:
                return 0;
            case Binding::kSilent:
                return fail(toplevel, 3606, {std::to_string(i)});
        }
        if (!texture)
            continue;
        if (texture->streamingLevels != 0 && s.mipmap() == 0 && texture->availableBaseLevel != 0)
            return fail(toplevel, 3713);
        const bool baseOnly = s.mipmap() == 0 && s.lodBias() == 0 && s.dimension() != 1;
        if (!texture->isComplete(baseOnly))
            return fail(toplevel, 3700);
        texture->firstSampler = -1;
    }
    for (int i = 0; i < 8; ++i) {
        Context3DTextureBase* texture = state.textures[i].get();
        if (!texture)
            continue;
        if (texture->firstSampler < 0) {
            texture->firstSampler = i;
            continue;
        }
        const kgal::Sampler& earlier = state.samplerStates[texture->firstSampler];
        const kgal::Sampler& later = state.samplerStates[i];
        if (earlier.high != later.high || (earlier.low >> 24) != (later.low >> 24))
            return fail(toplevel, 3695, {std::to_string(i), std::to_string(texture->firstSampler)});
    }
    const KgalProgramInfo& vertex = program->vertexInfo;
    for (int i = 0; i < 8; ++i) {
        const Context3DVertexStream& stream = state.streams[i];
        const bool read = vertex.attributeMasks[i] != 0;
        if (!stream.buffer) {
            if (read)
                return fail(toplevel, 3611, {std::to_string(i)});
            continue;
        }
        const Context3DVertexBuffer* buffer = stream.buffer.get();
        if (!read)
            return fail(toplevel, 3607, {std::to_string(i)});
        if (!ownedAndValid(device, buffer))
            return fail(toplevel, 3608, {std::to_string(i)});
        if (buffer->vertexCount() <= int32_t(indices->largestIndex()))
            return fail(toplevel, 3609, {std::to_string(i)}, Context3DErrorClass::kRangeError);
        if (!buffer->notUploaded().empty())
            return fail(toplevel, 3608, {std::to_string(i)});
        if (stream.byteOffset < 0 || int64_t(stream.byteOffset) + vertexFormatSize(stream.format) >
                                         4 * int64_t(buffer->wordsPerVertex()))
            return fail(toplevel, 3610, {std::to_string(i)}, Context3DErrorClass::kRangeError);
    }
    const int32_t* sc = state.scissor;
    if (sc[2] >= 1 && sc[3] >= 1) {
        const int64_t x = sc[0], y = sc[1];
        if (x + sc[2] < 1 || x >= state.currentTarget.width || y + sc[3] < 1 ||
            y >= state.currentTarget.height)
            return fail(toplevel, 3706);
    }
    return 1;
}
