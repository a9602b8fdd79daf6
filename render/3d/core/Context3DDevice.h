// Context3DDevice: the device-independent heart of a Context3D: the render
// state its script methods set, the pending command and its submission,
// present, the per-frame draw count, the per-kind resource budgets and the
// lists of the resources it created. The OpenGL ES device and the empty
// device (which takes a disposed context's place) supply drawing, resource
// creation and capabilities. Operations answer 1 or 0 and, given a
// toplevel, raise the script error themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/3d/core/Context3DRenderState.h"

class Canvas;
class Context3DToplevel;
class Stage3DSurface;
class Telemetry;

enum Context3DProfile : int32_t {
    kBaselineConstrained = 0,
    kBaseline = 1,
    kBaselineExtended = 2,
};

class Context3DDevice {
public:
    explicit Context3DDevice(int32_t profile);
    // Shuts down: the subclasses' destructors run first and must call
    // shutdown themselves while their GL objects still exist.
    virtual ~Context3DDevice();
    Context3DDevice(const Context3DDevice&) = delete;
    Context3DDevice& operator=(const Context3DDevice&) = delete;

    virtual int detectCapabilities() = 0;
    virtual void endOfFrame() = 0;
    // Executes the command of the executing state; 1 on success.
    virtual int draw() = 0;
    virtual Context3DTexture* createTexture(int32_t width, int32_t height, uint32_t format, bool optimize,
                                            uint32_t streamingLevels) = 0;
    virtual Context3DCubeTexture* createCubeTexture(int32_t edge, uint32_t format, bool optimize,
                                                    uint32_t streamingLevels) = 0;
    virtual Context3DRectangleTexture* createRectangleTexture(int32_t width, int32_t height, uint32_t format,
                                                              bool optimize) = 0;
    virtual Context3DProgram* createProgram() = 0;
    virtual Context3DIndexBuffer* createIndexBuffer(int32_t indexCount, const void* keptData) = 0;
    virtual Context3DVertexBuffer* createVertexBuffer(int32_t vertexCount, int32_t wordsPerVertex,
                                                      const void* keptData) = 0;
    virtual int drawToBitmap(Canvas* canvas) = 0;
    virtual void driverInfo(std::string& out) const = 0;
    virtual int32_t maxBackBufferDimension() const = 0;
    virtual int32_t maxTextureDimension() const { return m_profile == kBaselineExtended ? 4096 : 2048; }
    virtual uint32_t capabilityFlags() const = 0;
    // The plane the device draws through; none for the empty device.
    virtual Stage3DSurface* surface() const { return nullptr; }

    // Render state.
    int configureBackBuffer(int32_t width, int32_t height, int32_t antialias, bool depthStencil, float scale);
    int setRenderTarget(Context3DTextureBase* texture, bool depthStencil, int32_t surfaceSelector,
                        int32_t antialias, int32_t colorOutputIndex);
    void setProgram(Context3DProgram* program);
    void refreshProgram(Context3DProgram* program);
    int setProgramConstantsFromNumbers(int32_t programType, const double* numbers, int64_t firstRegister,
                                       int64_t registerCount, Context3DToplevel* toplevel);
    int setProgramConstantsFromFloats(int32_t programType, const float* data, int64_t firstRegister,
                                      int64_t registerCount, Context3DToplevel* toplevel);
    int setVertexBufferAt(int32_t index, Context3DVertexBuffer* buffer, int32_t offset, int32_t format,
                          Context3DToplevel* toplevel);
    int setTextureAt(int32_t sampler, Context3DTextureBase* texture, Context3DToplevel* toplevel);
    int setSamplerStateAt(int32_t sampler, uint32_t wrap, uint32_t filter, uint32_t mipFilter,
                          Context3DToplevel* toplevel);
    void setBlendFactors(int32_t source, int32_t destination);
    void setColorMask(bool red, bool green, bool blue, bool alpha);
    void setDepthTest(bool depthMask, int32_t compareMode);
    void setCulling(int32_t face);
    void setScissorRectangle(int32_t x, int32_t y, int32_t width, int32_t height);
    void setStencilReferenceValue(int32_t reference, uint8_t readMask, uint8_t writeMask);
    int setStencilActions(int32_t face, int32_t compareMode, int32_t depthFail, int32_t depthPassStencilFail,
                          int32_t bothPass);

