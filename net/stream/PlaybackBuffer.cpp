#include "net/stream/PlaybackBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "net/stream/MediaMessage.h"

namespace {

bool isAudioType(uint8_t type) {
    return type == 8 || type == 40;
}

bool isVideoType(uint8_t type) {
    return type == 9 || type == 41;
}

int frameTypeOf(const MediaMessage& message) {
    return message.length() > 0 ? message.data()[0] >> 4 : 0;
}

bool isAacSequenceHeader(const MediaMessage& message) {
    return message.length() >= 2 && message.codecId() == 10 && message.data()[1] == 0;
}

// -1 is the largest: a pending report compares before "none".
bool earlier(int32_t a, int32_t b) {
    return uint32_t(a) < uint32_t(b);
}

}  // namespace

PlaybackBuffer::PlaybackBuffer(PlaybackBufferOwner* owner) : m_owner(owner) {
    // The state of a reset that drops data, without telling the owner,
    // which is still being made.
    m_lastNotifyTime = owner->nowMs();
}

PlaybackBuffer::~PlaybackBuffer() {
    CriticalSectionHolder hold(&m_lock);
    deleteQueues();
}

bool PlaybackBuffer::isSeekStartMarker(const MediaMessage& message) {
    return isVideoType(message.type()) && message.timestamp() == kSeekStartMarkerTime && frameTypeOf(message) == 5;
}

void PlaybackBuffer::deleteQueues() {
    for (int kind = 0; kind < kKinds; kind++) {
        for (MediaMessage* message = m_heads[kind]; message != nullptr;) {
            MediaMessage* next = message->next;
            MediaMessage::release(message);
            message = next;
        }
        m_heads[kind] = m_tails[kind] = nullptr;
    }
    clearHistory();
}

void PlaybackBuffer::reset(int value, bool keepData) {
    CriticalSectionHolder hold(&m_lock);
    m_wasFull = false;
    m_dropEarlyAudio = false;
    m_keptDataReset = false;
    m_clockWallStart = -1;
    m_clockMediaStart = 0;
    if (keepData) {
        m_keptDataReset = true;
        if (value == 1) {
            m_flushPending = true;
            return;
        }
        if (!m_buffering) {
            m_emptyTime = -1;
            if (!m_owner->isPaused())
                m_fullTime = m_owner->nowMs();
        }
        if (m_owner->inBufferSeekActive() && m_owner->isPaused())
            m_flushPending = true;
        return;
    }
    m_lastVideoTime = -1;
    m_awaitKeyframe = true;
    m_emptyTime = -1;
    m_fullTime = -1;
    m_buffering = true;
    m_endOfStream = false;
    m_flushPending = false;
    m_owner->setResumeWait(value != 0);
    m_owner->markTimeJump();
    deleteQueues();
}

bool PlaybackBuffer::accepts(const MediaMessage& message) {
    if (m_bufferTime == 0)
        return false;
    if (!m_owner->resumeWait())
        return true;
    return !m_owner->hasProgressiveLoader() && m_lastVideoTime != -1 &&
           uint32_t(m_lastVideoTime) == message.timestamp();
}

bool PlaybackBuffer::duplicatesTail(const MediaMessage& message) {
    const MediaMessage* tail = m_tails[message.mediaKind()];
    if (tail == nullptr)
        return false;
    if (message.timestamp() < tail->timestamp())
        return true;
    return message.timestamp() == tail->timestamp() && message.length() == tail->length() &&
           std::memcmp(message.data(), tail->data(), message.length()) == 0;
}

bool PlaybackBuffer::keeps(const MediaMessage& message) {
    if (isAudioType(message.type())) {
        if (m_owner->audioDisabled())
            return false;
        return message.length() == 0 || MediaMessage::isSupportedSoundFormat(message.codecId());
    }
    if (isVideoType(message.type()) && message.length() > 0 && m_awaitKeyframe) {
        const int frameType = frameTypeOf(message);
        if (frameType == 1) {
            m_awaitKeyframe = false;
            return true;
        }
        return frameType == 5;
    }
    return true;
}

void PlaybackBuffer::append(MediaMessage* message) {
    const int kind = message->mediaKind();
    message->next = nullptr;
    message->prev = m_tails[kind];
    if (m_tails[kind] != nullptr)
        m_tails[kind]->next = message;
    else
        m_heads[kind] = message;
    m_tails[kind] = message;
}

