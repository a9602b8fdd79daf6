// NetStreamEngine: the native side of one NetStream. It plays a server
// stream (the received messages wait in its playback buffer; its engine
// step reports the buffer statuses and keeps the stream's time by the play
// clock) or publishes one (the microphone's packets wait in the stream),
// sends its commands on four message channels of its connection (audio,
// video, data and commands, other) and keeps the raw bytes of the last
// "onMetaData" and "onXMPData" data messages, which script reads decoded
// through the stream's info. What the audio side reads of it (the catch-up
// rate its playback buffer gives, the buffer limit of its audio output, the
// jitter-buffer option, the transform of its voice frames) is read by the
// mixer's output thread and the audio queue's thread.
//
// The engine keeps the stream's time by the clock and reports statuses;
// what the clock passed goes, as samples, to its media component (set up
// from the queued codecs when the engine has a pipeline), which hands back
// the frame due at each step and PCM for the mixer's pulls.
//
// A playing stream's data feeder thread hands what is buffered to the
// component ahead of the clock, as far as the component takes it.
//
// Locks: the decode lock, then the state lock, then the playback buffer's.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "media/audio/SoundXform.h"
#include "net/stream/ArrivalQueue.h"
#include "net/stream/ByteRateMeter.h"
#include "net/stream/FrameRateRing.h"
#include "net/stream/MediaComponent.h"
#include "net/stream/NetStreamConnectionLink.h"
#include "net/stream/OutgoingMediaQueue.h"
#include "net/stream/PlaybackBuffer.h"
#include "net/stream/PlayedMediaRecord.h"
#include "net/stream/PublishedMediaSource.h"
#include "net/stream/SampleReplayCache.h"
#include "net/stream/StreamAudioChannel.h"
#include "net/stream/StreamCall.h"
#include "net/stream/StreamLiveSound.h"
#include "net/stream/StreamSoundOutput.h"
#include "net/stream/StreamSoundTimeline.h"
#include "net/stream/VideoSurfaceProvider.h"
#include "net/stream/rtmp/MessageChannel.h"
#include "platform/ios/system/ThreadEvent.h"
#include "platform/ios/system/TSafeThread.h"

class MediaMessage;
class MediaSample;
class ProgressiveStreamControl;
class StreamControl;
class PublishedMediaSource;
class VideoSourceLink;
class VideoSurfaceProvider;
class VideoSurfaceView;
struct VideoRecord;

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
    // The frame due goes to the attached Video nodes; false when the
    // display refused it (the engine gives it back). With no node attached
    // the frame counts as taken.
    virtual bool showFrame(const FrameInfo& frame) = 0;
    // Whether the record's node is a StageVideo plane (its decoder then
    // writes into the plane's textures), and the view it is drawn in (null:
    // the player's). An output that cannot tell shows on Videos only, in
    // the player's view.
    virtual bool showsOnStageVideo(const VideoRecord&) const { return false; }
    virtual VideoSurfaceView* viewOf(const VideoRecord&) { return nullptr; }
};

// The script side of a stream, told when the stored data messages change
// (and when the engine goes) so that what it decoded from them is dropped.
class NetStreamInfoCache {
public:
    virtual void resetInfoCache() = 0;

protected:
    ~NetStreamInfoCache() = default;
};

class NetStreamEngine : private PlaybackBufferOwner {
public:
    // The data messages the engine keeps a copy of.
    enum DataMessage { kMetaData, kXmpData };
    enum StreamMode : int32_t { kIdle = 0, kPublishingMode = 1, kPlayingMode = 2 };
    // The channels by kind, with the chunk writer's weights.
    enum ChannelKind : int32_t { kAudioChannel = 0, kVideoChannel = 1, kDataChannel = 2, kOtherChannel = 3 };
    static constexpr int kChannelCount = 4;
    // A codec id or audio codec word of a track the stream does not have.
    static constexpr int32_t kNoTrack = 2048;
    static constexpr uint32_t kInitialMinBufferTime = 2000;
    static constexpr uint32_t kFirstRebufferTime = 5000;
    static constexpr uint32_t kLaterRebufferTime = 10000;
    static constexpr uint32_t kDefaultMaxPauseBufferTime = 600000;
    static constexpr uint32_t kDefaultBackBufferTime = 3000;
    static constexpr uint16_t kSetBufferLengthEvent = 3;
    static constexpr uint8_t kCommandAmf0 = 20;
    static constexpr uint8_t kCommandAmf3 = 17;
    static constexpr uint8_t kDataAmf0 = 18;
    static constexpr uint8_t kDataAmf3 = 15;

    // Without a connection the engine plays nothing and sends nothing.
    explicit NetStreamEngine(NetStreamConnectionLink* connection = nullptr);
    NetStreamEngine(const NetStreamEngine&) = delete;
    NetStreamEngine& operator=(const NetStreamEngine&) = delete;