    // Commands.
    int clear(float red, float green, float blue, float alpha, uint8_t stencil, float depth, uint8_t mask,
              bool synchronous);
    int drawTriangles(Context3DIndexBuffer* indexBuffer, int32_t triangleCount, int32_t firstIndex,
                      bool synchronous);
    int submit(bool synchronous);
    int present(bool errorChecking, Context3DToplevel* toplevel, bool* newFrame);
    // 0 when this frame's draw calls are used up (the caller raises 3690).
    int countDrawCall();
    static bool isNoOp(const Context3DRenderState& state);

    // Accounting.
    int reserveResource(int32_t kind, uint64_t bytes);
    void releaseResource(int32_t kind, uint64_t bytes);
    void addCompressedStatistics(int slot, uint32_t bytes);
    void removeCompressedStatistics(int slot, uint32_t bytes);
    uint32_t nextResourceId();
    static uint64_t textureMemorySize(uint32_t width, uint32_t height, uint32_t format, bool noMipmaps);
    void reportResourceMetrics(Context3DToplevel* toplevel);

    // Resource lists.
    void addLiveResource(Context3DResource* resource);
    void removeLiveResource(Context3DResource* resource);
    void orphanAllResources();
    void deferRelease(Context3DResource* resource);
    void sweepDeferred(bool force);

    // Switches 1..5 from bits 5..9 of the content's compatibility flags;
    // null leaves all on.
    void applyCompatibilityFlags(const uint16_t* compatibilityFlags);
    void shutdown();

    Context3DRenderState& state() { return m_state; }
    const Context3DRenderState& state() const { return m_state; }
    // The state a running command executes; null outside submit.
    const Context3DRenderState* executingState() const { return m_executing; }
    int32_t backBufferWidth() const { return m_state.backBuffer.width; }
    int32_t backBufferHeight() const { return m_state.backBuffer.height; }
    bool profileAllowsExtended() const { return m_profile != kBaselineConstrained; }
    int32_t profile() const { return m_profile; }
    void resetDrawCount() { m_drawCalls = 0; }

    uint32_t backBufferCleared() const { return m_backBufferCleared; }
    uint32_t renderTargetCleared() const { return m_renderTargetCleared; }
    uint32_t memoryInUse(int32_t kind) const { return m_memoryInUse[kind]; }
    uint32_t countInUse(int32_t kind) const { return m_countInUse[kind]; }
    uint32_t presentCount() const { return m_presentCount; }
    size_t liveResourceCount() const { return m_live.size(); }
    size_t deferredCount() const { return m_deferred.size(); }

    bool checksTextureReadModes() const { return m_switches[0]; }
    bool checksMipLevelStrictly() const { return m_switches[1]; }
    bool resetsClearedOnReconfigure() const { return m_switches[2]; }
    bool reportsReadModeMismatch() const { return m_switches[3]; }
    bool keepsStencilReferenceLowBits() const { return m_switches[4]; }

    void setTelemetry(Telemetry* telemetry) { m_telemetry = telemetry; }
    void* platformTextureContext = nullptr;

protected:
    // The device-independent part of executing a command: silent
    // validation (0 on failure); `execute` is false for a no-op.
    int beginCommand(bool& execute) const;
    // After a clear ran: its mask joins the target's cleared mask.
    void commandExecuted();
    // The back buffer's size as the device's plane sets it, outside the
    // script's limits.
    void setBackBufferSize(int32_t width, int32_t height);

private:
    static int constantRangeCheck(int32_t programType, int64_t first, int64_t count,
                                  Context3DToplevel* toplevel);
    float* constantRegisters(int32_t programType);

    static constexpr int kKinds = 8;
    uint32_t m_memoryLimit[kKinds];
    uint32_t m_countLimit[kKinds];
    uint32_t m_memoryInUse[kKinds] = {};
    uint32_t m_countInUse[kKinds] = {};
    uint32_t m_drawCallLimit = 32768;
    uint32_t m_drawCalls = 0;
    uint32_t m_compressedMemory[3] = {};
    uint32_t m_compressedCount[3] = {};
    std::vector<Context3DResource*> m_live;
    uint32_t m_presentCount = 0;
    uint32_t m_nextResourceId = 1;
    uint32_t m_backBufferCleared = 0;
    uint32_t m_renderTargetCleared = 0;
    bool m_newFrame = false;
    int32_t m_profile;
    std::vector<Context3DResource*> m_deferred;
    Context3DRenderState* m_current;
    Context3DRenderState* m_executing = nullptr;
    Context3DRenderState m_state;
    bool m_switches[5] = {true, true, true, true, true};
    Telemetry* m_telemetry = nullptr;
    bool m_shutDown = false;
};
