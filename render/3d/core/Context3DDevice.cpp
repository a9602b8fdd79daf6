#include "render/3d/core/Context3DDevice.h"

#include <algorithm>
#include <bit>

#include "diagnostics/Telemetry.h"
#include "render/3d/core/Context3DToplevel.h"
#include "render/3d/core/DrawValidation.h"
#include "render/3d/core/TextureFormatTable.h"

namespace {

constexpr uint32_t kMiB = 1024 * 1024;

int rangeError(Context3DToplevel* toplevel) {
    if (toplevel)
        toplevel->raise(Context3DErrorClass::kRangeError, 2006, {});
    return 0;
}

}  // namespace

Context3DDevice::Context3DDevice(int32_t profile) : m_profile(profile), m_current(&m_state) {
    const uint32_t memory[kKinds] = {0,         512 * kMiB, 256 * kMiB, 0,
                                     16 * kMiB, 128 * kMiB, 256 * kMiB, 512 * kMiB};
    for (int kind = 0; kind < kKinds; ++kind) {
        m_memoryLimit[kind] = memory[kind];
        m_countLimit[kind] = memory[kind] != 0 ? 4096 : 0;
    }
}

Context3DDevice::~Context3DDevice() {
    shutdown();
}

void Context3DDevice::shutdown() {
    if (m_shutDown)
        return;
    m_shutDown = true;
    m_state.releaseReferences();
    sweepDeferred(true);
    orphanAllResources();
}

int Context3DDevice::configureBackBuffer(int32_t width, int32_t height, int32_t antialias, bool depthStencil,
                                         float scale) {
    Context3DBackBuffer& back = m_state.backBuffer;
    if (back.width == width && back.height == height && back.antialias == antialias &&
        back.depthStencil == depthStencil)
        return 1;
    back = Context3DBackBuffer{};
    const int32_t max = std::min(maxBackBufferDimension(), 16384);
    if (width < 32 || height < 32 || width > max || height > max || antialias < 0 || antialias > 8)
        return 0;
    if (resetsClearedOnReconfigure())
        m_backBufferCleared = 0;
    back = {width, height, depthStencil, uint8_t(antialias), scale};
    if (!m_state.renderTexture)
        m_state.currentTarget = {width, height, depthStencil, uint8_t(antialias),
                                 std::bit_cast<uint32_t>(scale)};
    return 1;
}

void Context3DDevice::setBackBufferSize(int32_t width, int32_t height) {
    m_state.backBuffer.width = std::max(width, 0);
    m_state.backBuffer.height = std::max(height, 0);
    if (!m_state.renderTexture) {
        m_state.currentTarget.width = m_state.backBuffer.width;
        m_state.currentTarget.height = m_state.backBuffer.height;
    }
}

int Context3DDevice::setRenderTarget(Context3DTextureBase* texture, bool depthStencil,
                                     int32_t surfaceSelector, int32_t, int32_t colorOutputIndex) {
    if (colorOutputIndex != 0)
        return 0;
    if (texture && (!texture->canRenderTo() || texture->owner() != this || !texture->isValid()))
        return 0;
    Context3DRenderState& s = m_state;
    if (s.renderTexture.get() == texture && s.targetDepthStencil == depthStencil &&
        s.surfaceSelector == surfaceSelector)
        return 1;
    if (s.renderTexture) {
        if (m_renderTargetCleared != 0)
            s.renderTexture->markAllLevelsPresent(s.surfaceSelector);
        m_renderTargetCleared = 0;
        s.renderTexture.reset(nullptr);
        const Context3DBackBuffer& b = s.backBuffer;
        s.currentTarget = {b.width, b.height, b.depthStencil, b.antialias, std::bit_cast<uint32_t>(b.scale)};
    }
    if (!texture)
        return 1;
    int32_t width = 0, height = 0;
    switch (texture->kind()) {
        case kContext3DTexture:
            width = static_cast<Context3DTexture*>(texture)->width();
            height = static_cast<Context3DTexture*>(texture)->height();
            break;
        case kContext3DRectangleTexture:
            width = static_cast<Context3DRectangleTexture*>(texture)->width();
            height = static_cast<Context3DRectangleTexture*>(texture)->height();
            break;
        case kContext3DCubeTexture:
            width = height = static_cast<Context3DCubeTexture*>(texture)->edge();
            break;
        default:
            return 0;
    }
    if (width == 0 && height == 0)
        return 0;
    s.renderTexture.reset(texture);
    s.surfaceSelector = surfaceSelector;
    s.targetDepthStencil = depthStencil;
    s.targetWidth = width;
    s.targetHeight = height;
    s.currentTarget = {width, height, depthStencil, 0, 1};
    return 1;
}