void PlaybackBuffer::unlink(int kind, MediaMessage* message) {
    if (message->prev != nullptr)
        message->prev->next = message->next;
    else
        m_heads[kind] = message->next;
    if (message->next != nullptr)
        message->next->prev = message->prev;
    else
        m_tails[kind] = message->prev;
    message->next = message->prev = nullptr;
}

bool PlaybackBuffer::push(MediaMessage* message, bool force) {
    CriticalSectionHolder hold(&m_lock);
    message->next = message->prev = nullptr;
    if (!force && !accepts(*message)) {
        MediaMessage::release(message);
        return false;
    }
    if (m_dropEarlyAudio && message->type() == 8) {
        if (int64_t(message->timestamp()) < int64_t(m_owner->lastAudioFedTime())) {
            if (!isAacSequenceHeader(*message)) {
                MediaMessage::release(message);
                return false;
            }
        } else {
            m_dropEarlyAudio = false;
        }
    }
    if (m_owner->inBufferSeekActive() && duplicatesTail(*message)) {
        MediaMessage::release(message);
        return false;
    }
    if (!force && !m_owner->hasProgressiveLoader()) {
        if (isVideoType(message->type()) && !isSeekStartMarker(*message)) {
            m_lastArrivalTime = int32_t(message->timestamp());
            m_lastVideoTime = int32_t(message->timestamp());
        } else if (m_lastVideoTime == -1) {
            m_lastArrivalTime = int32_t(message->timestamp());
        }
    }
    if (!keeps(*message)) {
        MediaMessage::release(message);
        return false;
    }
    append(message);
    checkFull(message);
    return true;
}

void PlaybackBuffer::pushData(MediaMessage* message) {
    if (message->type() != 18) {
        MediaMessage::release(message);
        return;
    }
    CriticalSectionHolder hold(&m_lock);
    append(message);
}

MediaMessage* PlaybackBuffer::popHead(int kind) {
    CriticalSectionHolder hold(&m_lock);
    MediaMessage* head = m_heads[kind];
    if (head != nullptr)
        unlink(kind, head);
    return head;
}

void PlaybackBuffer::restoreHead(int kind, MediaMessage* message) {
    CriticalSectionHolder hold(&m_lock);
    message->prev = nullptr;
    message->next = m_heads[kind];
    if (m_heads[kind] != nullptr)
        m_heads[kind]->prev = message;
    else
        m_tails[kind] = message;
    m_heads[kind] = message;
}

MediaMessage* PlaybackBuffer::peekHead(int kind) {
    CriticalSectionHolder hold(&m_lock);
    return m_heads[kind];
}

bool PlaybackBuffer::isEmpty(int kind) {
    CriticalSectionHolder hold(&m_lock);
    return m_heads[kind] == nullptr;
}

void PlaybackBuffer::truncateFrom(uint32_t time, bool addEndOfSequence) {
    CriticalSectionHolder hold(&m_lock);
    m_dropEarlyAudio = true;
    for (int kind = 0; kind < kKinds; kind++) {
        MediaMessage* message = m_heads[kind];
        while (message != nullptr && message->timestamp() < time)
            message = message->next;
        while (message != nullptr) {
            MediaMessage* next = message->next;
            unlink(kind, message);
            MediaMessage::release(message);
            message = next;
        }
    }
    const MediaMessage* tail = m_tails[MediaMessage::kKindVideo];
    if (addEndOfSequence && tail != nullptr && tail->codecId() == 7) {
        MediaMessage* end = MediaMessage::create(6);
        const uint8_t endOfSequence[6] = {0x17, 0x02, 0, 0, 0, 0};
        end->setType(MediaMessage::kTypeVideo);
        end->append(endOfSequence, sizeof endOfSequence);
        end->setTimestamp(time);
        end->setStreamId(tail->streamId());
        end->markers |= 1;
        append(end);
        m_lastVideoTime = -1;
    }
}

