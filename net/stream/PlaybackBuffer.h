// PlaybackBuffer: the received messages of one playing stream waiting to be
// decoded, a queue per media kind (audio, video, data, type 23), with the
// buffering state the stream's buffer statuses describe and the play clock
// the engine keeps its time by. Sources push from network and loader
// threads, the decode thread pops, the engine step asks for lengths, the
// clock and the pending statuses: everything is under one recursive lock.
// Statuses are dispatched outside it.
//
// What it needs of its stream it asks through PlaybackBufferOwner, so the
// buffer links no player code.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ios/system/PlatformCriticalSection.h"

class MediaMessage;

// What the buffer reads and tells of the stream that owns it.
class PlaybackBufferOwner {
public:
    // The player's clock in milliseconds.
    virtual int32_t nowMs() = 0;
    // Set after a server-side transition: only the message that continues
    // the last video is taken.
    virtual bool resumeWait() = 0;
    virtual void setResumeWait(bool on) = 0;
    virtual bool hasProgressiveLoader() = 0;
    virtual bool dataGenerationMode() = 0;
    virtual bool isPaused() = 0;
    // No mixer channel could be had: audio is dropped.
    virtual bool audioDisabled() = 0;
    virtual bool hasAudioTrack() = 0;
    virtual bool inBufferSeekActive() = 0;
    virtual int32_t contentVersion() = 0;
    // The newest audio and video times handed to the decoder (-1: none).
    virtual int32_t lastAudioFedTime() = 0;
    virtual int32_t lastVideoFedTime() = 0;
    virtual bool playbackCompleted() = 0;
    // The stream time, and the pending start of a time jump.
    virtual double timeSeconds() = 0;
    virtual bool timeJumpPending() = 0;
    virtual int32_t pendingStartTime() = 0;
    // The clock stopped: the time jumps to `startMs` once it runs again.
    virtual void pendTimeJump(int32_t startMs) = 0;
    // A jump is due, its start left as it is.
    virtual void markTimeJump() = 0;
    virtual uint32_t bufferTimeMax() = 0;
    // The buffer ran empty: the stream raises its smallest buffer time
    // (higher after the first time) and applies it when that grows. Called
    // outside the buffer's lock.
    virtual void noteRebuffer() = 0;
    // A play start or stop reached script (server streams keep both).
    virtual void notePlayReported(bool started, bool stopped) = 0;
    virtual void dispatchBufferStatus(const char* code, const char* description) = 0;
    // The mixer channel playing the stream's audio: false without one.
    // Samples played count at 44.1 kHz; `lastPullMs` is -1 before a pull.
    virtual bool audioClock(int64_t* samplesPlayed, int32_t* lastPullMs, bool* drained) = 0;
    // Buffering ended: the mixer may play the player's channels again.
    virtual void resumeAudio() = 0;

protected:
    ~PlaybackBufferOwner() = default;
};

class PlaybackBuffer {
public:
    static constexpr int kKinds = 4;
    // A video command frame at exactly 1 ms marks where a client seek starts.
    static constexpr uint32_t kSeekStartMarkerTime = 1;
    static constexpr int32_t kNotifyIntervalMs = 100;

    explicit PlaybackBuffer(PlaybackBufferOwner* owner);
    ~PlaybackBuffer();
    PlaybackBuffer(const PlaybackBuffer&) = delete;
    PlaybackBuffer& operator=(const PlaybackBuffer&) = delete;

    PlatformCriticalSection& lock() { return m_lock; }

    // `value` 1 with keepData asks for a flush report only; keepData 0
    // deletes every queued message and starts buffering afresh.
    void reset(int value, bool keepData);
    // Takes the message over (deleted when refused); false when refused.
    bool push(MediaMessage* message, bool force);
    // A data message (type 18) queued without the push rules.
    void pushData(MediaMessage* message);
    MediaMessage* popHead(int kind);
    MediaMessage* peekHead(int kind);
    // A message popped from the head goes back there (a decoder refused it).
    void restoreHead(int kind, MediaMessage* message);
    // Drops from `time` on; with `addEndOfSequence` an AVC video tail gets
    // an end-of-sequence message at that time.
    void truncateFrom(uint32_t time, bool addEndOfSequence);

    uint32_t bufferedLength(bool includePlayPosition);
    double bytesQueued(int kind);
    double durationQueued(int kind);
    uint32_t latestTimestamp();
    // The oldest audio or video timestamp queued, -1 when none is.
    int32_t earliestTimestamp();
    bool isEmpty(int kind);