void Context3DDevice::setProgram(Context3DProgram* program) {
    m_state.program.reset(program);
    if (program)
        refreshProgram(program);
}

void Context3DDevice::refreshProgram(Context3DProgram* program) {
    if (program == nullptr || m_state.program.get() != program)
        return;
    for (int i = 0; i < 8; ++i) {
        const kgal::Sampler& declared = program->fragmentInfo.samplers[i];
        kgal::Sampler& state = m_state.samplerStates[i];
        if (declared.type() != kgal::kSampler) {
            state.high &= ~0xFFu;
            continue;
        }
        state.low = declared.low;
        // Special flag 4 leaves wrap, mipmap and filter to setSamplerStateAt.
        if (declared.specialFlags() & kgal::kSpecialSamplerState)
            state.high = (declared.high & 0xFFFFF) | (state.high & ~0xFFFFFu);
        else
            state.high = declared.high;
    }
}

int Context3DDevice::constantRangeCheck(int32_t programType, int64_t first, int64_t count,
                                        Context3DToplevel* toplevel) {
    const int64_t limit = programType == 0 ? 128 : 28;
    if (first < 0 || count < 0 || first + count > limit)
        return rangeError(toplevel);
    return 1;
}

float* Context3DDevice::constantRegisters(int32_t programType) {
    return programType == 0 ? m_state.vertexConstants : m_state.fragmentConstants;
}

int Context3DDevice::setProgramConstantsFromNumbers(int32_t programType, const double* numbers, int64_t first,
                                                    int64_t count, Context3DToplevel* toplevel) {
    if (numbers == nullptr || (programType != 0 && programType != 1))
        return 0;
    if (!constantRangeCheck(programType, first, count, toplevel))
        return 0;
    float* out = constantRegisters(programType) + first * 4;
    for (int64_t i = 0; i < count * 4; ++i)
        out[i] = float(numbers[i]);
    return 1;
}

int Context3DDevice::setProgramConstantsFromFloats(int32_t programType, const float* data, int64_t first,
                                                   int64_t count, Context3DToplevel* toplevel) {
    if (data == nullptr || (programType != 0 && programType != 1))
        return 0;
    if (!constantRangeCheck(programType, first, count, toplevel))
        return 0;
    std::copy(data, data + count * 4, constantRegisters(programType) + first * 4);
    return 1;
}

int Context3DDevice::setVertexBufferAt(int32_t index, Context3DVertexBuffer* buffer, int32_t offset,
                                       int32_t format, Context3DToplevel* toplevel) {
    if (index < 0 || index > 7)
        return rangeError(toplevel);
    Context3DVertexStream& stream = m_state.streams[index];
    stream.byteOffset = int32_t(uint32_t(offset) * 4);
    stream.buffer.reset(buffer);
    stream.format = buffer ? format : 0;
    return 1;
}

int Context3DDevice::setTextureAt(int32_t sampler, Context3DTextureBase* texture,
                                  Context3DToplevel* toplevel) {
    if (sampler < 0 || sampler >= 8)
        return rangeError(toplevel);
    m_state.textures[sampler].reset(texture);
    return 1;
}