    // ---- What the script side replaces ----
    // A status of the stream: the base engine keeps the codes in order.
    virtual void dispatchStatus(const char* code, const char* level, const char* description);
    const std::vector<std::string>& dispatchedCodes() const { return m_dispatchedCodes; }
    // The seek of reseekToCurrentTime: the stream's call "seek" with the
    // time in ms; a legacy stream calls its object's "seek" instead.
    virtual void seekScriptTo(double seconds);
    // A frame went on screen in this step (content of SWF 10 and later):
    // the script side sends "render"; the base counts them.
    virtual void dispatchRender() { m_renderEvents++; }
    int32_t renderEvents() const { return m_renderEvents; }
    // A command (type 20, or 17) and a data message (type 18, or 15) the
    // server sent the stream, in the frame's service. Only the script side
    // reads them.
    virtual void receiveCommand(const MediaMessage& message);
    // A legacy NetStream's engine (a LegacyNetStream), rather than a script
    // one's or a bare engine.
    virtual bool isLegacyStream() const { return false; }
    virtual void receiveDataMessage(const MediaMessage& message);
    // Delivers the next data message when its time came; false when none
    // is due. "onPlayStatus" with "NetStream.Play.Complete" waits for the
    // end of playback.
    bool dispatchNextData();
    // Whether peers' flows toward the connection may come for this stream
    // (a publisher to peers); fixed before the stream is listed.
    virtual bool takesPeerFlows() const { return false; }
    // A stream whose far end is one peer: it plays a far peer's stream, or
    // serves a peer that subscribed. Its id is the connection's own, which
    // the server does not know.
    virtual bool isPeerStream() const { return false; }
    // A stream within a group: the server knows nothing of it.
    virtual bool isGroupStream() const { return false; }
    bool checkPolicyFile() const { return m_checkPolicyFile; }
    void setCheckPolicyFile(bool on) { m_checkPolicyFile = on; }
    // Whether a peer-to-peer connection sends the stream's audio, video
    // and data until acknowledged (the network thread reads them). Audio
    // starts at 2, read as true, until script sets it.
    enum ReliableKind : int { kReliableAudio = 0, kReliableVideo = 1, kReliableData = 2 };
    bool isReliable(int kind) const { return m_reliable[kind].load() != 0; }
    void setReliable(int kind, bool on) { m_reliable[kind].store(on ? 1 : 0); }
    bool useHardwareDecoder() const { return m_useHardwareDecoder; }
    void setUseHardwareDecoder(bool on) { m_useHardwareDecoder = on; }
    // Cleared when playing starts: the decoder choice is made then.
    bool hardwareDecoderChoice() const { return m_hardwareDecoderChoice; }
    // The grants of the last "|RtmpSampleAccess" message.
    void setSampleAccess(bool audio, bool video) {
        m_audioSampleAccess = audio;
        m_videoSampleAccess = video;
    }
    bool audioSampleAccess() const { return m_audioSampleAccess; }
    bool videoSampleAccess() const { return m_videoSampleAccess; }

    // ---- Lifecycle (main thread) ----
    NetStreamConnectionLink* connection() const { return m_connection; }
    int32_t connectionTime();
    // Stops playing or publishing; the engine stays usable.
    void close(bool disposing);
    void resetPlayback(bool keepControl, bool destroyParts);
    void applyBufferTime(uint32_t ms, bool clearQueues);
    // Forgets the end of the stream and the timing marks.
    void clearPlayFlags();
    // The media arriving now belong to another stream (a group's multicast
    // stream of the played name started again): the time jumps to the new
    // stream's first time stamp and the old stream's end is forgotten.
    // What is buffered stays, since the new stream's first messages may be
    // in it already.
    void restartIncomingStream();
    // The script object goes: the stream closes for good.
    void dispose();
    // The connection closed: nothing is sent or received any more.
    void loseConnection();
    // Main thread (NetStreamRebind.cpp): the stream leaves its connection
    // for `next` when both servers keep streams across connections; it
    // then waits for its new stream id. False, and nothing changes,
    // otherwise. The caller lists the stream with `next`.
    bool moveToConnection(NetStreamConnectionLink* next);
    // The server's createStream answer: every channel takes the id; with a
    // buffer time the server is told it.
    void takeStreamId(uint32_t id);

    // ---- Engine control ----
    // NetStream.bufferTime in ms: the buffer, the decode side and (with a
    // connection) the server's SetBufferLength; nothing when unchanged.
    void setBufferTime(uint32_t ms);
    uint32_t bufferTime() const { return m_bufferTime; }
    uint32_t minBufferTime() const { return m_minBufferTime; }
    uint32_t maxPauseBufferTime() const { return m_maxPauseBufferTime; }
    void setMaxPauseBufferTime(uint32_t ms) { m_maxPauseBufferTime = ms; }
    // The mixer's thread reads it for the catch-up rate.
    uint32_t bufferTimeMax() override { return m_bufferTimeMax.load(); }
    void setBufferTimeMax(uint32_t ms) { m_bufferTimeMax.store(ms); }
    uint32_t backBufferTime() const { return m_backBufferTime; }
    void setBackBufferTime(uint32_t ms) { m_backBufferTime = ms; }
    bool inBufferSeekSetting() const { return m_inBufferSeekSetting; }
    void setInBufferSeekSetting(bool on) { m_inBufferSeekSetting = on; }
    // In effect: a setting, a playback buffer in use, no progressive
    // loader, and a server that announced in-buffer seek.
    bool inBufferSeekActive() override;
    // A seek served from the buffer: true when `targetMs` lay in what is
    // buffered (history included); the stream then plays from there and
    // reports "NetStream.Seek.Notify", later "NetStream.Seek.Complete".
    bool seekInBuffer(int32_t targetMs) { return positionInBuffer(targetMs, false); }
    // NetStream.step: the frame `frames` away (back when negative) in the
    // buffer, with "NetStream.Step.Notify" and later "NetStream.Step.
    // Complete"; false when in-buffer seek is not in effect, a seek or
    // step still waits or the buffer does not reach that far.
    bool step(int32_t frames);
    double backBufferLength();
    // The server's stream events for this stream id (network threads); a
    // recorded stream buffers at least the smallest buffer time from the
    // next engine step.
    void onStreamBegin(bool begin);
    void onStreamRecorded(bool recorded);
    void markEndOfStream() { m_buffer.markEndOfStream(); }

    // ---- Server messages (network threads) ----
    // Audio, video and data go to the playback buffer, or with bufferTime 0
    // to the arrival queue (audio to the stream's timelines when it has
    // any); commands wait in the data channel for the frame's service.
    // Takes the message over.
    void receiveMessage(MediaMessage* message);
    // Zero-buffer audio: each timeline gets it (a copy for all but the
    // last), else the arrival queue; audio of a sound format no decoder
    // takes goes.
    void pushToTimelines(MediaMessage* message);
    // The timelines the stream's sound is attached to (main thread); with
    // `replace` the list is emptied first.
    void attachTimeline(StreamSoundTimeline* timeline, size_t position, bool replace);
    void detachTimeline(StreamSoundTimeline* timeline);

