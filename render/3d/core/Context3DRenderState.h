// Context3DRenderState: everything the Context3D script methods set: the
// pending draw or clear command, the targets, samplers, streams, program,
// blend, depth, stencil, culling, scissor and the constants. Resource
// references hold a count on their resources.
#pragma once

#include <cstdint>

#include "render/3d/core/Context3DBuffers.h"
#include "render/3d/core/Context3DProgram.h"
#include "render/3d/core/Context3DResource.h"
#include "render/3d/core/Context3DTextures.h"
#include "render/3d/kgal/KgalFormat.h"

enum Context3DCommand : int32_t { kContext3DDraw = 0, kContext3DClear = 1 };

// Clear-mask and cleared-mask bits.
constexpr uint32_t kClearColor = 1;
constexpr uint32_t kClearDepth = 2;
constexpr uint32_t kClearStencil = 4;

struct Context3DTargetRecord {
    int32_t width = 0;
    int32_t height = 0;
    bool depthStencil = false;
    uint8_t antialias = 0;
    // The back buffer's scale as float bits; 1 for a texture target.
    uint32_t scaleWord = 0;
};

struct Context3DBackBuffer {
    int32_t width = 0;
    int32_t height = 0;
    bool depthStencil = false;
    uint8_t antialias = 0;
    float scale = 0;
};

struct Context3DStencilGroup {
    int32_t compare = 0;
    int32_t depthFail = 0;
    int32_t depthPassStencilFail = 0;
    int32_t bothPass = 0;

    bool operator==(const Context3DStencilGroup&) const = default;
    bool allZero() const {
        return compare == 0 && depthFail == 0 && depthPassStencilFail == 0 && bothPass == 0;
    }
};

struct Context3DVertexStream {
    int32_t byteOffset = 0;
    Context3DRef<Context3DVertexBuffer> buffer;
    int32_t format = 0;
};

struct Context3DRenderState {
    int32_t command = kContext3DDraw;
    Context3DRef<Context3DIndexBuffer> indexBuffer;
    int32_t firstIndex = 0;
    int32_t triangleCount = 0;

    float clearColor[4] = {};
    float clearDepth = 0;
    uint8_t clearStencil = 0;
    uint8_t clearMask = 0;

    Context3DTargetRecord currentTarget;

    Context3DRef<Context3DTextureBase> renderTexture;
    int32_t surfaceSelector = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    bool targetDepthStencil = false;

    Context3DBackBuffer backBuffer;

    int32_t scissor[4] = {};

    Context3DRef<Context3DTextureBase> textures[8];
    kgal::Sampler samplerStates[8];
    Context3DVertexStream streams[8];
    Context3DRef<Context3DProgram> program;

    int32_t blendSource = 1;
    int32_t blendDestination = 0;
    // Bits 0..3 red, green, blue and alpha writes, bit 4 depth writes.
    uint32_t maskWord = 31;
    int32_t depthCompare = 2;
    int32_t cullFace = 0;
    int32_t stencilReference = 0;
    uint8_t stencilWriteMask = 255;
    uint8_t stencilReadMask = 255;
    Context3DStencilGroup backStencil;
    Context3DStencilGroup frontStencil;

    float fragmentConstants[28 * 4] = {};
    float vertexConstants[128 * 4] = {};

    // Drops every resource reference.
    void releaseReferences();
};