int Context3DDevice::setSamplerStateAt(int32_t sampler, uint32_t wrap, uint32_t filter, uint32_t mipFilter,
                                       Context3DToplevel* toplevel) {
    if (sampler < 0 || sampler > 7)
        return rangeError(toplevel);
    uint32_t& high = m_state.samplerStates[sampler].high;
    high = (high & 0x000FFFFF) | (wrap & 0xF) << 20 | (mipFilter & 0xF) << 24 | (filter & 0xF) << 28;
    return 1;
}

void Context3DDevice::setBlendFactors(int32_t source, int32_t destination) {
    m_state.blendSource = source;
    m_state.blendDestination = destination;
}

void Context3DDevice::setColorMask(bool red, bool green, bool blue, bool alpha) {
    m_state.maskWord = (m_state.maskWord & 16) | uint32_t(red) | uint32_t(green) << 1 | uint32_t(blue) << 2 |
                       uint32_t(alpha) << 3;
}

void Context3DDevice::setDepthTest(bool depthMask, int32_t compareMode) {
    m_state.maskWord = (m_state.maskWord & 15) | uint32_t(depthMask) << 4;
    m_state.depthCompare = compareMode;
}

void Context3DDevice::setCulling(int32_t face) {
    m_state.cullFace = face;
}

void Context3DDevice::setScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_state.scissor[0] = x;
    m_state.scissor[1] = y;
    m_state.scissor[2] = width;
    m_state.scissor[3] = height;
}

void Context3DDevice::setStencilReferenceValue(int32_t reference, uint8_t readMask, uint8_t writeMask) {
    m_state.stencilWriteMask = writeMask;
    m_state.stencilReadMask = readMask;
    m_state.stencilReference = keepsStencilReferenceLowBits() ? (reference & 0xFF) : (reference & readMask);
}

int Context3DDevice::setStencilActions(int32_t face, int32_t compareMode, int32_t depthFail,
                                       int32_t depthPassStencilFail, int32_t bothPass) {
    if (face == 0)
        return 0;
    const Context3DStencilGroup group{compareMode, depthFail, depthPassStencilFail, bothPass};
    if (face == 2 || face == 3)
        m_state.backStencil = group;
    if (face == 1 || face == 3)
        m_state.frontStencil = group;
    return 1;
}

int Context3DDevice::clear(float red, float green, float blue, float alpha, uint8_t stencil, float depth,
                           uint8_t mask, bool synchronous) {
    Context3DRenderState& s = m_state;
    s.command = kContext3DClear;
    const float colour[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i)
        s.clearColor[i] = std::clamp(colour[i], 0.0f, 1.0f);
    s.clearDepth = depth;
    s.clearStencil = stencil;
    s.clearMask = mask;
    s.indexBuffer.reset(nullptr);
    return submit(synchronous);
}

int Context3DDevice::drawTriangles(Context3DIndexBuffer* indexBuffer, int32_t triangleCount,
                                   int32_t firstIndex, bool synchronous) {
    Context3DRenderState& s = m_state;
    s.command = kContext3DDraw;
    if (indexBuffer == nullptr) {
        s.indexBuffer.reset(nullptr);
        return 0;
    }
    s.indexBuffer.reset(indexBuffer);
    if (triangleCount == -1)
        triangleCount = indexBuffer->indexCount() / 3;
    s.firstIndex = firstIndex;
    s.triangleCount = triangleCount;
    return submit(synchronous);
}

int Context3DDevice::submit(bool) {
    m_executing = m_current;
    m_current = nullptr;
    int result;
    try {
        result = draw();
    } catch (...) {
        m_current = m_executing;
        m_executing = nullptr;
        throw;
    }
    m_current = m_executing;
    m_executing = nullptr;
    return result;
}

int Context3DDevice::beginCommand(bool& execute) const {
    execute = false;
    const Context3DRenderState& s = *m_executing;
    if (!validateDraw(*this, s, nullptr))
        return 0;
    execute = !isNoOp(s);
    return 1;
}

