// MediaDecodePipeline: the media component a NetStream's samples are
// decoded by. Audio and video samples wait in a queue each; an audio thread
// feeds the stream audio decoder and writes its PCM into a ring the mixer's
// reads drain; a video thread feeds the video decoder chosen by codec from
// a fixed selection table and moves each decoded picture into a frame pool,
// from which the engine takes the one due. A codec-change sample swaps the
// video decoder; a seek restarts both threads in place.
//
// A frame handed out by getFrame carries its DecodedVideoFrame as the
// FrameInfo's bitmap source until releaseFrame.
//
// Threads: the engine's calls come on its threads while the two decode
// threads run. The control lock serialises open, seeks and codec changes;
// the decoder lock guards the video decoder and every call into it; it is
// always taken after the control lock. The queues, the pool and the ring
// lock themselves. Tests and fuzzing make the pipeline without threads and
// run the passes themselves.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "media/audio/PcmRing.h"
#include "media/audio/StreamAudioDecoder.h"
#include "media/video/DecodedFramePool.h"
#include "media/video/MediaDecoderHost.h"
#include "media/video/MediaPacketQueue.h"
#include "media/video/MediaStreamInfo.h"
#include "media/video/VideoFrameAllocator.h"
#include "net/stream/MediaComponent.h"

class StreamVideoDecoder;

class MediaDecodePipeline final : public MediaComponent, private DecodedFrameOwner {
public:
    static constexpr int32_t kVideoCodecs[] = {4, 5, 2, 2048, 3, 6};
    static constexpr int32_t kAudioFormats[] = {0x20, 0xE0, 0xA0, 0x60, 0x50, 0x40, 0xB0,
                                                0x10, 0x70, 0x80, 0x00, 0x30, 0x800};
    static constexpr int32_t kCapabilityValue = 2;
    // The selection table: index 0 asks the allocator for a hardware AVC
    // decoder, then VP6, VP6 with alpha, Sorenson, screen video 1 and 2.
    static constexpr int kSelectionEntries = 6;
    // The PCM ring's buffers.
    static constexpr int32_t kRingBufferBytes = 4096;
    static constexpr int32_t kRingBufferCount = 10;

    enum class Threads { kOwn, kCallerRuns };

    // With kCallerRuns no thread is started: the caller runs the passes.
    static MediaDecodePipeline* make(Threads threads = Threads::kOwn) { return new MediaDecodePipeline(threads); }

    // The engine's operations.
    int getCapabilities(CodecLists& lists) override;
    // Opens with the stream's codecs and layout, decoding ahead into the
    // pool, frames from the pipeline's own allocator.
    int open(int32_t videoCodec, int32_t audioCodec, OutputFormat& format) override;
    // 0 when the kind's queue already spans the queue limit (offer it
    // again); 1 taken, with a count of the pipeline's own.
    int pushSample(MediaSample* sample, int flag) override;
    void getStatistics(DecoderStatistics& statistics) override;
    void endOfStream() override;
    // The queue limit in milliseconds; 0 is none.
    void setBufferTime(int32_t ms) override;
    // A new video codec in mid-stream; refused for AAC audio.
    int reconfigure(int32_t videoCodec, int32_t audioCodec, OutputFormat& format) override;
    int setVideoOptions(int32_t value) override;
    void seek(int32_t ms) override;
    // Off stops both threads, keeping the video decoder; answers whether
    // the decoder paused (software decoders cannot: 0).
    int setActive(int on) override;
    int getFrame(int32_t timeMs, FrameInfo& frame, bool force) override;
    void releaseFrame(FrameInfo& frame) override;
    int readAudio(AudioReadRequest& request) override;
    int getCodecName(std::string& out) override;

    // The whole stream description (mode, flags, softwareOnly, allocator).
    int openStream(const MediaStreamInfo& info, OutputFormat& format);
    void setEventSink(DecoderEventSink* sink) { m_host.setSink(sink); }

    // One pass of each thread's loop; true when it did something.
    bool runAudioPass();
    bool runVideoPass();

    bool audioThreadRunning() const { return m_audioRunning.load() && m_audioThread.joinable(); }
    bool videoThreadRunning() const { return m_videoRunning.load() && m_videoThread.joinable(); }
    bool hasVideoDecoder() const;
    int32_t selectedIndex() const { return m_selectedIndex.load(); }
    int32_t videoCodec() const { return m_videoCodec.load(); }
    int32_t maxQueueMs() const { return m_maxQueueMs.load(); }
    const MediaPacketQueue& audioQueue() const { return m_audioQueue; }
    const MediaPacketQueue& videoQueue() const { return m_videoQueue; }
    const MediaDecoderHost& host() const { return m_host; }

private:
    explicit MediaDecodePipeline(Threads threads);
    ~MediaDecodePipeline() override;

    void takeFrameBack(DecodedVideoFrame& frame) override;
    // Under the control lock.
    bool selectVideoDecoder(int32_t firstIndex);
    void stop(bool keepVideoDecoder);
    void stopThreads();
    void startAudioThread();
    void startVideoThread();
    void audioThread();
    void videoThread();
    void wakeVideo();
    // The next sample of a pass: the held one, else the queue's.
    MediaSample* nextAudioSample();
    MediaSample* nextVideoSample();
    // A kind-11 sample: the stream's new sound format and layout.
    bool takeAudioFormat(MediaSample* sample);
    // A kind-12 sample of another codec: the video decoder is made anew.
    bool swapVideoDecoder(int32_t codec);

    const Threads m_threads;
    std::thread m_audioThread;
    std::thread m_videoThread;
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_woken = false;
    std::atomic<bool> m_audioRunning{false};
    std::atomic<bool> m_videoRunning{false};

    MediaPacketQueue m_audioQueue;
    MediaPacketQueue m_videoQueue;
    StreamVideoDecoder* m_videoDecoder = nullptr;  // counted
    std::unique_ptr<StreamAudioDecoder> m_audioDecoder;
    mutable std::recursive_mutex m_decoderLock;
    std::recursive_mutex m_controlLock;
    PcmRing m_pcmRing{kRingBufferBytes, kRingBufferCount};
    DecodedFramePool m_framePool{*this, 1};
    VideoFrameAllocator m_allocator;

    std::atomic<int32_t> m_maxQueueMs{100};
    // Set by open and reconfigure with the threads stopped; its value word
    // changes under the decoder lock. The codec and sound format, which the
    // threads change, live apart.
    MediaStreamInfo m_info;
    std::atomic<int32_t> m_videoCodec{MediaStreamInfo::kNoTrack};
    std::atomic<int32_t> m_audioFormatCode{MediaStreamInfo::kNoTrack};
    // Only the audio thread changes the audio part once it runs.
    AudioStreamFormat m_audioFormat;
    OutputFormat m_output;
    std::atomic<int32_t> m_currentTime{0};
    std::atomic<int32_t> m_startTime{0};
    std::atomic<int32_t> m_droppedPackets{0};
    std::atomic<bool> m_awaitingFirstFrame{true};
    std::atomic<bool> m_endOfStream{false};
    std::atomic<bool> m_audioEndSent{false};
    std::atomic<bool> m_videoEndSent{false};
    std::atomic<int32_t> m_selectedIndex{0};
    MediaDecoderHost m_host;
    MediaSample* m_heldAudio = nullptr;
    MediaSample* m_heldVideo = nullptr;
};