    // A Video that switched its decoder asks for the current position
    // again: a seek to the stream's time, as script's own seek would go.
    // Nothing while a jump waits for its start, or while script appends
    // the media.
    void reseekToCurrentTime();

    // ---- Commands ----
    // A command message on the data channel: the name, the transaction id,
    // null, then the values; AMF3 streams send type 17 with a leading 0.
    void sendCommand(const char* name, double transactionId, const std::vector<CommandValue>& values);
    // Bytes of one command body, already written.
    void sendCommandBody(const uint8_t* bytes, int32_t length, bool amf3);
    // A data message (an AMF0 body) on the data channel: type 18, or 15
    // with a leading 0 when the connection's streams use AMF3.
    void sendDataMessage(const uint8_t* body, int32_t length, uint32_t timestamp);
    MessageChannel& channel(int kind) { return m_channels[kind]; }
    // The control the stream's connection needs, made when missing (a
    // server's); a null connection's is set by the side that knows the
    // player.
    StreamControl& control();
    void setControl(std::unique_ptr<StreamControl> control);
    // The control of a stream on a connection to null, when it has one
    // (none is made).
    ProgressiveStreamControl* progressiveControl() const;
    // A named command of the stream's call operation ("play2" and
    // "loadMetadata", "play", "seek", "pause", "publish") offered to its
    // control; a play2 the control rewrote runs as that play. False when
    // the command goes to the server as the caller gave it.
    bool runNamedCommand(const std::string& name, StreamCall& call);

    // The component the data feeder hands samples to (the engine keeps a
    // count). Without one given or a pipeline to build, the media the
    // clock passed go undecoded.
    void setMediaComponent(MediaComponent* component);
    // ---- Decoder setup (NetStreamDecoderSetup.cpp) ----
    // What builds the stream's decoding pipeline (the player's media
    // side). With one, each play sets its component up from the queued
    // media once the buffer allows; without, the component given stays and
    // takes the samples unopened.
    using PipelineFactory = MediaComponent* (*)();
    void setPipelineFactory(PipelineFactory factory) { m_pipelineFactory = factory; }
    bool decoderSetupPending() const { return m_setupPending.load(); }
    // The decoder's own share of the buffer time, told to the component.
    uint32_t decoderBufferTime() const { return m_decoderBufferTime.load(); }
    // The first audio byte (or kNoTrack) the decoder was set up with.
    int32_t pendingAudioFlags() const { return m_pendingAudioFlags.load(); }
    int32_t pendingVideoCodec() const { return m_pendingVideoCodec.load(); }
    OutputFormat outputFormat() const {
        CriticalSectionHolder hold(&m_stateLock);
        return m_outputFormat;
    }
    // The stream ended: no codecs at setup, or its end was reached.
    bool playbackComplete() const { return m_playbackComplete.load(); }
    MediaComponent* mediaComponent() const { return m_component; }
    const SampleReplayCache& replayCache() const { return m_replayCache; }

    // ---- Data feeder (NetStreamDataFeeder.cpp) ----
    // One pass of the feeder thread: the start the clock waits for, then
    // the queued audio and video in timestamp order as far as the component
    // takes them. The thread runs one at least every 15 ms; a test runs one
    // to see its effect at once.
    void feedPass();
    bool dataFeederRunning() { return m_dataFeeder.isRunning(); }
    // The next engine step rebuilds the component: a codec changed that it
    // could not take.
    bool codecChangePending() const { return m_codecChangePending.load(); }
    // The end time of a play with a length: nothing later is handed over.
    static constexpr uint32_t kNoFeedLimit = 0xFFFFFFFF;
    uint32_t feedLimit() const { return m_feedLimit.load(); }
    DecoderEventSink& decoderEvents() { return m_decoderEvents; }

    // ---- Statistics (NetStreamStatistics.cpp) ----
    // Every message the stream sends or receives counts in its meters.
    void countMessage(uint32_t bytes, uint8_t type);
    // Rate and byte count of the meter for type 0 (all), 8, 9 or 18.
    double rateOf(int type);
    double bytesOf(int type);
    double peakRate();
    // Queued bytes and milliseconds of kind 0 (audio), 1 (video), 2 (data)
    // in the buffer in use. `withPending` adds what waits beyond it: for
    // data the held play-complete message, for audio and video what the
    // decoder still holds (bytes by its last statistics; milliseconds as
    // far as the last fed time stamp lies past the stream's time).
    double bufferByteLength(int kind, bool withPending = false);
    double bufferLengthMs(int kind, bool withPending = false);
    // What the engine's time getters and currentFPS read.
    uint32_t bufferedLength();
    double currentFps();
    uint32_t decodedFrames();
    bool isLive();
    // The bytes per second of what the decoder was handed, audio and video.
    double playbackBytesPerSecond();
    // The figures of a stream's info, named as script reads them, in the
    // order the info record takes them.
    struct InfoFigure {
        const char* name;
        double value;
    };
    static constexpr size_t kInfoFigureCount = 20;
    std::array<InfoFigure, kInfoFigureCount> infoFigures();
    // The frames the decoder reports dropped, by its last statistics.
    double droppedFrames() const { return double(m_decoderDroppedFrames.load()); }
    // From the first channel carried by a peer-to-peer flow: its smoothed
    // round-trip time in ms, 0 without one. The loss rate of type 8
    // (audio) or 9 (video): 1 less its channel's flow's delivery ratio,
    // else the stored one.
    double smoothedRtt();
    double lossRate(int type);
    // The loss rate of type 8 or 9 that the transport learnt from the
    // flows the stream's messages came on (network threads); the rate of
    // a channel without a flow of its own.
    void storeLossRate(uint8_t type, double rate);
    // On close, with the external-video log enabled: one line of what was
    // decoded and shown (nothing before a frame gave a rate).
    void writeCodecStatistics();
    // The last value told to the player: a component exists and the
    // stream is not paused.
    bool streamActive() const { return m_streamActive; }
    // Another stream's decoder told the player: the engine takes no action
    // on it and only counts it.
    void onOtherStreamActive(bool /*flag*/) { m_otherStreamNotices++; }
    int32_t otherStreamNotices() const { return m_otherStreamNotices; }

