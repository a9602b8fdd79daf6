// A media component for tests: it records the samples it is handed and the
// codecs it was opened with, hands out frames of a set size at the times of
// its video samples (each once), and on request refuses samples (or all past
// a room), takes codec changes, fails to open, reports the statistics the
// test set, or reports itself drained or failed through the engine's event
// sink. An engine builds it through its pipeline factory: `install` makes
// the next one the test's.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "media/video/DecodedVideoFrame.h"
#include "net/stream/MediaComponent.h"
#include "net/stream/MediaSample.h"
#include "net/stream/NetStreamEngine.h"

namespace stream_testing {

class TestMediaComponent final : public MediaComponent {
public:
    struct Record {
        int32_t kind;
        uint32_t timestamp;
        int32_t sampleClass;
        bool operator==(const Record&) const = default;
    };

    static TestMediaComponent* make() { return new TestMediaComponent(); }

    // The engine's factory hands out `component` (a count is taken for it);
    // one installed before and never taken goes, with its count.
    static void install(NetStreamEngine& engine, TestMediaComponent* component) {
        component->addRef();
        if (TestMediaComponent* untaken = next().exchange(component))
            untaken->release();
        engine.setPipelineFactory(&takeNext);
    }

    // A component installed and never taken goes.
    static void forgetInstalled() {
        if (TestMediaComponent* component = next().exchange(nullptr))
            component->release();
    }

    int getCapabilities(CodecLists& lists) override {
        lists.videoCount = 0;
        for (int32_t codec : {4, 5, 2, 2048, 3, 6, 7})
            lists.video[lists.videoCount++] = codec;
        lists.audioCount = 0;
        for (int32_t word : {0x20, 0xa0, 0x00, 0x30, 2048})
            lists.audio[lists.audioCount++] = word;
        return 1;
    }
    int open(int32_t video, int32_t audio, OutputFormat& format) override {
        std::lock_guard<std::mutex> hold(m_lock);
        openedVideo = video;
        openedAudio = audio;
        opens++;
        format.decoderKind = decoderKind;
        format.flags |= formatFlags;
        return failOpen ? 0 : 1;
    }
    int pushSample(MediaSample* sample, int) override {
        std::lock_guard<std::mutex> hold(m_lock);
        if (refuse.load() || room.load() == 0)
            return 0;
        if (room.load() > 0)
            room--;
        m_samples.push_back({sample->kind, sample->timestamp, sample->sampleClass});
        if (sample->kind == MediaSample::kAudioFormatChange || sample->kind == MediaSample::kVideoFormatChange)
            m_changeBytes.push_back(sample->data[0]);
        return 1;
    }
    int reconfigure(int32_t, int32_t, OutputFormat&) override { return absorbChanges.load() ? 1 : 0; }
    int getFrame(int32_t timeMs, FrameInfo& frame, bool) override {
        std::lock_guard<std::mutex> hold(m_lock);
        const Record* due = nullptr;
        for (size_t at = m_seekFloor; at < m_samples.size(); at++) {
            const Record& record = m_samples[at];
            // A configuration is no picture.
            if (record.kind == MediaSample::kVideo && record.sampleClass != MediaSample::kConfiguration &&
                int64_t(record.timestamp) <= timeMs)
                due = &record;
        }
        if (due == nullptr || int64_t(due->timestamp) <= m_lastHanded)
            return 0;
        m_lastHanded = due->timestamp;
        frame.time = due->timestamp;
        // A decoded frame of the size without a picture: the display keeps
        // what it showed.
        m_handed.time = int32_t(due->timestamp);
        m_handed.width = frameWidth;
        m_handed.height = frameHeight;
        frame.bitmapSource = &m_handed;
        frame.width = frameWidth;
        frame.height = frameHeight;
        return 1;
    }
    // Fills the whole request (every 16-bit sample `audioLevel`, or its
    // bytes left when 0) at `audioTimeMs`, which then moves on by
    // `audioStepMs`; nothing while `audioDry`.
    int readAudio(AudioReadRequest& request) override {
        if (audioDry.load())
            return 0;
        request.produced = request.capacity;
        if (const int16_t level = audioLevel.load(); level != 0 && request.destination != nullptr)
            for (uint32_t at = 0; at + 1 < request.capacity; at += 2)
                std::memcpy(request.destination + at, &level, 2);
        request.mediaTimeMs = audioTimeMs.fetch_add(audioStepMs.load());
        return 1;
    }
    // The statistics the test set.
    void getStatistics(DecoderStatistics& statistics) override {
        statistics.queuedAudio = queuedAudioBytes.load();
        statistics.queuedVideo = queuedVideoBytes.load();
        statistics.droppedFrames = droppedFrames.load();
    }
    void setVolume(int32_t volume) override { volumes.push_back(volume); }
    void releaseFrame(FrameInfo&) override { releasedFrames++; }
    void setBufferTime(int32_t ms) override { bufferTimes.push_back(ms); }
    void pause() override { pauses++; }
    void detachOutput() override { detachedOutputs++; }
    // Frames come again from the samples handed over after the seek.
    void seek(int32_t ms) override {
        std::lock_guard<std::mutex> hold(m_lock);
        seeks.push_back(ms);
        m_seekFloor = m_samples.size();
        m_lastHanded = -1;
    }

    // What the decoders would report.
    static void drain(DecoderEventSink& sink) { sink.reportDrained(); }
    static void fail(DecoderEventSink& sink, int32_t code) { sink.reportError(code); }

    std::vector<Record> recorded() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_samples;
    }
    // The first data byte of each format or codec change taken.
    std::vector<uint8_t> changeBytes() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_changeBytes;
    }
    std::vector<int32_t> seeksTold() {
        std::lock_guard<std::mutex> hold(m_lock);
        return seeks;
    }

    std::atomic<bool> refuse{false};
    // Samples taken before it refuses (-1: no bound).
    std::atomic<int32_t> room{-1};
    // reconfigure takes a codec change.
    std::atomic<bool> absorbChanges{false};
    bool failOpen = false;
    // What open reports of the decoder: its kind and its display flags.
    int32_t decoderKind = 1;
    int32_t formatFlags = 0;
    int32_t frameWidth = 320;
    int32_t frameHeight = 240;
    int32_t openedVideo = -1;
    int32_t openedAudio = -1;
    int32_t opens = 0;
    int32_t pauses = 0;
    int32_t releasedFrames = 0;
    int32_t detachedOutputs = 0;
    std::vector<int32_t> bufferTimes;
    std::vector<int32_t> volumes;
    std::vector<int32_t> seeks;
    std::atomic<bool> audioDry{false};
    std::atomic<int32_t> audioTimeMs{0};
    std::atomic<int32_t> audioStepMs{0};
    std::atomic<int16_t> audioLevel{0};
    std::atomic<uint32_t> queuedAudioBytes{0};
    std::atomic<uint32_t> queuedVideoBytes{0};
    std::atomic<uint64_t> droppedFrames{0};

private:
    static std::atomic<TestMediaComponent*>& next() {
        static std::atomic<TestMediaComponent*> slot{nullptr};
        return slot;
    }
    static MediaComponent* takeNext() {
        TestMediaComponent* component = next().exchange(nullptr);
        return component != nullptr ? component : MediaComponent::makeInert();
    }

    std::mutex m_lock;
    std::vector<Record> m_samples;
    std::vector<uint8_t> m_changeBytes;
    int64_t m_lastHanded = -1;
    size_t m_seekFloor = 0;
    DecodedVideoFrame m_handed;
};

}  // namespace stream_testing