void Context3DDevice::commandExecuted() {
    const Context3DRenderState& s = *m_executing;
    if (s.command != kContext3DClear)
        return;
    if (s.renderTexture)
        m_renderTargetCleared |= s.clearMask;
    else
        m_backBufferCleared |= s.clearMask;
}

bool Context3DDevice::isNoOp(const Context3DRenderState& s) {
    if (s.command == kContext3DClear)
        return s.clearMask == 0;
    if (s.cullFace == 3 || s.triangleCount == 0)
        return true;
    if (s.maskWord != 0)
        return false;
    bool stencilHasNoEffect;
    if (!s.currentTarget.depthStencil)
        stencilHasNoEffect = true;
    else if (s.backStencil == s.frontStencil)
        stencilHasNoEffect = s.backStencil.allZero();
    else if (s.cullFace == 1)
        stencilHasNoEffect = s.backStencil.allZero();
    else if (s.cullFace == 2)
        stencilHasNoEffect = s.frontStencil.allZero();
    else
        stencilHasNoEffect = false;
    return stencilHasNoEffect;
}

int Context3DDevice::present(bool errorChecking, Context3DToplevel* toplevel, bool* newFrame) {
    if (toplevel == nullptr)
        return 0;
    setRenderTarget(nullptr, false, 0, 0, 0);
    sweepDeferred(false);
    bool result = false;
    if (m_backBufferCleared & kClearColor) {
        result = !m_newFrame;
        m_newFrame = true;
    } else {
        m_newFrame = false;
        if (errorChecking) {
            toplevel->raise(Context3DErrorClass::kError, 3692, {});
            return 0;
        }
    }
    if (newFrame)
        *newFrame = result;
    if (m_telemetry && m_telemetry->isActive())
        m_telemetry->sendMetric(".rend.tumblemound.present", m_presentCount);
    ++m_presentCount;
    endOfFrame();
    m_drawCalls = 0;
    m_backBufferCleared = 0;
    m_renderTargetCleared = 0;
    return 1;
}

int Context3DDevice::countDrawCall() {
    if (m_drawCalls >= m_drawCallLimit)
        return 0;
    ++m_drawCalls;
    return 1;
}

int Context3DDevice::reserveResource(int32_t kind, uint64_t bytes) {
    if (kind < 0 || kind >= kKinds)
        return 0;
    if (m_countInUse[kind] >= m_countLimit[kind] ||
        uint64_t(m_memoryInUse[kind]) + bytes > m_memoryLimit[kind])
        return 0;
    m_memoryInUse[kind] += uint32_t(bytes);
    ++m_countInUse[kind];
    return 1;
}

void Context3DDevice::releaseResource(int32_t kind, uint64_t bytes) {
    if (kind < 0 || kind >= kKinds)
        return;
    m_memoryInUse[kind] -= uint32_t(std::min<uint64_t>(bytes, m_memoryInUse[kind]));
    if (m_countInUse[kind] > 0)
        --m_countInUse[kind];
}

void Context3DDevice::addCompressedStatistics(int slot, uint32_t bytes) {
    if (slot < 0 || slot > 2)
        return;
    m_compressedMemory[slot] += bytes;
    ++m_compressedCount[slot];
}

void Context3DDevice::removeCompressedStatistics(int slot, uint32_t bytes) {
    if (slot < 0 || slot > 2)
        return;
    m_compressedMemory[slot] -= bytes;
    --m_compressedCount[slot];
}

uint32_t Context3DDevice::nextResourceId() {
    m_nextResourceId = m_nextResourceId == 0xFFFFFFFE ? 1 : m_nextResourceId + 1;
    return m_nextResourceId;
}