    // ---- Engine step (main thread) ----
    // The buffer statuses, the decoder's setup, the time by the play clock
    // and the frame due then. 1 when a new frame went on screen.
    int process();
    double time() const { return m_time; }
    // A publishing stream's time is the connection's less this origin, in
    // seconds, refreshed when it sends.
    double timeOrigin() const { return m_timeOrigin; }
    void setTimeOrigin(double seconds) { m_timeOrigin = seconds; }
    void refreshTime() { m_time = connectionTime() / 1000.0 - m_timeOrigin; }
    int32_t streamMode() const { return m_streamMode; }
    bool isPaused() override { return m_paused; }
    int32_t videoCodecId() const { return m_videoCodecId; }
    int32_t audioCodecByte() const { return m_audioCodecByte; }
    const std::string& currentStreamName() const { return m_currentStreamName; }
    // After play(null) on a null connection: script appends the media.
    bool appendBytesMode() const { return m_appendBytesMode.load(); }
    PlaybackBuffer& playbackBuffer() { return m_buffer; }
    ArrivalQueue& arrivalQueue() { return m_arrival; }
    // The publishing side's send queue, on while the buffer time and the
    // stream id are set.
    OutgoingMediaQueue& outgoingQueue() { return m_outgoing; }
    // Zero-buffer play: what arrives is shown as it comes.
    bool directFeed() const { return m_buffer.bufferTimeUnlocked() == 0; }
    bool serverStarted() const { return m_serverStarted; }
    bool serverStopped() const { return m_serverStopped; }
    bool inStatusDispatch() const { return m_inStatusDispatch; }
    void setInStatusDispatch(bool on) { m_inStatusDispatch = on; }
    bool pendingClose() const { return m_pendingClose; }
    void setPendingClose(bool on) { m_pendingClose = on; }
    // Expected "NetStream.Pause.Notify" answers to the client's own pause.
    int32_t expectedPauseNotifications() const { return m_expectedPauseNotifications; }
    void expectPauseNotification() { m_expectedPauseNotifications++; }
    // Lowers the count and answers true when one was expected.
    bool swallowPauseNotification();
    // The engine's own bookkeeping of a status the server sent the stream
    // (its code and "details"): the play start and stop, the stream's name,
    // the answers to the client's own pause and unpause. True when the
    // status is one of those answers and reaches no script.
    bool noteServerStatus(const std::string& code, const std::string* details);
    void noteServerStart();
    void noteServerStop();
    // The SWF version of the content that made the stream.
    void setContentVersion(int32_t version) { m_contentVersion = version; }
    int32_t requestedStart() const { return m_requestedStart; }
    // The stream's name for "details" of a play start.
    void setCurrentStreamName(std::string name) { m_currentStreamName = std::move(name); }

    // The rate the mixer plays the stream's channel at, read at each block
    // it mixes: 0 on time; n (16, 32 or 64) for a live stream holding more
    // than its bufferTimeMax, one frame in n then going. Takes the buffer's
    // lock under the mixer's sound lock.
    int32_t catchUpFactor() { return m_buffer.catchUpRate(); }

    // Milliseconds of audio queued from which messages are dropped.
    int32_t bufferLimitMs() const { return m_bufferLimitMs.load(std::memory_order_relaxed); }
    void setBufferLimitMs(int32_t limit) { m_bufferLimitMs.store(limit, std::memory_order_relaxed); }

    bool jitterBufferOption() const { return m_jitterBuffer.load(std::memory_order_relaxed); }
    void setJitterBufferOption(bool on) { m_jitterBuffer.store(on, std::memory_order_relaxed); }

    SoundXform soundXform() const {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_soundXform;
    }
    // Main thread: a playing channel takes it too.
    void setSoundXform(const SoundXform& xform);

    // ---- Stream sound (NetStreamSound.cpp) ----
    // One hour of 44.1 kHz samples: the counters drop it, the clock base
    // gains its milliseconds.
    static constexpr int64_t kHourOfSamples = 158760000;
    static constexpr int32_t kHourMs = 3600000;
    // Audio this far from the clock moves the clock.
    static constexpr int32_t kDriftToleranceMs = 50;
    // The mixer channel playing the stream's audio (main thread; null
    // detaches it). Its owner detaches it before it goes.
    void setAudioChannel(StreamAudioChannel* channel);
    // Where the stream's channels are started (none: nothing is heard and
    // the clock runs by the wall).
    void setSoundOutput(std::unique_ptr<StreamSoundOutput> output);
    // A channel for the stream's audio, after stopping any: the clock then
    // follows what it plays. A mixer that refuses one disables the
    // stream's audio: its queued audio goes and video plays on.
    void startAudioChannel();
    void stopAudioChannel();
    bool audioDisabledNow() const { return m_audioDisabled.load(); }
    // The mixer's pull (its thread): up to `frames` frames of PCM from the
    // component into `buffer`; answers the frames produced. Keeps the play
    // clock on the audio delivered and buffers again when the component
    // runs dry near the buffer's end.
    int32_t readStreamAudio(uint8_t* buffer, int32_t frames);
    // The component's volume: the transform's volume scaled by the
    // player's global volume (0..100), told when it changed or forced.
    void pushVolume(bool force, int32_t globalVolume);
    int64_t samplesDelivered() const { return m_samplesDelivered.load(); }
    int32_t lastAudioReadTime() const { return m_lastAudioReadTime.load(); }
    // The live sound player (main thread): made by the sound output while
    // the stream plays without a buffer time, gone with a buffer time.
    void ensureSoundChannel();
    bool hasLiveSound();
    // The jitter buffer of the stream's audio source, its live sound
    // player: none without one. Setting it also sets the option a later
    // player starts with; without a player nothing changes.
    std::optional<bool> audioSourceJitterBuffer();
    void setAudioSourceJitterBuffer(bool on);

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
    // The time of the frame last put on screen, -1 before one.
    int32_t lastFrameTime() const { return m_lastFrameTime.load(); }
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
    // sends the camera's instead. What Video and StageVideo objects attach
    // to is the engine's own source in front of the output: it keeps the
    // list of display objects the stream is shown on.
    NetStreamVideoOutput* videoOutput() const {
        return isPublishing() || !m_videoOutput ? nullptr : m_videoSource.get();
    }
    // Objects attached to the old output move to the new one.
    void setVideoOutput(std::unique_ptr<NetStreamVideoOutput> output);
    // The output itself, behind the engine's source.
    NetStreamVideoOutput* videoSink() const { return m_videoOutput.get(); }

