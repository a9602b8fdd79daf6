// ProgressiveMediaSource: the media of a NetStream played over a connection
// to null. Bytes arrive from a progressive download (fed in chunk by chunk)
// or come from a local file; they are kept in a media byte stream (a cache
// file first, memory when no temporary file can be made), and a worker
// thread tells the container, reads its header and produces FLV-form
// messages into the ring, one per round, or carries out a pending seek.
// What the rounds find is kept as flag bits that the stream's per-frame
// step takes and reports as statuses.
//
// Threads: the main thread feeds, plays and seeks; the worker reads. The
// source's lock guards the flags, the pending chunks and the round results;
// the worker lets go of it around stream I/O, parsing and production, and
// the stream's own acquire/release keeps the worker's read position apart
// from the feeder's appends.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "net/stream/media/MediaMessageRing.h"
#include "net/stream/media/MediaProducer.h"
#include "platform/ios/system/PlatformCriticalSection.h"
#include "platform/ios/system/TSafeThread.h"
#include "platform/ios/system/ThreadEvent.h"

class CTFileManager;
class MediaByteStream;
class PlaybackBuffer;

// What the source needs of the engine that owns it.
class ProgressiveSourceHost {
public:
    // A write to the stream or the size query at the end of a download
    // failed: the engine closes.
    virtual void closeEngine() = 0;
    // A status of the play (level "status" or "error"; details may be
    // empty). The handler may drop the source (release): the source then
    // stops at once.
    virtual void reportStatus(const char* code, const char* level, const char* details) = 0;
    // The per-frame step's side of the engine: the buffer its messages go
    // to, the audio codec word (kNoTrack until an audio message played) and
    // the least buffer time.
    virtual PlaybackBuffer& playbackBuffer() = 0;
    virtual int32_t audioCodecByte() = 0;
    virtual uint32_t minBufferTime() = 0;
    // The file's container plays better natively: the play of the URL
    // starts again that way.
    virtual void restartAsNative(const std::string& url) = 0;

protected:
    ~ProgressiveSourceHost() = default;
};

class ProgressiveMediaSource {
public:
    // flags.
    static constexpr uint32_t kFlagWaitOrOpenLocal = 0x1;
    static constexpr uint32_t kFlagSeekRequested = 0x4;
    static constexpr uint32_t kFlagReportStart = 0x8;
    static constexpr uint32_t kFlagEndOfData = 0x10;
    static constexpr uint32_t kFlagReportNotFound = 0x20;
    static constexpr uint32_t kFlagReportInvalidTime = 0x40;
    static constexpr uint32_t kFlagReportSeekNotify = 0x80;
    static constexpr uint32_t kFlagReportStructureInvalid = 0x100;
    static constexpr uint32_t kFlagReportNoSupportedTrack = 0x200;
    static constexpr uint32_t kFlagHandOver = 0x400;
    static constexpr uint32_t kReportFlags = 0x8 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200;
    static constexpr uint64_t kMostPendingBytes = 67108863;

    // Starts the worker, which waits for a play. Local files open through
    // the file manager.
    ProgressiveMediaSource(ProgressiveSourceHost* host, CTFileManager* fileManager, int contentVersion,
                           bool amf3Mode, bool nativePlaybackTarget);
    // Stops the worker (10 s at most) and drops what waits.
    ~ProgressiveMediaSource();
    // A source made with new starts with one reference, its owner's; a
    // status being reported holds another, so a handler that drops the
    // source never pulls it from under the step that reported.
    void retain() { ++m_refCount; }
    // False when that was the last reference (the source is gone).
    bool release();
    ProgressiveMediaSource(const ProgressiveMediaSource&) = delete;
    ProgressiveMediaSource& operator=(const ProgressiveMediaSource&) = delete;

    // A play of the URL: a local file's path (localPath not empty) opens on
    // the worker; otherwise the bytes come through feed. 1.
    int startPlay(const std::string& url, const std::string& localPath);
    // A chunk of the download (the expected total length when known, else
    // 0 or less); no bytes: the download has ended.
    void feed(const uint8_t* bytes, size_t length, int64_t expectedTotalLength);
    // A seek to the time (milliseconds): the ring is cleared.
    void seek(uint32_t timeMs);
    void clearRing();
    // The bytes waiting to be written to the cache file.
    uint64_t pendingBytes();
    // What has arrived of the media (a local file: all of it, once open)
    // and its whole length (0 while a download has not told it).
    int64_t bytesLoaded();
    int64_t bytesTotal();

    // The per-frame step's side: the report bits taken out of the flags
    // (the hand-over bit stays and clears every other), and the ring.
    uint32_t takeReports();
    uint32_t flags();
    MediaMessageRing& ring() { return m_ring; }
    void wakeWorker() { m_event.signal(); }
    uint32_t lastSeekableTime();
    bool cacheMode();

    // ---- The per-frame step (main thread; ProgressiveFrameStep.cpp) ----
    // Moves produced messages into the host's playback buffer until it is
    // full, marks the end of the stream and reports the statuses. False
    // when a status handler dropped the source (do not touch it again).
    bool processFrame();
    // While the engine waits for its play-status marker: only data
    // messages go to the buffer, with an empty one standing for the media
    // that has started.
    void processFrameDataOnly();
    // The status through the host with a reference held; false when the
    // source went meanwhile.
    bool notifyStatus(const char* code, const char* level, const char* details);

private:
    struct Chunk {
        std::vector<uint8_t> bytes;
        bool end = false;
    };

    static void workerBody(void* source);
    // Audio, video and data messages go to the buffer while it is not full.
    void deliver(PlaybackBuffer& buffer, uint32_t bufferTime);
    // Under the lock.
    void clearFlags(uint32_t bits);
    void workerLoop();
    // With m_lock held. Whether chunks remain.
    bool flushPending();
    // Appends at the stream's end as an appender does; false when refused.
    bool appendToStream(const uint8_t* bytes, size_t length);
    // With m_lock held; true when it took the round.
    bool openLocal();
    void endOfDownload();
    void sleepMilliseconds(uint32_t milliseconds);

    ProgressiveSourceHost* m_host;
    CTFileManager* m_fileManager;
    bool m_nativePlaybackTarget;
    std::atomic<bool> m_closing{false};
    MediaMessageRing m_ring;
    std::string m_url;
    std::string m_localPath;
    PlatformCriticalSection m_lock;
    PlatformCriticalSection m_streamCloseLock;
    std::unique_ptr<MediaByteStream> m_stream;
    bool m_cacheToFile = true;
    bool m_cacheMode = false;
    std::deque<Chunk> m_pending;
    uint64_t m_pendingBytes = 0;
    int64_t m_bytesLoaded = 0;
    uint32_t m_flags = 0;
    uint32_t m_seekTime = 0;
    int64_t m_totalLength = -1;
    std::atomic<int64_t> m_availableLength{0};
    uint32_t m_lastSeekableTime = 0;
    bool m_downloadComplete = false;
    MediaProducer m_producer;
    std::atomic<int32_t> m_refCount{1};
    // An empty data message stands for the media in the buffer.
    bool m_dataOnlyMarker = false;
    TSafeThread m_worker{0};
    ThreadEvent m_event{&m_worker};
};