uint32_t PlaybackBuffer::bufferedLength(bool includePlayPosition) {
    CriticalSectionHolder hold(&m_lock);
    bool anyQueued = false;
    uint32_t newest = 0;
    uint32_t oldest = 0xFFFFFFFF;
    for (int kind = 0; kind < kKinds; kind++) {
        if (m_heads[kind] == nullptr)
            continue;
        anyQueued = true;
        newest = std::max(newest, m_tails[kind]->timestamp());
        oldest = std::min(oldest, m_heads[kind]->timestamp());
    }
    if (includePlayPosition && !m_owner->playbackCompleted()) {
        const int64_t position = m_owner->timeJumpPending() ? int64_t(m_owner->pendingStartTime())
                                                            : int64_t(m_owner->timeSeconds() * 1000);
        const int64_t decoded = std::max(m_owner->lastAudioFedTime(), m_owner->lastVideoFedTime());
        if (position != -1 && position < int64_t(oldest))
            oldest = uint32_t(std::max<int64_t>(position, 0));
        if (!anyQueued || int64_t(newest) < decoded) {
            if (!anyQueued && int64_t(oldest) >= decoded)
                return 0;
            newest = uint32_t(std::max<int64_t>(decoded, 0));
        }
    } else if (!anyQueued) {
        return 0;
    }
    if (newest < oldest)
        return 0;
    if (newest == oldest || oldest == 0xFFFFFFFF)
        return 1;
    return newest - oldest;
}

double PlaybackBuffer::bytesQueued(int kind) {
    CriticalSectionHolder hold(&m_lock);
    double bytes = 0;
    for (const MediaMessage* message = m_heads[kind]; message != nullptr; message = message->next)
        bytes += message->length();
    return bytes;
}

double PlaybackBuffer::durationQueued(int kind) {
    CriticalSectionHolder hold(&m_lock);
    const MediaMessage* head = m_heads[kind];
    if (kind == MediaMessage::kKindVideo && head != nullptr && isSeekStartMarker(*head))
        head = head->next;
    if (head == nullptr)
        return 0;
    const uint32_t first = head->timestamp();
    const uint32_t last = m_tails[kind]->timestamp();
    if (first == last || first == 0xFFFFFFFF)
        return 1;
    return double(last) - double(first);
}

uint32_t PlaybackBuffer::latestTimestamp() {
    CriticalSectionHolder hold(&m_lock);
    uint32_t latest = 0;
    for (int kind : {MediaMessage::kKindAudio, MediaMessage::kKindVideo})
        if (m_tails[kind] != nullptr)
            latest = std::max(latest, m_tails[kind]->timestamp());
    return latest;
}

int32_t PlaybackBuffer::earliestTimestamp() {
    CriticalSectionHolder hold(&m_lock);
    int64_t earliest = -1;
    for (int kind : {MediaMessage::kKindAudio, MediaMessage::kKindVideo})
        if (m_heads[kind] != nullptr && (earliest == -1 || m_heads[kind]->timestamp() < earliest))
            earliest = m_heads[kind]->timestamp();
    return int32_t(std::min<int64_t>(earliest, std::numeric_limits<int32_t>::max()));
}

bool PlaybackBuffer::isFull(const MediaMessage* justPushed) {
    CriticalSectionHolder hold(&m_lock);
    if (!m_buffering)
        return false;
    if (m_endOfStream)
        return true;
    const uint32_t length = bufferedLength(true);
    if (length >= m_bufferTime)
        return true;
    return justPushed != nullptr && isAudioType(justPushed->type()) && justPushed->length() == 0 &&
           length >= 40 && !m_recorded;
}

void PlaybackBuffer::checkFull(const MediaMessage* justPushed) {
    CriticalSectionHolder hold(&m_lock);
    if (!isFull(justPushed))
        return;
    m_buffering = false;
    m_fullTime = m_owner->nowMs();
    m_owner->resumeAudio();
}

void PlaybackBuffer::enterBuffering() {
    {
        CriticalSectionHolder hold(&m_lock);
        if (m_buffering || m_bufferTime == 0)
            return;
        if (m_wasFull)
            m_emptyTime = m_owner->nowMs();
        if (!m_owner->hasAudioTrack()) {
            m_clockWallStart = -1;
            m_clockMediaStart = 0;
            m_owner->pendTimeJump(int32_t(m_owner->timeSeconds() * 1000));
        }
        m_buffering = true;
    }
    // The owner takes its state lock, which comes before this one.
    m_owner->noteRebuffer();
}

void PlaybackBuffer::setBufferTime(uint32_t ms) {
    CriticalSectionHolder hold(&m_lock);
    m_bufferTime = ms;
}