    // ---- Display objects and decoding (NetStreamVideoGlue.cpp, main thread) ----
    // Lists the record's object at `position` (clamped). With `replace`
    // the first object (content of SWF 7 or below: every Video) is taken
    // off the stream and the list emptied first. The first object shows
    // the stream's frames; for content of SWF 7 or below every Video of
    // the list does. A new first object in another view, or a move between
    // Video and StageVideo output, rebuilds the decoder at the current
    // position from the replay cache.
    void attachDisplayObject(VideoRecord& record, size_t position, bool replace);
    void detachDisplayObject(VideoRecord& record);
    size_t displayObjectCount() const { return m_displayObjects.size(); }
    bool stageVideoOutput() const { return m_stageVideoOutput; }
    // Decoding stops: the feeder, the audio channel, the frame on screen
    // and the component go.
    void stopDecoding();
    // As stopDecoding; the next step builds the decoder again and replays
    // the cached samples into it.
    void resetDecoding();
    // The renderers' question before drawing: false while a decoder that
    // makes the display wait has reported no frame yet.
    bool isVideoReady() const;
    // The display context was rebuilt: a decoder bound to it (not a
    // software one) or anything the provider handed out must go.
    void onDisplayContextLost();
    // The next step shows the current frame again.
    void invalidatePresentedFrame() { m_presentedFrameKey = -1; }
    // Null before the first decoder setup.
    VideoSurfaceProvider* surfaceProvider() const { return m_surfaceProvider.get(); }

    // ---- Publishing ----
    // Tells the script side its cache is stale.
    virtual ~NetStreamEngine();
    bool isPublishing() const { return m_publishing.load(); }
    void setPublishing(bool on) { m_publishing.store(on); }
    uint32_t streamId() const { return m_streamId.load(); }
    // The publishing clock in ms: free-running from its first read, or the
    // connection's time plus an offset once restarted at a time.
    int32_t publishClock();
    // -1: continue from the current value; else start at `offset`.
    void restartPublishClock(int32_t offset);
    void setStreamId(uint32_t id) { m_streamId.store(id); }
    // The microphone's capture thread: takes the packet (its time the
    // microphone's own), stamped with the stream's id; its time, or -1 for
    // an empty packet, becomes the last audio time. It waits in the stream
    // until the main thread sends it.
    void sendPublishedAudio(MediaMessage* packet);
    // The oldest packet captured and not yet taken (the caller owns it), or
    // null.
    MediaMessage* takePublishedAudio();
    // Main thread, from the connection's frame service: the captured
    // packets go out through sendStreamMessage, their times moved onto the
    // publishing clock (the first packet after an attach takes the clock's
    // time, the rest keep the microphone's spacing). Peers' copies are made
    // here, never on the capture thread.
    void sendCapturedAudio();
    // A microphone was attached: its first packet takes the clock's time.
    void restartCapturedAudioTimes() { m_audioTimeBaseKnown = false; }
    int32_t lastAudioTime() const { return m_lastAudioTime.load(); }
    // A message of kind 0 (audio), 1 (video) or 2 (data) the stream
    // publishes; takes it over. It goes out with the stream's id, through
    // the outgoing media queue when `viaMediaQueue` and the queue is on,
    // else on the channel of its kind. A publisher to peers hands copies
    // to its subscribers instead.
    virtual void sendStreamMessage(MediaMessage* message, int kind, bool viaMediaQueue);
    // A publisher whose media reach peers directly, not through its own
    // connection's server; such a stream sends only while someone listens.
    virtual bool deliversDirectly() const { return false; }
    // The peers listening to a publisher that delivers directly (else 0).
    virtual int32_t subscriberCount() const { return 0; }
    // Whether the connection carries what the stream publishes now.
    bool connectionCanSend();

    // ---- Published devices (main thread) ----
    // The microphone and camera the stream publishes, kept by the devices
    // (they clear the link words when they let the stream go).
    PublishedMediaSource** microphoneLink() { return &m_microphone; }
    PublishedMediaSource* microphone() const { return m_microphone; }
    PublishedMediaSource** cameraLink() { return &m_camera; }
    PublishedMediaSource* camera() const { return m_camera; }
    // Both devices let the stream go.
    void detachMediaSources();
    // The camera's frame: the stream time of a video message stamped now
    // on the publishing clock, never earlier than the last one's.
    uint32_t nextVideoTime();
    // A camera frame the connection could not carry.
    void countDroppedVideoFrame() { m_droppedVideoFrames += 1; }
    double droppedVideoFrames() const { return m_droppedVideoFrames; }

private:
    friend class ServerStreamControl;
    friend class ProgressiveStreamControl;

    // A display object the stream is listed on (bound: the output shows
    // the stream on it).
    struct DisplayEntry {
        VideoRecord* record;
        bool bound;
    };