uint64_t Context3DDevice::textureMemorySize(uint32_t width, uint32_t height, uint32_t format,
                                            bool noMipmaps) {
    if (format > 15)
        return 0;
    const TextureFormatInfo& f = kTextureFormats[format];
    if (f.blockEdge == 0)
        return 0;
    const uint64_t base = ((uint64_t(width) + f.blockEdge - 1) / f.blockEdge) *
                          ((uint64_t(height) + f.blockEdge - 1) / f.blockEdge) * f.bytesPerBlock;
    return noMipmaps ? base : base + (base >> 1);
}

void Context3DDevice::reportResourceMetrics(Context3DToplevel*) {
    if (m_telemetry == nullptr || !m_telemetry->isActive())
        return;
    const struct {
        int slot;
        const char* name;
        uint32_t value;
    } metrics[] = {
        {20, ".3d.resource.drawCalls", m_drawCalls},
        {21, ".3d.resource.count.texture", m_countInUse[kContext3DTexture]},
        {30, ".3d.resource.mem.texture", m_memoryInUse[kContext3DTexture]},
        {24, ".3d.resource.count.cubetexture", m_countInUse[kContext3DCubeTexture]},
        {32, ".3d.resource.mem.cubetexture", m_memoryInUse[kContext3DCubeTexture]},
        {25, ".3d.resource.count.program", m_countInUse[kContext3DProgram]},
        {34, ".3d.resource.mem.program", m_memoryInUse[kContext3DProgram]},
        {26, ".3d.resource.count.indexbuffer", m_countInUse[kContext3DIndexBuffer]},
        {35, ".3d.resource.mem.indexbuffer", m_memoryInUse[kContext3DIndexBuffer]},
        {27, ".3d.resource.count.vertexbuffer", m_countInUse[kContext3DVertexBuffer]},
        {36, ".3d.resource.mem.vertexbuffer", m_memoryInUse[kContext3DVertexBuffer]},
        {22, ".3d.resource.count.texture.compressed", m_compressedCount[0]},
        {31, ".3d.resource.mem.texture.compressed", m_compressedMemory[0]},
        {23, ".3d.resource.count.cubetexture.compressed", m_compressedCount[1]},
        {33, ".3d.resource.mem.cubetexture.compressed", m_compressedMemory[1]},
        {28, ".3d.resource.count.rectangletexture", m_countInUse[kContext3DRectangleTexture]},
        {37, ".3d.resource.mem.rectangletexture", m_memoryInUse[kContext3DRectangleTexture]},
        {29, ".3d.resource.count.rectangletexture.compressed", m_compressedCount[2]},
        {38, ".3d.resource.mem.rectangletexture.compressed", m_compressedMemory[2]},
    };
    for (const auto& m : metrics)
        m_telemetry->sendCachedMetric(m.slot, m.name, m.value, 0);
}

void Context3DDevice::addLiveResource(Context3DResource* resource) {
    m_live.push_back(resource);
}

void Context3DDevice::removeLiveResource(Context3DResource* resource) {
    const auto it = std::find(m_live.begin(), m_live.end(), resource);
    if (it != m_live.end()) {
        *it = m_live.back();
        m_live.pop_back();
    }
}

void Context3DDevice::orphanAllResources() {
    std::vector<Context3DResource*> live;
    live.swap(m_live);
    for (Context3DResource* resource : live)
        resource->detachOwner();
}

void Context3DDevice::deferRelease(Context3DResource* resource) {
    m_deferred.push_back(resource);
}

void Context3DDevice::sweepDeferred(bool force) {
    size_t i = 0;
    while (i < m_deferred.size()) {
        if (m_deferred[i]->sweepOne(force)) {
            m_deferred[i] = m_deferred.back();
            m_deferred.pop_back();
        } else {
            ++i;
        }
    }
}

void Context3DDevice::applyCompatibilityFlags(const uint16_t* compatibilityFlags) {
    for (int i = 0; i < 5; ++i)
        m_switches[i] = compatibilityFlags == nullptr || ((*compatibilityFlags >> (5 + i)) & 1) != 0;
}