uint32_t PlaybackBuffer::bufferTime() {
    CriticalSectionHolder hold(&m_lock);
    return m_bufferTime;
}

void PlaybackBuffer::markEndOfStream() {
    CriticalSectionHolder hold(&m_lock);
    if (!m_endOfStream)
        m_flushPending = true;
    m_endOfStream = true;
}

void PlaybackBuffer::clearEndOfStream() {
    CriticalSectionHolder hold(&m_lock);
    m_endOfStream = false;
}

void PlaybackBuffer::setRecorded(bool recorded) {
    CriticalSectionHolder hold(&m_lock);
    m_recorded = recorded;
}

bool PlaybackBuffer::recorded() {
    CriticalSectionHolder hold(&m_lock);
    return m_recorded;
}

bool PlaybackBuffer::buffering() {
    CriticalSectionHolder hold(&m_lock);
    return m_buffering;
}

bool PlaybackBuffer::endOfStream() {
    CriticalSectionHolder hold(&m_lock);
    return m_endOfStream;
}

bool PlaybackBuffer::awaitingKeyframe() {
    CriticalSectionHolder hold(&m_lock);
    return m_awaitKeyframe;
}

int32_t PlaybackBuffer::lastVideoTime() {
    CriticalSectionHolder hold(&m_lock);
    return m_lastVideoTime;
}

int32_t PlaybackBuffer::lastArrivalTime() {
    CriticalSectionHolder hold(&m_lock);
    return m_lastArrivalTime;
}

// ---- The clock ----

void PlaybackBuffer::startClock(int32_t wallMs, int32_t mediaMs) {
    CriticalSectionHolder hold(&m_lock);
    m_clockWallStart = wallMs;
    m_clockMediaStart = mediaMs;
    m_buffering = false;
}

void PlaybackBuffer::stopClock() {
    CriticalSectionHolder hold(&m_lock);
    m_clockWallStart = -1;
    m_clockMediaStart = 0;
}

bool PlaybackBuffer::clockRunning() {
    CriticalSectionHolder hold(&m_lock);
    return m_clockWallStart != -1;
}

int32_t PlaybackBuffer::clockPosition() {
    CriticalSectionHolder hold(&m_lock);
    if (m_clockWallStart == -1)
        return m_clockMediaStart;
    return std::max(0, m_owner->nowMs() - m_clockWallStart) + m_clockMediaStart;
}

int32_t PlaybackBuffer::catchUpRate() {
    CriticalSectionHolder hold(&m_lock);
    if (!m_owner->dataGenerationMode() && (m_recorded || m_owner->hasProgressiveLoader()))
        return 0;
    const int64_t most = m_owner->bufferTimeMax();
    if (most == 0)
        return 0;
    const int64_t length = bufferedLength(true);
    if (length < most)
        return 0;
    const int64_t spare = std::max<int64_t>(0, most - int64_t(m_bufferTime.load()));
    if (2 * spare < length - most)
        return 16;
    if (spare < length - most)
        return 32;
    return 64;
}

int32_t PlaybackBuffer::playTime() {
    CriticalSectionHolder hold(&m_lock);
    const int32_t now = m_owner->nowMs();
    int64_t samples = 0;
    int32_t lastPull = -1;
    bool drained = false;
    const bool hasChannel = m_owner->audioClock(&samples, &lastPull, &drained);
    if (m_clockWallStart != -1 && !hasChannel && !m_owner->hasAudioTrack()) {
        const int32_t rate = catchUpRate();
        if (rate != 0 && now >= rate + m_catchUpTick) {
            m_clockMediaStart += 1;
            m_catchUpTick = now;
        }
    }
    if (m_clockWallStart != -1 && m_owner->hasAudioTrack() && !m_owner->timeJumpPending() && hasChannel) {
        double t = double(samples) * 1000.0 / 44100.0 + m_clockMediaStart;
        if (!(m_owner->isPaused() && m_owner->hasProgressiveLoader()) && lastPull != -1)
            t += now - lastPull;
        if (m_endOfStream && drained && m_heads[MediaMessage::kKindAudio] == nullptr)
            return int32_t(std::lround(std::max(t, double(now - m_lastClockWall) + m_lastClockValue)));
        m_lastClockValue = t;
        m_lastClockWall = now;
        return int32_t(std::lround(t));
    }
    if (m_clockWallStart != -1 && !m_owner->hasAudioTrack())
        return clockPosition();
    return int32_t(m_owner->timeSeconds() * 1000);
}