    // ---- What the playback buffer asks ----
    int32_t nowMs() override;
    bool resumeWait() override { return m_resumeWait.load(); }
    void setResumeWait(bool on) override { m_resumeWait.store(on); }
    bool hasProgressiveLoader() override { return m_progressiveLoader.load(); }
    bool dataGenerationMode() override { return m_appendBytesMode.load(); }
    bool audioDisabled() override { return m_audioDisabled.load(); }
    // Neither downloaded nor appended by script. Read by the feeder thread
    // without a virtual call: a derived engine's destruction, which
    // rewrites the object's virtual table, may run before the feeder stops.
    bool isServerStream() const { return !m_progressiveLoader.load() && !m_appendBytesMode.load(); }
    // Zero-buffer audio of a standard stream goes to the live sound player
    // when one exists: whether it does now.
    bool liveSoundTakesAudio();
    // Hands the audio message (off its queue) to the live sound player;
    // an empty one first ends the audio track, an AAC header first
    // becomes the saved configuration. Released when the player went.
    void playOnLiveSound(MediaMessage* message);
    void destroyLiveSound();
    // The engine goes: its timelines forget it.
    void forgetTimelines();
    // The clock follows the audio only while a mixer channel plays it and
    // has heard some; before, or without one, the wall clock runs (audio
    // that never decodes does not stop the stream's time).
    bool hasAudioTrack() override {
        return m_audioCodecByte.load() != kNoTrack && m_audioChannel.load() != nullptr &&
               m_lastAudioReadWall.load() != -1;
    }
    int32_t contentVersion() override { return m_contentVersion; }
    int32_t lastAudioFedTime() override { return m_lastAudioFedTime.load(); }
    int32_t lastVideoFedTime() override { return m_lastVideoFedTime.load(); }
    bool playbackCompleted() override { return m_playbackComplete.load(); }
    double timeSeconds() override { return m_time; }
    bool timeJumpPending() override { return m_timeJumpPending.load(); }
    int32_t pendingStartTime() override { return m_pendingStartTime.load(); }
    void pendTimeJump(int32_t startMs) override;
    void markTimeJump() override { m_timeJumpPending.store(true); }
    void noteRebuffer() override;
    void notePlayReported(bool started, bool stopped) override;
    void dispatchBufferStatus(const char* code, const char* description) override;
    bool audioClock(int64_t* samplesPlayed, int32_t* lastPullMs, bool* drained) override;
    void resumeAudio() override {}

    // What the channels ask of the stream.
    class ChannelLink final : public MessageChannelStream {
    public:
        explicit ChannelLink(NetStreamEngine* engine) : m_engine(engine) {}
        uint32_t streamId() override { return m_engine->m_streamId.load(); }
        void countMessage(const MediaMessage& message) override;
        bool isPeerToPeer() override { return false; }
        bool isFirstChannel(const MessageChannel* channel) override { return channel == &m_engine->m_channels[0]; }
        void openStreamDataFlow() override {}
        bool peerFlowsClosed() override { return false; }

    private:
        NetStreamEngine* m_engine;
    };

    void registerChannels();
    void unregisterChannels();
    void rebindConnection();
    void sendOnDataChannel(uint8_t type, const uint8_t* bytes, int32_t length, uint32_t timestamp);
    void sendBufferLength();
    // "deleteStream" with the stream id, on the connection's own channel.
    void sendDeleteStream();
    // The time by the clock, -1 while a jump waits; true when the clock
    // started.
    bool advanceTime();
    bool advanceDirectTime();
    void consumePlayed();
    // The component in use from now on (a count is taken).
    void installComponent(MediaComponent* component);
    // Zero-buffer play: an arrival goes to the component as a sample.
    void feedComponent(MediaMessage* message);
    void resetStatistics();
    // Each engine step: the decoder's statistics and its notice for the
    // player; the stream's active state told the player when it changed.
    void pollDecoderStatistics();
    void updateStreamActive();
    // A presented frame (or none) steps the frame-rate ring; a new one
    // joins the presented-video record.
    void updateFrameRate(bool newFrame);
    // A message the decoder took joins the played record of its kind
    // (the feeder's thread, its locks held).
    void notePlayed(const MediaMessage& message);
    // Zero-buffer play: the newest arrivals are taken, the time follows.
    void consumeArrivals();
    // The queue the decoder's feeder reads: the arrival queue while
    // playing without a buffer time, else the playback buffer. Callers
    // hold the state lock (and the buffer's, for the buffer).
    MediaMessage* peekQueued(int kind);
    MediaMessage* popQueued(int kind);
    void restoreQueued(int kind, MediaMessage* message);
    double queuedDurationMs(int kind);
    // The arrival queue changes under the state lock, so that a head the
    // feeder peeked stays valid through its pass.
    void pushArrival(MediaMessage* message);
    void clearArrivals();
    // The held end message goes once the media ran out after the end.
    void deliverEnd();
    // No audio or video waits in the buffer and the clock has reached the
    // last handed over (buffer lock held).
    bool mediaPlayedOut();
    // Presentation (NetStreamPresentation.cpp): the frame due at `timeMs`
    // goes on screen; true when a new one did.
    bool presentFrame(int32_t timeMs);
    // The frame on screen goes back to its component.
    void releaseCurrentFrame();
    void dimensionChange(int32_t width, int32_t height);
    // "render" for the frames shown since the last step.
    void reportPresented();
    // A seek or step waiting for its target: done once a frame at or past
    // it shows (without video, once the clock reaches it); script hears
    // of it at the step's end.
    void completeAwaitedTarget();
    void reportSeekComplete();
    // The play position in ms: the start waited for while a time jump is
    // pending, else the time.
    int64_t playPosition();
    bool positionInBuffer(int32_t targetMs, bool stepping);
    // Keeps a played message for in-buffer seeks (buffer lock held).
    void recordPlayed(const MediaMessage& message);
    static constexpr int32_t kRenderEventVersion = 10;
    // Buffered this little, with nothing queued, a stream buffers again.
    static constexpr uint32_t kStarvedAtMs = 79;
    // Decoder setup: whether the queued media allow it now, the setup
    // itself (main thread, no lock held), and a play that cannot decode.
    bool decoderMayStart();
    void setupDecoder();
    void failPlayback();
    void recomputeDecoderBufferTime();
    // Media queued after the stream completed: the decoder is built again.
    void restartAfterCompletion();
    // Samples that go before any further message (markers, configurations);
    // false when the component refused one.
    bool flushPendingSamples();
    // The feeder (decode, state and buffer locks held, but for the thread's
    // own start and stop, which hold none).
    static constexpr uint32_t kDataFeederStopMs = 100000;
    static constexpr uint32_t kFeedPassWaitMs = 15;
    void startDataFeeder();
    void stopDataFeeder();
    static void decodeThreadMain(void* engine);
    // True once the start the clock waits for is known.
    bool chooseStartTime();
    // A downloaded stream without audio whose next video lies more than
    // this past the play position (a gap in what was downloaded) jumps
    // there rather than holding one frame on screen that long.
    static constexpr int64_t kVideoGapJumpMs = 10000;
    void jumpOverVideoGap(const MediaMessage& head);
    // Nothing of either kind could go: the component hears the end once.
    void noteFeedEnd();
    // The component refused video while no audio is left to go with it.
    void checkAudioGone(const MediaMessage& refused);
    bool handOver(MediaSample* sample, int flag);
    // True when the message was consumed (handed over or dropped), false
    // when it must be offered again; a null message only flushes.
    bool feedMessage(MediaMessage* message, int kind, bool flag);
    bool takeVideoCommand(const MediaMessage& command);
    // True when the head of that kind cannot be handed over yet.
    bool handleCodecChange(int kind, const MediaMessage& head);
    bool handleVideoCodecChange(const MediaMessage& head);
    bool handleAudioCodecChange(const MediaMessage& head);
    // The AAC and AVC configurations in force go again before what comes.
    void resendAacConfig(int32_t time);
    void resendVideoConfig();
    void releaseConfigurations();
    // The decoder asked for the cached samples again: it seeks to the
    // earliest and they go before anything else.
    void replayCachedSamples();
    // The component for the codecs in use, opened; false when the play
    // failed.
    bool openDecoder();
    // A reset decoder comes back with the same codecs, at the cache.
    void rebuildDecoder();
    // Display objects (NetStreamVideoGlue.cpp).
    static std::unique_ptr<NetStreamVideoOutput> makeVideoSource(NetStreamEngine& engine);
    void bindDisplayObject(DisplayEntry& entry);
    // Takes the stream's picture off the object; with `clearBinding` the
    // record leaves the stream too.
    void unbindDisplayObject(DisplayEntry& entry, bool clearBinding);
    void bindShownObjects();
    void releaseDisplayObjects();
    // The engine goes: the records leave it without a node being touched
    // (the output, going too, lets go of its own).
    void forgetDisplayObjects();
    // The current frame again on the display when its key was cleared.
    bool presentAgain();