    bool isFull(const MediaMessage* justPushed);
    void checkFull(const MediaMessage* justPushed);
    // Must not be called holding the buffer's lock (the owner is told).
    void enterBuffering();
    void setBufferTime(uint32_t ms);
    uint32_t bufferTime();
    // For the owner's quick checks on its own thread.
    uint32_t bufferTimeUnlocked() const { return m_bufferTime.load(); }
    void markEndOfStream();
    void clearEndOfStream();
    void setRecorded(bool recorded);
    bool recorded();
    bool buffering();
    bool endOfStream();
    bool awaitingKeyframe();

    // The play clock.
    void startClock(int32_t wallMs, int32_t mediaMs);
    void stopClock();
    bool clockRunning();
    int32_t clockPosition();
    int32_t playTime();
    int32_t catchUpRate();
    // The media time the clock started from; the audio moves it to stay
    // on what was heard.
    int32_t clockMediaStart();
    void shiftClockMediaStart(int32_t ms);

    // Runs at most every 100 ms: the pending statuses, in their order.
    void notifyStatus();
    void postSeekNotify(int32_t time);
    void postStepNotify();
    void postPause(bool paused);
    void postPlayStart(bool withStop);
    // Forgets the pending reports (close).
    void clearMarkers();

    int32_t lastVideoTime();
    int32_t lastArrivalTime();

    // ---- History (PlaybackHistory.cpp) ----
    // A copy of a message handed to the decoder while in-buffer seek is in
    // effect, the history trimmed to `backBufferTime` before the play
    // position (or the message, when earlier).
    void recordPlayed(const MediaMessage& message, uint32_t backBufferTime, int64_t playPosition);
    // Positions history and queues at `time`; false (nothing changed) when
    // it lies outside what is buffered. A stream with audio gets an empty
    // audio message at the target first.
    bool seekInBuffer(uint32_t time, bool hasAudioTrack);
    // The span the history covers up to the play position (-1: its end).
    double backBufferLength(int64_t playPosition);
    // The time of the frame `frames` frames past `from` (back when
    // negative), in display order, over history and queue (video, or audio
    // without video); -1 when they do not reach that far.
    int32_t stepTarget(int32_t frames, int64_t from, bool hasVideo);
    MediaMessage* historyHead(int kind);
    // A data message whose first value is the name "onMetaData".
    static bool isOnMetaData(const MediaMessage& message);

private:
    bool accepts(const MediaMessage& message);
    bool keeps(const MediaMessage& message);
    void append(MediaMessage* message);
    void unlink(int kind, MediaMessage* message);
    void deleteQueues();
    bool duplicatesTail(const MediaMessage& message);
    static bool isSeekStartMarker(const MediaMessage& message);
    void clearHistory();
    // A message cut off the video history: an AVC configuration is kept.
    void keepCutVideo(MediaMessage* message);
    bool spanHolds(int kind, uint32_t time);

    PlaybackBufferOwner* m_owner;
    PlatformCriticalSection m_lock;
    MediaMessage* m_heads[kKinds] = {};
    MediaMessage* m_tails[kKinds] = {};
    MediaMessage* m_historyHeads[kKinds] = {};
    MediaMessage* m_historyTails[kKinds] = {};
    MediaMessage* m_savedAvcConfig = nullptr;
    MediaMessage* m_savedMetaData = nullptr;
    bool m_wasFull = false;
    bool m_dropEarlyAudio = false;
    int32_t m_lastArrivalTime = -1;
    int32_t m_lastVideoTime = -1;
    bool m_pausePending = false;
    bool m_unpausePending = false;
    bool m_playStartPending = false;
    bool m_playStopPending = false;
    bool m_seekNotifyPending = false;
    int32_t m_seekNotifyTime = 0;
    bool m_stepNotifyPending = false;
    bool m_recorded = false;
    bool m_buffering = true;
    bool m_endOfStream = false;
    bool m_flushPending = false;
    bool m_awaitKeyframe = true;
    bool m_keptDataReset = false;
    int32_t m_emptyTime = -1;
    int32_t m_fullTime = -1;
    std::atomic<uint32_t> m_bufferTime{0};
    int32_t m_lastNotifyTime = 0;
    int32_t m_clockWallStart = -1;
    int32_t m_clockMediaStart = 0;
    double m_lastClockValue = 0;
    int32_t m_lastClockWall = 0;
    int32_t m_catchUpTick = 0;
};
