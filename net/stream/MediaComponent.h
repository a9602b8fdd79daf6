// MediaComponent: what decodes a stream's samples. The engine hands it
// samples, asks it for the frame due at a time and for PCM audio, and
// hears its events through a DecoderEventSink. The base is concrete: an
// instance of it is the inert component the engine installs when no
// decoder can be built, which takes nothing and yields nothing, so the
// engine runs but nothing decodes. Counted: the count starts at 1.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class MediaSample;
class VideoSurfaceProvider;

// The codecs a component takes: FLV video codec ids and audio codec words.
struct CodecLists {
    static constexpr int kCapacity = 16;
    int32_t video[kCapacity] = {};
    int32_t videoCount = 0;
    int32_t audio[kCapacity] = {};
    int32_t audioCount = 0;
    // Bit 2 asks for playback mode 4.
    int32_t flags = 0;
};

// The engine's audio output format; `open` fills the decoder's part.
struct OutputFormat {
    uint32_t sampleRate = 0;
    uint8_t channels = 0;
    uint8_t bytesPerSample = 0;
    // 1 software, 2 and 3 hardware.
    int32_t decoderKind = 0;
    // The display waits for the first decoded frame.
    static constexpr int32_t kWaitsForFirstFrame = 0x2;
    int32_t flags = 0;
};

// One decoded frame, the component's until releaseFrame; bitmapSource is
// its DecodedVideoFrame.
struct FrameInfo {
    uint32_t time = 0;
    const void* bitmapSource = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    bool holdsFrame() const { return bitmapSource != nullptr; }
};

struct DecoderStatistics {
    uint32_t queuedAudio = 0;
    uint32_t queuedVideo = 0;
    uint64_t droppedFrames = 0;
    float frameRate = 0;
};

struct AudioReadRequest {
    uint8_t* destination = nullptr;
    uint32_t capacity = 0;
    uint32_t produced = 0;
    int32_t mediaTimeMs = 0;
};

class MediaComponent {
public:
    static MediaComponent* makeInert() { return new MediaComponent(); }

    void addRef() { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

    virtual int getCapabilities(CodecLists&) { return 1; }
    // The stream's video codec id and audio codec word.
    virtual int open(int32_t /*videoCodec*/, int32_t /*audioCodec*/, OutputFormat&) { return 0; }
    // 1 taken (the component holds a count), 0 full: retry later.
    virtual int pushSample(MediaSample*, int) { return 0; }
    virtual void getStatistics(DecoderStatistics&) {}
    virtual void endOfStream() {}
    virtual void setBufferTime(int32_t) {}
    virtual int reconfigure(int32_t, int32_t, OutputFormat&) { return 0; }
    virtual int setVideoOptions(int32_t) { return 0; }
    virtual void seek(int32_t) {}
    virtual int setActive(int) { return 0; }
    virtual int resume() { return 1; }
    // 1 when a frame due at `timeMs` is handed out.
    virtual int getFrame(int32_t, FrameInfo&, bool) { return 0; }
    virtual void releaseFrame(FrameInfo&) {}
    virtual int readAudio(AudioReadRequest&) { return 0; }
    virtual int32_t getMediaTime() { return 0; }
    virtual void pause() {}
    virtual void setVolume(int32_t) {}
    virtual void detachOutput() {}
    virtual void getVideoSize(int32_t*, int32_t*) {}
    virtual int getCodecName(std::string&) { return 0; }
    // Where decoders that draw into the display get their surfaces; given
    // before open (a component that makes its own frames ignores it).
    virtual void setSurfaceProvider(VideoSurfaceProvider*) {}

protected:
    MediaComponent() = default;
    virtual ~MediaComponent() = default;

private:
    std::atomic<int32_t> m_refCount{1};
};

// What a component reports, stored for the engine step and the decode
// thread to poll. The component's threads write; the engine's threads
// read: every field is atomic.
class DecoderEventSink {
public:
    virtual ~DecoderEventSink() = default;
    virtual void reportDecoderKind(int32_t kind) { decoderKind.store(kind); }
    virtual void reportDrained() { drained.store(true); }
    virtual void reportVideoSize(int32_t width, int32_t height) {
        reportedWidth.store(width);
        reportedHeight.store(height);
    }
    virtual void reportError(int32_t code) {
        errorCode.store(code);
        failed.store(true);
    }
    virtual void reportFrameReady() { frameReady.store(true); }
    virtual void requestRefresh() { refreshRequested.store(true); }
    virtual void requestReplay() { replayRequested.store(true); }
    virtual void setClockStartAllowed(bool allowed) { clockStartAllowed.store(allowed); }
    // A notice for the player's other streams: the engine step passes it
    // on, since the player is walked on the main thread only.
    virtual void notifyPlayer() { playerNoticeRequested.store(true); }

    std::atomic<int32_t> decoderKind{0};
    std::atomic<bool> drained{false};
    std::atomic<int32_t> reportedWidth{0};
    std::atomic<int32_t> reportedHeight{0};
    std::atomic<bool> failed{false};
    std::atomic<int32_t> errorCode{0};
    std::atomic<bool> frameReady{false};
    std::atomic<bool> refreshRequested{false};
    std::atomic<bool> replayRequested{false};
    std::atomic<bool> clockStartAllowed{true};
    std::atomic<bool> playerNoticeRequested{false};
};