    NetStreamConnectionLink* m_connection;
    // Guards the play state the network threads touch; taken before the
    // buffer's lock.
    mutable PlatformCriticalSection m_stateLock;
    ChannelLink m_channelLink{this};
    // Meters: all, audio, video, data.
    PlatformCriticalSection m_meterLock;
    ByteRateMeter m_meters[4];
    // What the decoder took, by kind, and what was shown of the video:
    // under the meter lock.
    PlayedMediaRecord m_playedAudio;
    PlayedMediaRecord m_playedVideo;
    PlayedMediaRecord m_presentedVideo;
    PlatformCriticalSection m_frameRateLock;
    FrameRateRing m_frameRate;
    // The decoder's last statistics (the engine step writes them).
    std::atomic<uint64_t> m_decoderDroppedFrames{0};
    std::atomic<double> m_storedLossRates[2] = {0.0, 0.0};
    std::atomic<uint32_t> m_decoderQueuedAudio{0};
    std::atomic<uint32_t> m_decoderQueuedVideo{0};
    bool m_streamActive = false;
    int32_t m_otherStreamNotices = 0;
    MessageChannel m_channels[kChannelCount];
    PlaybackBuffer m_buffer{this};
    MediaComponent* m_component = MediaComponent::makeInert();
    DecoderEventSink m_decoderEvents;
    ArrivalQueue m_arrival;
    // Its clock reads the connection, declared before it.
    OutgoingMediaQueue m_outgoing{[this] { return connectionTime(); }};
    std::atomic<PipelineFactory> m_pipelineFactory{nullptr};
    std::atomic<bool> m_setupPending{false};
    std::atomic<uint32_t> m_feedLimit{kNoFeedLimit};
    std::atomic<uint32_t> m_decoderBufferTime{0};
    std::atomic<int32_t> m_pendingVideoCodec{kNoTrack};
    std::atomic<int32_t> m_pendingAudioFlags{kNoTrack};
    std::atomic<bool> m_playbackComplete{false};
    OutputFormat m_outputFormat;
    // Both under the state lock.
    std::vector<MediaSample*> m_pendingSamples;
    SampleReplayCache m_replayCache;
    // The data feeder, and what its passes keep (under the state lock).
    TSafeThread m_dataFeeder{0};
    ThreadEvent m_decodeEvent{&m_dataFeeder};
    std::atomic<bool> m_decodeThreadRunning{false};
    std::atomic<bool> m_codecChangePending{false};
    // A seek moved the media under the component: it is told the start the
    // next pass chooses before anything else goes to it (under the state
    // lock).
    bool m_seekDecoderPending = false;
    bool m_endOfStreamSent = false;
    bool m_inClientSeek = false;
    MediaSample* m_currentAvcConfig = nullptr;
    MediaSample* m_savedAacConfig = nullptr;
    // An "onPlayStatus" end waits for the end of playback.
    std::atomic<bool> m_endDataHeld{false};
    // A component was given (else only a built pipeline is fed).
    bool m_componentGiven = false;
    // Guards the component against the mixer's reads; taken before the
    // state lock.
    PlatformCriticalSection m_decodeLock;
    std::atomic<StreamAudioChannel*> m_audioChannel{nullptr};
    std::unique_ptr<StreamSoundOutput> m_soundOutput;
    // The live sound player: made and destroyed on the main thread, fed
    // by the data feeder (or the main thread's zero-buffer hand-over).
    std::mutex m_liveSoundLock;
    std::unique_ptr<StreamLiveSound> m_liveSound;
    std::atomic<bool> m_audioDisabled{false};
    std::atomic<int64_t> m_samplesDelivered{0};
    std::atomic<int32_t> m_lastAudioReadTime{0};
    std::atomic<int32_t> m_lastAudioReadWall{-1};
    // The last sample handed over was an end of audio.
    std::atomic<bool> m_audioEndMarked{false};
    int32_t m_lastVolume = -1;
    // The frame on screen, the component's until released.
    FrameInfo m_currentFrame;
    // The first decoded frame shows at once, buffering or not.
    std::atomic<bool> m_needFirstFrame{false};
    std::atomic<int32_t> m_lastFrameTime{-1};
    std::unique_ptr<StreamControl> m_control;
    int32_t m_streamMode = kIdle;
    std::atomic<bool> m_paused{false};
    bool m_playRequested = false;
    bool m_pendingClose = false;
    bool m_inStatusDispatch = false;
    bool m_disposed = false;
    std::atomic<double> m_time{0};
    double m_timeOrigin = 0;
    uint32_t m_bufferTime = 0;
    uint32_t m_minBufferTime = kInitialMinBufferTime;
    bool m_rebuffered = false;
    uint32_t m_maxPauseBufferTime = kDefaultMaxPauseBufferTime;
    std::atomic<uint32_t> m_bufferTimeMax{0};
    std::atomic<uint32_t> m_backBufferTime{kDefaultBackBufferTime};
    std::atomic<bool> m_inBufferSeekSetting{false};
    std::atomic<bool> m_resumeWait{false};
    // A progressive source feeds the buffer (its control says so).
    std::atomic<bool> m_progressiveLoader{false};
    // Script feeds the buffer through appendBytes (its control says so).
    std::atomic<bool> m_appendBytesMode{false};
    std::atomic<bool> m_recordedBufferPending{false};
    std::atomic<bool> m_timeJumpPending{false};
    std::atomic<int32_t> m_pendingStartTime{-1};
    std::atomic<int32_t> m_lastAudioFedTime{-1};
    std::atomic<int32_t> m_lastVideoFedTime{-1};
    std::atomic<int32_t> m_videoCodecId{kNoTrack};
    std::atomic<int32_t> m_audioCodecByte{kNoTrack};
    std::atomic<bool> m_serverStarted{false};
    std::atomic<bool> m_serverStopped{false};
    int32_t m_requestedStart = -1;
    int32_t m_pendingSwitchPoint = -1;
    bool m_switchPending = false;
    int32_t m_contentVersion = 0;
    int32_t m_expectedPauseNotifications = 0;
    std::string m_currentStreamName;
    std::vector<std::string> m_dispatchedCodes;
    int32_t m_renderEvents = 0;
    // In-buffer seeks and steps: the target (-1 none), whether its frame
    // is awaited, and the completion to report with its target.
    std::atomic<int32_t> m_seekTarget{-1};
    std::atomic<bool> m_awaitingTargetFrame{false};
    bool m_stepInProgress = false;
    bool m_seekCompletePending = false;
    int32_t m_completedTarget = -1;
    // A frame was shown since the last step's "render".
    bool m_framePresented = false;
    bool m_checkPolicyFile = false;
    std::atomic<uint8_t> m_reliable[3] = {2, 1, 1};
    bool m_useHardwareDecoder = true;
    bool m_hardwareDecoderChoice = true;
    bool m_audioSampleAccess = false;
    bool m_videoSampleAccess = false;
    MediaMessage* m_endDataMessage = nullptr;
    bool m_endHandled = false;
    // The publishing clock.
    int32_t m_clockOffset = -1;
    int32_t m_clockSetAt = 0;
    int32_t m_clockAnchor = -1;
    int32_t m_clockAnchorStart = -1;

