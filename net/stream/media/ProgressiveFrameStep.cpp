// The main thread's side of a progressive source: each frame the produced
// messages move from the ring into the stream's playback buffer and what
// the worker's rounds found is reported as statuses.
#include <algorithm>
#include <cstdio>

#include "net/stream/MediaMessage.h"
#include "net/stream/PlaybackBuffer.h"
#include "net/stream/media/ProgressiveMediaSource.h"

namespace {

constexpr uint32_t kMessagesPerFrame = 256;
constexpr int32_t kNoAudioYet = 2048;

bool isDataType(uint8_t type) {
    return type == 15 || type == 18;
}

class BufferHold {
public:
    explicit BufferHold(PlatformCriticalSection& section) : m_section(section) { m_section.enter(); }
    ~BufferHold() {
        m_section.untrack();
        m_section.unlock();
    }
    BufferHold(const BufferHold&) = delete;
    BufferHold& operator=(const BufferHold&) = delete;

private:
    PlatformCriticalSection& m_section;
};

}  // namespace

bool ProgressiveMediaSource::release() {
    if (--m_refCount > 0)
        return true;
    delete this;
    return false;
}

bool ProgressiveMediaSource::notifyStatus(const char* code, const char* level, const char* details) {
    retain();
    m_host->reportStatus(code, level, details);
    return release();
}

void ProgressiveMediaSource::clearFlags(uint32_t bits) {
    m_lock.enter();
    m_flags &= ~bits;
    m_lock.untrack();
    m_lock.unlock();
}

void ProgressiveMediaSource::deliver(PlaybackBuffer& buffer, uint32_t bufferTime) {
    uint32_t moved = 0;
    bool pushed = false;
    const uint32_t fullAbove = std::max(bufferTime, m_host->minBufferTime());
    while (moved < kMessagesPerFrame) {
        {
            BufferHold hold(buffer.lock());
            // Until audio played, and once the audio queue holds the buffer
            // time, the buffered length decides; an ended stream takes all.
            const bool audioFilled = buffer.durationQueued(MediaMessage::kKindAudio) >= bufferTime &&
                                     !buffer.isEmpty(MediaMessage::kKindAudio);
            if ((m_host->audioCodecByte() == kNoAudioYet || audioFilled) && !buffer.endOfStream() &&
                buffer.bufferedLength(false) > fullAbove)
                break;
        }
        MediaMessage* message = m_ring.take();
        if (message == nullptr)
            break;
        ++moved;
        const uint8_t type = message->type();
        if (type == MediaMessage::kTypeAudio || type == MediaMessage::kTypeVideo || isDataType(type)) {
            buffer.push(message, false);
            pushed = true;
        } else {
            MediaMessage::release(message);
        }
    }
    if (moved == kMessagesPerFrame || pushed)
        m_event.signal();
}

bool ProgressiveMediaSource::processFrame() {
    if (m_ring.empty() && flags() == 0)
        return true;
    // The end of the data is read before the reports are taken: the worker
    // makes its reports (the start first) before it reaches the end, so a
    // frame that sees the end holds every report made before it, and
    // "NetStream.Play.Stop" never goes out ahead of the start of the same
    // play (a file of a header alone reaches its end in the worker's first
    // round, between the two reads).
    const bool endOfData = (flags() & kFlagEndOfData) != 0;
    const uint32_t reports = takeReports();
    const bool seekPending = (flags() & kFlagSeekRequested) != 0;
    char seekable[32];
    std::snprintf(seekable, sizeof seekable, "%g", lastSeekableTime() / 1000.0);
    struct Report {
        uint32_t bit;
        const char* code;
        const char* level;
        const char* details;
    };
    const Report early[] = {
        {kFlagReportStart, "NetStream.Play.Start", "status", ""},
        {kFlagReportNotFound, "NetStream.Play.StreamNotFound", "error", ""},
        {kFlagReportInvalidTime, "NetStream.Seek.InvalidTime", "error", seekable},
        {kFlagReportSeekNotify, "NetStream.Seek.Notify", "status", ""},
    };
    if (seekPending) {
        for (const Report& report : early)
            if ((reports & report.bit) != 0 && !notifyStatus(report.code, report.level, report.details))
                return false;
        m_event.signal();
        return true;
    }
    PlaybackBuffer& buffer = m_host->playbackBuffer();
    const uint32_t bufferTime = buffer.bufferTime();
    if (bufferTime != 0)
        deliver(buffer, bufferTime);
    bool stopped = false;
    if (endOfData) {
        const uint32_t length = buffer.bufferedLength(true);
        if (m_ring.empty()) {
            buffer.markEndOfStream();
            if (length == 0) {
                clearFlags(kFlagEndOfData);
                stopped = true;
            }
        }
        if (!stopped)
            buffer.checkFull(nullptr);
    }
    if ((reports & kFlagHandOver) != 0) {
        m_host->restartAsNative(m_url);
        return true;
    }
    for (const Report& report : early)
        if ((reports & report.bit) != 0 && !notifyStatus(report.code, report.level, report.details))
            return false;
    if (stopped) {
        if (m_producer.contentVersion <= 10 && !notifyStatus("NetStream.Buffer.Flush", "status", ""))
            return false;
        if (!notifyStatus("NetStream.Play.Stop", "status", ""))
            return false;
    }
    if ((reports & kFlagReportStructureInvalid) != 0 &&
        !notifyStatus("NetStream.Play.FileStructureInvalid", "status", ""))
        return false;
    if ((reports & kFlagReportNoSupportedTrack) != 0 &&
        !notifyStatus("NetStream.Play.NoSupportedTrackFound", "status", ""))
        return false;
    return true;
}

void ProgressiveMediaSource::processFrameDataOnly() {
    PlaybackBuffer& buffer = m_host->playbackBuffer();
    if (m_ring.empty() || buffer.bufferTime() == 0)
        return;
    for (uint32_t moved = 0; moved < kMessagesPerFrame; ++moved) {
        MediaMessage* message = m_ring.take();
        if (message == nullptr)
            break;
        if (isDataType(message->type())) {
            buffer.pushData(message);
            m_dataOnlyMarker = false;
            continue;
        }
        if (!m_dataOnlyMarker && message->timestamp() != 0) {
            MediaMessage* marker = MediaMessage::create(0);
            marker->setType(18);
            marker->setTimestamp(0);
            buffer.pushData(marker);
            m_dataOnlyMarker = true;
        }
        MediaMessage::release(message);
    }
    m_event.signal();
}