// ---- Statuses ----

void PlaybackBuffer::postSeekNotify(int32_t time) {
    CriticalSectionHolder hold(&m_lock);
    m_seekNotifyPending = true;
    m_playStartPending = true;
    m_seekNotifyTime = time;
}

void PlaybackBuffer::postStepNotify() {
    CriticalSectionHolder hold(&m_lock);
    m_stepNotifyPending = true;
    m_playStartPending = true;
}

void PlaybackBuffer::postPause(bool paused) {
    CriticalSectionHolder hold(&m_lock);
    (paused ? m_pausePending : m_unpausePending) = true;
}

void PlaybackBuffer::postPlayStart(bool withStop) {
    CriticalSectionHolder hold(&m_lock);
    m_playStartPending = true;
    m_playStopPending = m_playStopPending || withStop;
}

void PlaybackBuffer::clearMarkers() {
    CriticalSectionHolder hold(&m_lock);
    m_pausePending = m_unpausePending = false;
    m_playStartPending = m_playStopPending = false;
    m_seekNotifyPending = m_stepNotifyPending = false;
    m_flushPending = false;
    m_emptyTime = m_fullTime = -1;
}

void PlaybackBuffer::notifyStatus() {
    bool pause, unpause, seek, step, start, stop, flush;
    int32_t seekTime, emptyTime, fullTime;
    {
        CriticalSectionHolder hold(&m_lock);
        const int32_t now = m_owner->nowMs();
        if (m_bufferTime == 0 || now - m_lastNotifyTime < kNotifyIntervalMs)
            return;
        m_lastNotifyTime = now;
        pause = std::exchange(m_pausePending, false);
        unpause = std::exchange(m_unpausePending, false);
        seek = std::exchange(m_seekNotifyPending, false);
        seekTime = m_seekNotifyTime;
        step = std::exchange(m_stepNotifyPending, false);
        start = std::exchange(m_playStartPending, false);
        stop = std::exchange(m_playStopPending, false);
        flush = std::exchange(m_flushPending, false);
        emptyTime = std::exchange(m_emptyTime, -1);
        fullTime = std::exchange(m_fullTime, -1);
        if (fullTime != -1)
            m_wasFull = true;
    }
    if (pause)
        m_owner->dispatchBufferStatus("NetStream.Pause.Notify", nullptr);
    if (unpause)
        m_owner->dispatchBufferStatus("NetStream.Unpause.Notify", nullptr);
    if (seek) {
        const std::string description = "Seeking " + std::to_string(seekTime) + ";client-inBufferSeek";
        m_owner->dispatchBufferStatus("NetStream.Seek.Notify", description.c_str());
    }
    if (step)
        m_owner->dispatchBufferStatus("NetStream.Step.Notify", nullptr);
    if (!m_owner->hasProgressiveLoader() && !m_owner->dataGenerationMode() && (start || stop))
        m_owner->notePlayReported(start, stop);
    if (start) {
        m_owner->dispatchBufferStatus("NetStream.Play.Start", nullptr);
        if (stop)
            m_owner->dispatchBufferStatus("NetStream.Play.Stop", nullptr);
    }
    const bool emptyFirst = earlier(emptyTime, fullTime);
    if (emptyFirst && emptyTime != -1)
        m_owner->dispatchBufferStatus("NetStream.Buffer.Empty", nullptr);
    if (fullTime != -1)
        m_owner->dispatchBufferStatus("NetStream.Buffer.Full", nullptr);
    if (!emptyFirst && emptyTime != -1)
        m_owner->dispatchBufferStatus("NetStream.Buffer.Empty", nullptr);
    if (flush || stop)
        m_owner->dispatchBufferStatus("NetStream.Buffer.Flush", nullptr);
}

int32_t PlaybackBuffer::clockMediaStart() {
    CriticalSectionHolder hold(&m_lock);
    return m_clockMediaStart;
}

void PlaybackBuffer::shiftClockMediaStart(int32_t ms) {
    CriticalSectionHolder hold(&m_lock);
    m_clockMediaStart += ms;
}