    std::atomic<int32_t> m_bufferLimitMs{2147483647};
    std::atomic<bool> m_jitterBuffer{false};
    mutable std::mutex m_lock;
    SoundXform m_soundXform;
    // Script set the transform (until then the clip's applies to the
    // live sound).
    bool m_soundXformSet = false;
    std::atomic<bool> m_publishing{false};
    std::atomic<uint32_t> m_streamId{0};
    std::atomic<int32_t> m_lastAudioTime{-1};
    std::deque<MediaMessage*> m_published;
    // Captured audio times move onto the publishing clock by this much
    // (unknown again after each attach).
    bool m_audioTimeBaseKnown = false;
    int64_t m_audioTimeBase = 0;
    uint32_t m_lastSentAudioTime = 0;
    PublishedMediaSource* m_microphone = nullptr;
    PublishedMediaSource* m_camera = nullptr;
    bool m_videoTimeKnown = false;
    uint32_t m_lastVideoTime = 0;
    double m_droppedVideoFrames = 0;
    std::vector<uint8_t> m_metaData;
    std::vector<uint8_t> m_xmpData;
    NetStreamInfoCache* m_infoCache = nullptr;
    int32_t m_videoWidth = 0;
    int32_t m_videoHeight = 0;
    std::unique_ptr<NetStreamVideoOutput> m_videoOutput;
    // The source Videos attach to, and the display objects listed on it.
    std::unique_ptr<NetStreamVideoOutput> m_videoSource;
    std::vector<DisplayEntry> m_displayObjects;
    bool m_stageVideoOutput = false;
    // The time of the frame last handed to the display; -1 shows it again.
    int64_t m_presentedFrameKey = -1;
    std::unique_ptr<VideoSurfaceProvider> m_surfaceProvider;
    PlatformCriticalSection m_timelinesLock;
    std::vector<StreamSoundTimeline*> m_timelines;
    // A decoder was opened and not stopped since; a reset builds it again
    // with the codecs in use.
    bool m_decoderBuilt = false;
    std::atomic<bool> m_rebuildPending{false};
};
