// NetStreamEngine: what the audio side reads of a media stream until
// streaming connections are built: how far a channel playing the stream
// should speed up to catch up with it, the buffer limit its audio output
// compares the queued audio with, whether its audio asks for a jitter
// buffer, and the transform of its voice frames. Tests and the stream set
// them; the mixer's output thread and the audio queue's thread read them.
// A publishing stream takes the microphone's packets; until connections
// exist they wait in the stream for whoever reads them. It also keeps the
// raw bytes of the last "onMetaData" and "onXMPData" data messages, which
// script reads decoded through the stream's info.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "media/audio/SoundXform.h"

class MediaMessage;
class MicrophoneInstance;
class VideoSourceLink;

// What a playing stream shows of its video: the player side makes it (it
// decodes into the pixels of the Video nodes attached to it) and the engine
// owns it. Used on the main thread only.
class NetStreamVideoOutput {
public:
    virtual ~NetStreamVideoOutput() = default;
    // What a Video node's record attaches to.
    virtual VideoSourceLink& sourceLink() = 0;
    // Stores the size of the current decoded frame as the engine's decoded
    // size (NetStreamEngine::setVideoSize).
    virtual void refreshVideoSize() = 0;
    // The current decoded frame goes: nothing shows until the next one.
    virtual void dropCurrentFrame() = 0;
};

// The script side of a stream, told when the stored data messages change
// (and when the engine goes) so that what it decoded from them is dropped.
class NetStreamInfoCache {
public:
    virtual void resetInfoCache() = 0;

protected:
    ~NetStreamInfoCache() = default;
};

class NetStreamEngine {
public:
    // The data messages the engine keeps a copy of.
    enum DataMessage { kMetaData, kXmpData };

    // 0: play at the normal rate; n: about one frame in n is skipped.
    int32_t catchUpFactor() const { return m_catchUpFactor.load(std::memory_order_relaxed); }
    void setCatchUpFactor(int32_t factor) { m_catchUpFactor.store(factor, std::memory_order_relaxed); }

    // Milliseconds of audio queued from which messages are dropped.
    int32_t bufferLimitMs() const { return m_bufferLimitMs.load(std::memory_order_relaxed); }
    void setBufferLimitMs(int32_t limit) { m_bufferLimitMs.store(limit, std::memory_order_relaxed); }

    bool jitterBufferOption() const { return m_jitterBuffer.load(std::memory_order_relaxed); }
    void setJitterBufferOption(bool on) { m_jitterBuffer.store(on, std::memory_order_relaxed); }

    SoundXform soundXform() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_soundXform;
    }
    void setSoundXform(const SoundXform& xform) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_soundXform = xform;
    }

    // ---- Data messages ----
    // Replaces the copy of that message's raw bytes; then the script side's
    // cache is reset.
    void storeDataMessage(DataMessage which, const uint8_t* bytes, size_t length);
    // A copy of the stored bytes (empty when none came).
    std::vector<uint8_t> dataMessage(DataMessage which) const;
    // The script side, or null (the engine then tells no one).
    void setInfoCache(NetStreamInfoCache* cache) { m_infoCache = cache; }
    NetStreamInfoCache* infoCache() const { return m_infoCache; }

    // ---- Video (main thread only) ----
    // The decoded video size, 0 x 0 until a frame gave one.
    int32_t videoWidth() const { return m_videoWidth; }
    int32_t videoHeight() const { return m_videoHeight; }
    void setVideoSize(int32_t width, int32_t height) {
        m_videoWidth = width;
        m_videoHeight = height;
    }
    // Takes the decoded size from the video output, when there is one.
    void refreshVideoSize() {
        if (m_videoOutput)
            m_videoOutput->refreshVideoSize();
    }
    // A playing stream with a video output produces video; a publishing one
    // sends the camera's instead.
    NetStreamVideoOutput* videoOutput() const { return isPublishing() ? nullptr : m_videoOutput.get(); }
    void setVideoOutput(std::unique_ptr<NetStreamVideoOutput> output) { m_videoOutput = std::move(output); }

    // ---- Publishing ----
    // Tells the script side its cache is stale.
    ~NetStreamEngine();
    bool isPublishing() const { return m_publishing.load(); }
    void setPublishing(bool on) { m_publishing.store(on); }
    uint32_t streamId() const { return m_streamId.load(); }
    void setStreamId(uint32_t id) { m_streamId.store(id); }
    // Takes the packet, stamped with the stream's id; its time, or -1 for
    // an empty packet, becomes the last audio time.
    void sendPublishedAudio(MediaMessage* packet);
    // The oldest packet sent and not yet taken (the caller owns it), or null.
    MediaMessage* takePublishedAudio();
    int32_t lastAudioTime() const { return m_lastAudioTime.load(); }
    // The microphone instance the stream publishes, kept by that instance.
    MicrophoneInstance** microphoneLink() { return &m_microphone; }
    MicrophoneInstance* microphone() const { return m_microphone; }

private:
    std::atomic<int32_t> m_catchUpFactor{0};
    std::atomic<int32_t> m_bufferLimitMs{2147483647};
    std::atomic<bool> m_jitterBuffer{false};
    mutable std::mutex m_lock;
    SoundXform m_soundXform;
    std::atomic<bool> m_publishing{false};
    std::atomic<uint32_t> m_streamId{0};
    std::atomic<int32_t> m_lastAudioTime{-1};
    std::deque<MediaMessage*> m_published;
    MicrophoneInstance* m_microphone = nullptr;
    std::vector<uint8_t> m_metaData;
    std::vector<uint8_t> m_xmpData;
    NetStreamInfoCache* m_infoCache = nullptr;
    int32_t m_videoWidth = 0;
    int32_t m_videoHeight = 0;
    std::unique_ptr<NetStreamVideoOutput> m_videoOutput;
};
