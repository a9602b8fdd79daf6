// VideoSurfaceProvider: what a stream's decoders get from the display the
// stream is shown on: surfaces and textures made through the view (its
// display context, else its platform client), the hardware-decoder query,
// the GPU render interface of a StageVideo output, and a pool of reusable
// frame records. One per engine, made at its first decoder setup; the view
// changes when the stream moves to a display object in another view.
//
// Threads: decoder threads call it. Pool work holds the pool lock, view work
// the view's lock; neither is taken inside the other.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ios/system/PlatformCriticalSection.h"

// A surface or texture the display made; it goes back through release.
class VideoDisplayResource {
public:
    virtual void release() = 0;
    // A texture whose GPU side could not be made reports false.
    virtual bool usable() const { return true; }

protected:
    ~VideoDisplayResource() = default;
};

// The GPU render interface a StageVideo output draws through.
class VideoRenderInterface {
public:
    virtual int32_t textureOperation(int32_t a, int32_t b) = 0;
    virtual void notify(uintptr_t value) = 0;
    virtual void release() = 0;

protected:
    ~VideoRenderInterface() = default;
};

// The display view as the provider sees it: its lock, its display context
// (kind 0: none) and its platform client.
class VideoSurfaceView {
public:
    static constexpr int32_t kNoDisplayContext = 0;
    // The kind of display context that makes surfaces of every sort.
    static constexpr int32_t kSurfaceContext = 2;
    virtual PlatformCriticalSection& viewLock() = 0;
    virtual int32_t displayContextKind() = 0;
    virtual VideoDisplayResource* createSurface(int32_t width, int32_t height, int32_t format, uint32_t flags) = 0;
    // A texture of the display context (none without one) or of the client.
    virtual VideoDisplayResource* createContextTexture(int32_t kind) = 0;
    virtual VideoDisplayResource* createClientTexture(int32_t kind) = 0;
    virtual bool allowsHardwareVideo() = 0;
    virtual int32_t contextHardwareDecoder(int32_t codec, bool stageVideo) = 0;
    virtual int32_t clientHardwareDecoder(int32_t codec) = 0;
    // The display context's render interface, null without one.
    virtual VideoRenderInterface* renderInterface() = 0;

protected:
    ~VideoSurfaceView() = default;
};

// A decoder's reusable frame memory.
struct VideoFrameBuffer {
    std::vector<uint8_t> bytes;
};

class VideoSurfaceProvider {
public:
    // Surfaces other than a full display context's are made only without it.
    static constexpr uint32_t kContextOnlySurface = 0x1000;
    static constexpr int32_t kStageVideoTexture = 7;
    static constexpr int32_t kHardwareCodec = 7;
    static constexpr int32_t kHardwareSecondWord = 2048;

    struct FrameRecord {
        std::unique_ptr<VideoFrameBuffer> buffer;
        VideoDisplayResource* surface = nullptr;
        VideoDisplayResource* texture = nullptr;
    };

    VideoSurfaceProvider() = default;
    virtual ~VideoSurfaceProvider();
    VideoSurfaceProvider(const VideoSurfaceProvider&) = delete;
    VideoSurfaceProvider& operator=(const VideoSurfaceProvider&) = delete;

    // ---- What the decoders ask ----
    // Null without a view, or for kContextOnlySurface without a display
    // context of kind kSurfaceContext.
    VideoDisplayResource* createSurface(int32_t width, int32_t height, int32_t format, uint32_t flags);
    // A pooled buffer, else a new one.
    std::unique_ptr<VideoFrameBuffer> takeFrameBuffer();
    void returnFrameBuffer(std::unique_ptr<VideoFrameBuffer> buffer);
    // StageVideo output only (0 otherwise).
    int32_t renderInterfaceCall(int32_t a, int32_t b);
    VideoDisplayResource* createTexture(int32_t kind);
    // Non-zero when the view decodes the codec in hardware.
    int32_t hardwareSupport(int32_t codec, int32_t secondWord);
    void releaseObject(VideoDisplayResource* object);
    void renderInterfaceNotify(uintptr_t value);
    // The record's buffer goes back to the pool, its surface and texture
    // are released; the record is emptied.
    void releaseFrameRecord(FrameRecord& record);
    VideoRenderInterface* getRenderInterface();

    // ---- What the engine does ----
    // Every pooled record is cleared; the render interface hears of it.
    void drainFramePool();
    // The pool goes and the render interface is let go.
    void releaseSurfaces();
    VideoSurfaceView* view() const { return m_view.load(); }
    void setView(VideoSurfaceView* view) { m_view.store(view); }
    bool stageVideoOutput() const { return m_stageVideoOutput; }
    void setStageVideoOutput(bool on) { m_stageVideoOutput = on; }
    // Something was handed out since the last releaseSurfaces.
    bool allocated() const { return m_allocated; }
    size_t pooledCount();

private:
    static void clearFrameRecord(FrameRecord& record);

    std::atomic<bool> m_stageVideoOutput{false};
    std::atomic<bool> m_allocated{false};
    PlatformCriticalSection m_poolLock;
    std::vector<FrameRecord> m_framePool;
    std::atomic<VideoSurfaceView*> m_view{nullptr};
    VideoRenderInterface* m_renderInterface = nullptr;
};
