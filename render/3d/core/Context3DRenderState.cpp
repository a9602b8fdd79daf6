#include "render/3d/core/Context3DRenderState.h"

void Context3DRenderState::releaseReferences() {
    indexBuffer.reset(nullptr);
    renderTexture.reset(nullptr);
    for (auto& texture : textures)
        texture.reset(nullptr);
    for (auto& stream : streams)
        stream.buffer.reset(nullptr);
    program.reset(nullptr);
}
