#include "net/stream/NetStreamEngine.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "net/stream/StreamControl.h"
#include "net/stream/rtmp/TagRecordWriter.h"

namespace {

// The chunk writer's share of each channel kind.
constexpr uint32_t kChannelWeights[NetStreamEngine::kChannelCount] = {100, 1, 10, 10};

// The newest arrival a zero-buffer play asks for.
constexpr uint32_t kNewestArrival = 0x7FFFFFFE;

int32_t steadyMs() {
    using namespace std::chrono;
    return int32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void writeCommandValue(TagRecordWriter& buffer, const CommandValue& value) {
    switch (value.kind) {
        case CommandValue::kBoolean:
            buffer.writeU8(1);
            buffer.writeU8(value.boolean ? 1 : 0);
            break;
        case CommandValue::kNumber:
            buffer.writeU8(0);
            buffer.writeDouble(value.number);
            break;
        case CommandValue::kString:
            buffer.writeU8(2);
            buffer.writeStringBytes(value.text.data(), uint32_t(value.text.size()), 2);
            break;
        case CommandValue::kUndefined:
            buffer.writeU8(6);
            break;
        default:
            // An object the engine cannot write goes as null.
            buffer.writeU8(5);
            break;
    }
}

}  // namespace

NetStreamEngine::NetStreamEngine(NetStreamConnectionLink* connection) : m_connection(connection) {
    m_videoSource = makeVideoSource(*this);
    registerChannels();
    resetPlayback(true, false);
}

NetStreamEngine::~NetStreamEngine() {
    detachMediaSources();
    forgetDisplayObjects();
    stopDataFeeder();
    stopAudioChannel();
    destroyLiveSound();
    forgetTimelines();
    if (m_connection != nullptr)
        m_connection->removeStream(this);
    m_control.reset();
    MediaMessage::release(m_endDataMessage);
    releaseCurrentFrame();
    m_component->release();
    for (MediaSample* sample : m_pendingSamples)
        sample->release();
    releaseConfigurations();
    for (MediaMessage* packet : m_published)
        MediaMessage::release(packet);
    if (NetStreamInfoCache* cache = infoCache())
        cache->resetInfoCache();
}

// ---- Channels ----

void NetStreamEngine::registerChannels() {
    for (int kind = 0; kind < kChannelCount; kind++) {
        MessageChannel& channel = m_channels[kind];
        channel.clearOutgoing();
        channel.setConnection(m_connection != nullptr ? m_connection->channelConnection() : nullptr);
        channel.setStream(&m_channelLink);
        if (kind == kAudioChannel)
            channel.setLimit(1000, 500);
        else
            channel.setLimit(-1, 1);
        if (m_connection != nullptr)
            m_connection->addChunkStream(channel.chunkStream(), kChannelWeights[kind], kind);
    }
    m_outgoing.setWaker(m_connection != nullptr ? m_connection->channelConnection() : nullptr);
    if (m_connection == nullptr)
        return;
    for (int kind : {kAudioChannel, kVideoChannel})
        m_connection->addChunkStream(m_outgoing.pullSource(kind), kChannelWeights[kind], kind);
}

void NetStreamEngine::unregisterChannels() {
    // The old records are retired in the writer; the fresh ones are listed
    // nowhere.
    for (MessageChannel& channel : m_channels) {
        channel.renewChunkStream();
        channel.setConnection(nullptr);
    }
    m_outgoing.recreatePullSources();
    m_outgoing.setWaker(nullptr);
}

// ---- Lifecycle ----

int32_t NetStreamEngine::connectionTime() {
    return m_connection != nullptr ? m_connection->streamClockMs() : steadyMs();
}

int32_t NetStreamEngine::nowMs() {
    return connectionTime();
}

void NetStreamEngine::close(bool disposing) {
    writeCodecStatistics();
    if (m_control)
        m_control->closeStream(disposing);
    resetPlayback(false, disposing);
    applyBufferTime(m_bufferTime, true);
    {
        CriticalSectionHolder hold(&m_stateLock);
        m_paused = false;
        m_playRequested = false;
        m_time = 0;
        m_streamMode = kIdle;
        m_requestedStart = -1;
        m_expectedPauseNotifications = 0;
        m_maxPauseBufferTime = kDefaultMaxPauseBufferTime;
        m_currentStreamName.clear();
    }
    m_buffer.clearMarkers();
    resetStatistics();
    setPublishing(false);
    updateStreamActive();
}

void NetStreamEngine::resetPlayback(bool keepControl, bool destroyParts) {
    stopDataFeeder();
    stopAudioChannel();
    m_audioDisabled.store(false);
    {
        CriticalSectionHolder hold(&m_stateLock);
        if (m_control)
            m_control->resetState(!keepControl);
        if (destroyParts)
            m_control.reset();
        m_videoCodecId.store(kNoTrack);
        m_audioCodecByte.store(kNoTrack);
        m_pendingVideoCodec.store(kNoTrack);
        m_pendingAudioFlags.store(kNoTrack);
        m_playbackComplete.store(false);
        m_setupPending.store(true);
        m_rebuildPending.store(false);
        m_codecChangePending.store(false);
        m_seekDecoderPending = false;
        m_endOfStreamSent = false;
        m_inClientSeek = false;
        releaseConfigurations();
        for (MediaSample* sample : std::exchange(m_pendingSamples, {}))
            sample->release();
        m_pendingStartTime.store(-1);
        m_lastAudioFedTime.store(-1);
        m_lastVideoFedTime.store(-1);
        m_timeJumpPending.store(false);
        m_seekTarget = -1;
        m_awaitingTargetFrame = false;
        m_stepInProgress = false;
        m_seekCompletePending = false;
        m_serverStarted = false;
        m_serverStopped = false;
        MediaMessage::release(std::exchange(m_endDataMessage, nullptr));
        m_endDataHeld.store(false);
        m_endHandled = false;
    }
    ensureSoundChannel();
    m_buffer.clearMarkers();
}

void NetStreamEngine::applyBufferTime(uint32_t ms, bool clearQueues) {
    m_buffer.setBufferTime(ms);
    m_outgoing.setLimit(ms);
    if (ms == 0 || clearQueues) {
        m_buffer.reset(0, false);
        m_outgoing.reset();
    }
    if (clearQueues)
        clearArrivals();
}

void NetStreamEngine::pushArrival(MediaMessage* message) {
    CriticalSectionHolder state(&m_stateLock);
    m_arrival.push(message, m_resumeWait.load() && !m_serverStarted.load(), connectionTime());
}

void NetStreamEngine::clearArrivals() {
    CriticalSectionHolder state(&m_stateLock);
    m_arrival.clear();
}

void NetStreamEngine::restartIncomingStream() {
    CriticalSectionHolder hold(&m_stateLock);
    pendTimeJump(-1);
    clearPlayFlags();
}

void NetStreamEngine::clearPlayFlags() {
    CriticalSectionHolder hold(&m_stateLock);
    m_pendingStartTime.store(-1);
    m_lastAudioFedTime.store(-1);
    m_lastVideoFedTime.store(-1);
    m_serverStopped = false;
    m_playbackComplete.store(false);
    m_endOfStreamSent = false;
    m_buffer.clearEndOfStream();
    m_replayCache.clear();
}

void NetStreamEngine::loseConnection() {
    unregisterChannels();
    // The player hears the last of the stream's decoding through it.
    if (std::exchange(m_streamActive, false))
        m_connection->setStreamActive(false);
    m_connection = nullptr;
}

void NetStreamEngine::dispose() {
    if (m_disposed)
        return;
    if (m_connection != nullptr)
        unregisterChannels();
    m_disposed = true;
    close(true);
    detachMediaSources();
    destroyLiveSound();
}

void NetStreamEngine::takeStreamId(uint32_t id) {
    setStreamId(id);
    m_outgoing.setStreamKey(id);
    for (MessageChannel& channel : m_channels)
        channel.restampAndAdopt();
    if (m_bufferTime != 0)
        sendBufferLength();
}

// ---- Engine control ----

void NetStreamEngine::setBufferTime(uint32_t ms) {
    if (ms == m_bufferTime)
        return;
    {
        CriticalSectionHolder state(&m_stateLock);
        CriticalSectionHolder buffer(&m_buffer.lock());
        if (m_bufferTime != 0 && ms == 0) {
            // What was buffered is shown as it came.
            for (int kind : {MediaMessage::kKindOther, MediaMessage::kKindVideo, MediaMessage::kKindAudio})
                while (MediaMessage* message = m_buffer.popHead(kind))
                    m_arrival.push(message, false, connectionTime());
            m_buffer.stopClock();
            m_timeJumpPending.store(true);
        } else if (m_bufferTime == 0 && ms != 0) {
            m_buffer.setBufferTime(ms);
            for (int kind : {MediaMessage::kKindOther, MediaMessage::kKindVideo})
                while (MediaMessage* message = m_arrival.popDue(kind, 0xFFFFFFFF))
                    m_buffer.push(message, true);
            if (!m_timeJumpPending.load())
                pendTimeJump(int32_t(m_time * 1000));
        }
        m_bufferTime = ms;
        applyBufferTime(ms, false);
    }
    recomputeDecoderBufferTime();
    if (m_connection != nullptr)
        sendBufferLength();
}

void NetStreamEngine::sendBufferLength() {
    const uint32_t id = streamId();
    const uint8_t event[10] = {uint8_t(kSetBufferLengthEvent >> 8), uint8_t(kSetBufferLengthEvent),
                               uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id),
                               uint8_t(m_bufferTime >> 24), uint8_t(m_bufferTime >> 16),
                               uint8_t(m_bufferTime >> 8), uint8_t(m_bufferTime)};
    m_connection->queueUserControl(event, int32_t(sizeof event));
}

bool NetStreamEngine::inBufferSeekActive() {
    return m_inBufferSeekSetting && m_bufferTime != 0 && m_connection != nullptr &&
           m_connection->hasServerCapability(0x40);
}

int64_t NetStreamEngine::playPosition() {
    return m_timeJumpPending.load() ? int64_t(m_pendingStartTime.load()) : int64_t(m_time * 1000);
}

void NetStreamEngine::recordPlayed(const MediaMessage& message) {
    if (inBufferSeekActive())
        m_buffer.recordPlayed(message, m_backBufferTime, playPosition());
}

double NetStreamEngine::backBufferLength() {
    return m_buffer.backBufferLength(playPosition());
}

bool NetStreamEngine::step(int32_t frames) {
    if (!inBufferSeekActive() || m_progressiveLoader.load() || m_awaitingTargetFrame)
        return false;
    const int32_t shown = m_lastFrameTime.load();
    const int64_t from = shown >= 0 ? int64_t(shown) : int64_t(m_time * 1000);
    const int32_t target = m_buffer.stepTarget(frames, from, m_videoCodecId.load() != kNoTrack);
    if (target < 0 || !positionInBuffer(target, true))
        return false;
    sendCommand("seekRaw", 0, {CommandValue::of(double(target))});
    return true;
}

void NetStreamEngine::reseekToCurrentTime() {
    if ((m_timeJumpPending.load() && m_pendingStartTime.load() < 0) || m_appendBytesMode.load())
        return;
    seekScriptTo(m_time);
}

void NetStreamEngine::seekScriptTo(double seconds) {
    const double ms = seconds * 1000;
    ValueStreamCall call({CommandValue::null(), CommandValue::of(std::string("seek")), CommandValue::null(),
                          CommandValue::of(ms)});
    if (!runNamedCommand("seek", call))
        sendCommand("seek", 0, {CommandValue::of(ms)});
}

bool NetStreamEngine::positionInBuffer(int32_t targetMs, bool stepping) {
    if (!inBufferSeekActive() || targetMs < 0 || m_progressiveLoader.load())
        return false;
    // Nothing goes to the component between the move and its seek.
    stopDataFeeder();
    {
        CriticalSectionHolder hold(&m_stateLock);
        if (!m_buffer.seekInBuffer(uint32_t(targetMs), m_audioCodecByte.load() != kNoTrack))
            return false;
    }
    stopAudioChannel();
    m_buffer.reset(0, true);
    clearPlayFlags();
    m_component->seek(targetMs);
    {
        CriticalSectionHolder hold(&m_stateLock);
        m_streamMode = kPlayingMode;
        m_seekTarget = targetMs;
        m_awaitingTargetFrame = true;
        m_stepInProgress = stepping;
        m_time = targetMs / 1000.0;
        pendTimeJump(targetMs);
    }
    if (stepping)
        m_buffer.postStepNotify();
    else
        m_buffer.postSeekNotify(targetMs);
    return true;
}

void NetStreamEngine::onStreamBegin(bool begin) {
    {
        CriticalSectionHolder hold(&m_stateLock);
        if (begin) {
            m_buffer.reset(0, false);
            pendTimeJump(-1);
        }
        m_resumeWait.store(false);
        m_serverStarted = true;
    }
    m_buffer.clearEndOfStream();
}

void NetStreamEngine::onStreamRecorded(bool recorded) {
    m_buffer.setRecorded(recorded);
    // The buffer time is the main thread's: its next step raises it.
    if (recorded)
        m_recordedBufferPending.store(true);
}

void NetStreamEngine::pendTimeJump(int32_t startMs) {
    m_pendingStartTime.store(startMs);
    m_timeJumpPending.store(true);
}

void NetStreamEngine::noteRebuffer() {
    m_minBufferTime = m_rebuffered ? kLaterRebufferTime : kFirstRebufferTime;
    m_rebuffered = true;
    if (m_minBufferTime > m_bufferTime)
        setBufferTime(m_minBufferTime);
}

void NetStreamEngine::noteServerStart() {
    m_serverStarted = true;
    m_serverStopped = false;
}

void NetStreamEngine::noteServerStop() {
    if (m_serverStarted)
        m_serverStopped = true;
}

void NetStreamEngine::notePlayReported(bool started, bool stopped) {
    if (started)
        noteServerStart();
    if (stopped)
        m_serverStopped = true;
}

bool NetStreamEngine::swallowPauseNotification() {
    if (m_expectedPauseNotifications <= 0)
        return false;
    m_expectedPauseNotifications--;
    return true;
}

bool NetStreamEngine::runNamedCommand(const std::string& name, StreamCall& call) {
    StreamControl& stream = control();
    if (name == "play2" || name == "loadMetadata") {
        std::vector<CommandValue> rewritten;
        const bool handled = stream.playWithOptions(call, &rewritten);
        if (handled && !rewritten.empty()) {
            std::vector<CommandValue> values = {CommandValue::null(), CommandValue::of(std::string("play")),
                                                CommandValue::null()};
            values.insert(values.end(), rewritten.begin(), rewritten.end());
            ValueStreamCall play(values);
            if (!stream.play(play))
                sendCommand("play", 0, rewritten);
        }
        return handled;
    }
    if (name == "play")
        return stream.play(call);
    if (name == "seek")
        return stream.seek(call);
    if (name == "pause")
        return stream.pause(call);
    if (name == "publish")
        return stream.publish(call);
    return false;
}

bool NetStreamEngine::noteServerStatus(const std::string& code, const std::string* details) {
    bool swallowed = false;
    if (code == "NetStream.Pause.Notify") {
        swallowed = swallowPauseNotification();
    } else if (code == "NetStream.Unpause.Notify") {
        // The client reported its own unpause of recorded content.
        swallowed = bufferTime() != 0 && m_buffer.recorded();
    } else if (code == "NetStream.Play.Start") {
        noteServerStart();
    } else if (code == "NetStream.Play.Stop") {
        noteServerStop();
    }
    if ((code == "NetStream.Play.Start" || code == "NetStream.Play.Transition") && details != nullptr)
        setCurrentStreamName(*details);
    return swallowed;
}

void NetStreamEngine::dispatchBufferStatus(const char* code, const char* description) {
    dispatchStatus(code, "status", description);
}

void NetStreamEngine::dispatchStatus(const char* code, const char*, const char*) {
    m_dispatchedCodes.emplace_back(code);
}

void NetStreamEngine::receiveCommand(const MediaMessage&) {
    // Every player stream is bound to a script or a legacy object, whose
    // engine class reads its commands; a bare engine has no one to call.
}

void NetStreamEngine::receiveDataMessage(const MediaMessage& message) {
    receiveCommand(message);
}

bool NetStreamEngine::dispatchNextData() {
    MediaMessage* message = m_channels[kDataChannel].takeIncoming(18);
    if (message == nullptr && directFeed()) {
        CriticalSectionHolder state(&m_stateLock);
        message = m_arrival.popDue(MediaMessage::kKindOther, kNewestArrival);
    }
    if (message == nullptr && directFeed())
        return false;
    if (message == nullptr) {
        CriticalSectionHolder hold(&m_buffer.lock());
        MediaMessage* head = m_buffer.peekHead(MediaMessage::kKindOther);
        if (head == nullptr)
            return false;
        const bool clockPassed =
            m_buffer.clockRunning() && double(head->timestamp()) <= double(m_buffer.playTime());
        // The end of the stream lets what the clock will not reach go, once
        // the media before it have played: a stream buffered whole is
        // marked ended long before its data messages are due.
        const bool due = clockPassed || (m_buffer.endOfStream() && mediaPlayedOut());
        if (!due)
            return false;
        message = m_buffer.popHead(MediaMessage::kKindOther);
        recordPlayed(*message);
        if (double(message->timestamp()) / 1000 > m_time)
            m_time = double(message->timestamp()) / 1000;
    }
    const std::string body(reinterpret_cast<const char*>(message->data()), message->length());
    if (!m_endHandled && body.find("onPlayStatus") != std::string::npos &&
        body.find("NetStream.Play.Complete") != std::string::npos) {
        MediaMessage::release(m_endDataMessage);
        m_endDataMessage = message;
        m_endDataHeld.store(true);
        return false;
    }
    receiveDataMessage(*message);
    MediaMessage::release(message);
    return true;
}

bool NetStreamEngine::mediaPlayedOut() {
    if (!m_buffer.isEmpty(MediaMessage::kKindAudio) || !m_buffer.isEmpty(MediaMessage::kKindVideo))
        return false;
    // A stopped clock has played what it will, unless a pause holds it.
    if (!m_buffer.clockRunning())
        return !m_paused.load();
    const int32_t lastFed = std::max(m_lastAudioFedTime.load(), m_lastVideoFedTime.load());
    return m_buffer.playTime() >= lastFed;
}

void NetStreamEngine::deliverEnd() {
    if (m_endHandled || !m_buffer.endOfStream() || !m_buffer.isEmpty(MediaMessage::kKindAudio) ||
        !m_buffer.isEmpty(MediaMessage::kKindVideo))
        return;
    m_endHandled = true;
    m_endDataHeld.store(false);
    if (MediaMessage* end = std::exchange(m_endDataMessage, nullptr)) {
        receiveDataMessage(*end);
        MediaMessage::release(end);
    }
}

StreamControl& NetStreamEngine::control() {
    if (!m_control)
        m_control = std::make_unique<ServerStreamControl>(*this);
    return *m_control;
}

ProgressiveStreamControl* NetStreamEngine::progressiveControl() const {
    return m_control ? m_control->progressiveControl() : nullptr;
}

void NetStreamEngine::setControl(std::unique_ptr<StreamControl> control) {
    m_control = std::move(control);
}

// ---- Server messages ----

void NetStreamEngine::receiveMessage(MediaMessage* message) {
    countMessage(message->length(), message->type());
    switch (message->type()) {
        case 8:
        case 9:
        case 15:
        case 18:
        case 40:
        case 41:
            // Data keeps its place among the media.
            if (m_buffer.bufferTime() != 0) {
                m_buffer.push(message, false);
                return;
            }
            if (message->mediaKind() == MediaMessage::kKindAudio) {
                pushToTimelines(message);
                return;
            }
            pushArrival(message);
            return;
        case 17:
        case 20:
            m_channels[kDataChannel].appendIncoming(message);
            return;
        default:
            MediaMessage::release(message);
            return;
    }
}

// ---- Commands ----

void NetStreamEngine::sendCommand(const char* name, double transactionId, const std::vector<CommandValue>& values) {
    const bool amf3 = m_connection != nullptr && m_connection->streamObjectEncoding() > 2;
    TagRecordWriter buffer;
    writeCommandValue(buffer, CommandValue::of(std::string(name)));
    writeCommandValue(buffer, CommandValue::of(transactionId));
    writeCommandValue(buffer, CommandValue::null());
    for (const CommandValue& value : values)
        writeCommandValue(buffer, value);
    sendCommandBody(buffer.data(), buffer.position(), amf3);
}

void NetStreamEngine::sendDeleteStream() {
    TagRecordWriter buffer;
    writeCommandValue(buffer, CommandValue::of(std::string("deleteStream")));
    writeCommandValue(buffer, CommandValue::of(0.0));
    writeCommandValue(buffer, CommandValue::null());
    writeCommandValue(buffer, CommandValue::of(double(streamId())));
    m_connection->sendConnectionCommand(kCommandAmf0, buffer.data(), buffer.position());
}

void NetStreamEngine::sendCommandBody(const uint8_t* bytes, int32_t length, bool amf3) {
    sendOnDataChannel(amf3 ? kCommandAmf3 : kCommandAmf0, bytes, length, uint32_t(connectionTime()));
}

void NetStreamEngine::sendDataMessage(const uint8_t* body, int32_t length, uint32_t timestamp) {
    const bool amf3 = m_connection != nullptr && m_connection->streamObjectEncoding() > 2;
    sendOnDataChannel(amf3 ? kDataAmf3 : kDataAmf0, body, length, timestamp);
}

// The AMF3 forms of a command or a data message carry an AMF0 body behind
// one 0 byte.
void NetStreamEngine::sendOnDataChannel(uint8_t type, const uint8_t* bytes, int32_t length, uint32_t timestamp) {
    if (m_connection == nullptr || m_connection->isNullConnection() || length < 0)
        return;
    MessageChannel& channel = m_channels[kDataChannel];
    if (type != kCommandAmf3 && type != kDataAmf3) {
        channel.sendMessage(type, bytes, length, timestamp);
        return;
    }
    std::vector<uint8_t> body(1, 0);
    body.insert(body.end(), bytes, bytes + length);
    channel.sendMessage(type, body.data(), int32_t(body.size()), timestamp);
}

// ---- Engine step ----

bool NetStreamEngine::advanceTime() {
    CriticalSectionHolder hold(&m_stateLock);
    if (directFeed())
        return advanceDirectTime();
    if (m_timeJumpPending.load()) {
        int32_t start = m_pendingStartTime.load();
        // Without a decoder to say where the media start, a play starts at
        // the oldest message buffered once the buffer is full. A decoder
        // that must still hear of a seek says it (the feeder tells it the
        // start it chooses).
        if (start < 0 && !m_buffer.buffering() && !m_seekDecoderPending)
            start = m_buffer.earliestTimestamp();
        if (start < 0)
            return false;
        m_time = start / 1000.0;
        if (!m_paused && !m_buffer.buffering()) {
            m_buffer.startClock(connectionTime(), start);
            m_pendingStartTime.store(-1);
            m_timeJumpPending.store(false);
            return true;
        }
        return false;
    }
    if (m_paused || !m_buffer.clockRunning())
        return false;
    const double now = m_buffer.playTime() / 1000.0;
    if (now > m_time)
        m_time = now;
    return false;
}

bool NetStreamEngine::advanceDirectTime() {
    // No buffer clock runs: the time is where the shown frame is, and a
    // start the feeder chose only ends the jump (the audio is heard from
    // then on).
    if (m_timeJumpPending.load()) {
        if (m_paused || m_pendingStartTime.load() < 0)
            return false;
        m_time = std::max(m_time.load(), m_pendingStartTime.load() / 1000.0);
        m_pendingStartTime.store(-1);
        m_timeJumpPending.store(false);
        return m_audioCodecByte.load() != kNoTrack;
    }
    if (const int32_t shown = m_lastFrameTime.load(); !m_paused && shown / 1000.0 > m_time)
        m_time = shown / 1000.0;
    return false;
}

void NetStreamEngine::consumePlayed() {
    // Audio and video go to the component through the data feeder; what
    // else the clock passed is only kept for in-buffer seeks. Without a
    // decoder (none given, none to build, or the stream ended for lack of
    // codecs) the media go the same way.
    if (!m_buffer.clockRunning())
        return;
    const double playedMs = m_time * 1000;
    const bool decoding = (m_pipelineFactory != nullptr && !m_playbackComplete.load()) || m_componentGiven;
    for (int kind : {MediaMessage::kKindAudio, MediaMessage::kKindVideo, MediaMessage::kKindType23}) {
        if (decoding && kind != MediaMessage::kKindType23)
            continue;
        CriticalSectionHolder hold(&m_buffer.lock());
        while (MediaMessage* head = m_buffer.peekHead(kind)) {
            if (double(head->timestamp()) > playedMs)
                break;
            if (kind == MediaMessage::kKindVideo)
                m_lastVideoFedTime.store(int32_t(head->timestamp()));
            else if (kind == MediaMessage::kKindAudio)
                m_lastAudioFedTime.store(int32_t(head->timestamp()));
            recordPlayed(*head);
            MediaMessage::release(m_buffer.popHead(kind));
        }
    }
    // Played nearly dry before the end: buffering again.
    if (m_buffer.isEmpty(MediaMessage::kKindAudio) && m_buffer.isEmpty(MediaMessage::kKindVideo) &&
        m_buffer.isEmpty(MediaMessage::kKindOther) && !m_buffer.endOfStream() && !m_audioEndMarked.load() &&
        m_buffer.bufferedLength(true) <= kStarvedAtMs)
        m_buffer.enterBuffering();
}

void NetStreamEngine::feedComponent(MediaMessage* message) {
    if (message->mediaKind() != MediaMessage::kKindAudio && message->mediaKind() != MediaMessage::kKindVideo) {
        MediaMessage::release(message);
        return;
    }
    MediaSample* sample = MediaSample::fromMessage(message);
    if (sample->kind == MediaSample::kAudio || sample->kind == MediaSample::kEndOfAudio)
        m_audioEndMarked.store(sample->kind == MediaSample::kEndOfAudio);
    // A component that refuses a sample loses it: nothing waits for it.
    if (m_component->pushSample(sample, 0) != 0) {
        m_replayCache.add(sample);
        notePlayed(*message);
    }
    sample->release();
}

void NetStreamEngine::setMediaComponent(MediaComponent* component) {
    m_componentGiven = true;
    installComponent(component);
}

void NetStreamEngine::installComponent(MediaComponent* component) {
    component->addRef();
    CriticalSectionHolder decode(&m_decodeLock);
    m_component->release();
    m_component = component;
}

void NetStreamEngine::consumeArrivals() {
    if (m_paused)
        return;
    const bool live = liveSoundTakesAudio();
    while (MediaMessage* audio = m_arrival.popDue(MediaMessage::kKindAudio, kNewestArrival)) {
        m_lastAudioFedTime.store(int32_t(audio->timestamp()));
        if (live)
            playOnLiveSound(audio);
        else
            feedComponent(audio);
    }
    while (MediaMessage* video = m_arrival.popDue(MediaMessage::kKindVideo, kNewestArrival)) {
        m_lastVideoFedTime.store(int32_t(video->timestamp()));
        feedComponent(video);
    }
    const int32_t newest = std::max(m_lastAudioFedTime.load(), m_lastVideoFedTime.load());
    m_timeJumpPending.store(false);
    if (newest >= 0)
        m_time = newest / 1000.0;
}

int NetStreamEngine::process() {
    if (m_recordedBufferPending.exchange(false) && m_bufferTime == 0)
        setBufferTime(m_minBufferTime);
    m_outgoing.notifyStatus([this](const char* code) { dispatchStatus(code, "status", nullptr); });
    updateStreamActive();
    if (m_streamMode != kPlayingMode)
        return 0;
    pollDecoderStatistics();
    // A live sound player while the stream plays without a buffer time.
    if (!m_paused)
        ensureSoundChannel();
    // A stream given its component (or with no decoder to build) hands it
    // what arrives; one that builds its decoder sets it up as a buffered
    // stream does, fed from the arrival queue.
    if (directFeed() && (m_pipelineFactory == nullptr || m_componentGiven)) {
        // Nothing is presented: the rate only runs down.
        updateFrameRate(false);
        if (m_control)
            m_control->service();
        if (m_dataFeeder.isRunning())
            stopDataFeeder();
        consumeArrivals();
        return 0;
    }
    m_buffer.notifyStatus();
    if (m_control)
        m_control->service();
    if (m_decoderEvents.replayRequested.exchange(false))
        replayCachedSamples();
    if (m_decoderEvents.failed.exchange(false)) {
        failPlayback();
        return 0;
    }
    if (m_pipelineFactory != nullptr && m_codecChangePending.load()) {
        stopDataFeeder();
        m_codecChangePending.store(false);
        m_setupPending.store(true);
    }
    if (m_pipelineFactory != nullptr && m_playbackComplete.load())
        restartAfterCompletion();
    if (m_pipelineFactory != nullptr && m_setupPending.load() && m_rebuildPending.load())
        rebuildDecoder();
    else if (m_pipelineFactory != nullptr && m_setupPending.load() && decoderMayStart())
        setupDecoder();
    const bool feeding =
        m_pipelineFactory != nullptr ? !m_setupPending.load() && !m_playbackComplete.load() : m_componentGiven;
    if (feeding && !m_dataFeeder.isRunning()) {
        // The first pass runs here: a new decoder's first frame shows in
        // the step that set it up.
        feedPass();
        startDataFeeder();
    }
    // The audio is heard from the clock's start (the decode lock comes
    // before the state lock: the channel starts outside it); a live sound
    // player plays a zero-buffer stream's audio itself.
    if (advanceTime() && !liveSoundTakesAudio())
        startAudioChannel();
    if (const int64_t position = playPosition(); position >= 0) {
        CriticalSectionHolder hold(&m_stateLock);
        m_replayCache.trim(uint32_t(position));
    }
    if (m_awaitingTargetFrame && m_videoCodecId.load() == kNoTrack && m_seekTarget >= 0 &&
        playPosition() >= m_seekTarget)
        completeAwaitedTarget();
    consumePlayed();
    deliverEnd();
    if (m_bufferTime != 0 && m_buffer.buffering() && !m_buffer.endOfStream() && !m_paused) {
        if (!m_timeJumpPending.load()) {
            CriticalSectionHolder hold(&m_stateLock);
            m_buffer.stopClock();
            pendTimeJump(int32_t(m_time * 1000));
        }
        // Buffering is silent (a dry pull may have started it on the
        // mixer's thread, which cannot stop its own channel).
        stopAudioChannel();
    }
    // A live stream holding more than its bufferTimeMax is heard faster
    // until it is back within it; the mixer reads the rate at every block.
    if (StreamAudioChannel* channel = m_audioChannel.load(); channel != nullptr && m_buffer.catchUpRate() != 0)
        channel->enableCatchUp();
    const bool presented = presentFrame(int32_t(m_time * 1000));
    updateFrameRate(presented);
    const bool shownAgain = !presented && presentAgain();
    reportPresented();
    reportSeekComplete();
    return presented || shownAgain ? 1 : 0;
}

// ---- Publishing ----

int32_t NetStreamEngine::publishClock() {
    const int32_t now = connectionTime();
    CriticalSectionHolder hold(&m_stateLock);
    if (m_clockOffset != -1)
        return now + m_clockOffset - m_clockSetAt;
    if (m_clockAnchor == -1)
        m_clockAnchor = now;
    if (m_clockAnchorStart == -1)
        m_clockAnchorStart = now;
    return now + m_clockAnchor - m_clockAnchorStart;
}

void NetStreamEngine::restartPublishClock(int32_t offset) {
    if (offset == -1) {
        const int32_t current = publishClock();
        CriticalSectionHolder hold(&m_stateLock);
        m_clockOffset = -1;
        m_clockAnchor = current;
        m_clockAnchorStart = -1;
        return;
    }
    CriticalSectionHolder hold(&m_stateLock);
    m_clockOffset = offset;
    m_clockSetAt = connectionTime();
}

// ---- Data messages ----

void NetStreamEngine::storeDataMessage(DataMessage which, const uint8_t* bytes, size_t length) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        (which == kMetaData ? m_metaData : m_xmpData).assign(bytes, bytes + length);
    }
    if (NetStreamInfoCache* cache = infoCache())
        cache->resetInfoCache();
}

std::vector<uint8_t> NetStreamEngine::dataMessage(DataMessage which) const {
    std::lock_guard<std::mutex> hold(m_lock);
    return which == kMetaData ? m_metaData : m_xmpData;
}

void NetStreamEngine::sendPublishedAudio(MediaMessage* packet) {
    packet->setStreamId(m_streamId.load());
    m_lastAudioTime.store(packet->length() == 0 ? -1 : int32_t(packet->timestamp()));
    std::lock_guard<std::mutex> hold(m_lock);
    m_published.push_back(packet);
}

MediaMessage* NetStreamEngine::takePublishedAudio() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_published.empty())
        return nullptr;
    MediaMessage* packet = m_published.front();
    m_published.pop_front();
    return packet;
}

void NetStreamEngine::sendCapturedAudio() {
    while (MediaMessage* packet = takePublishedAudio()) {
        if (!isPublishing() || !(connectionCanSend() || deliversDirectly())) {
            MediaMessage::release(packet);
            continue;
        }
        const int64_t captured = int32_t(packet->timestamp());
        if (!m_audioTimeBaseKnown) {
            m_audioTimeBase = int64_t(publishClock()) - captured;
            m_audioTimeBaseKnown = true;
            m_lastSentAudioTime = uint32_t(captured + m_audioTimeBase);
        }
        uint32_t time = uint32_t(captured + m_audioTimeBase);
        // A microphone that restarted its own clock never sends the
        // stream's audio back in time.
        if (int32_t(time - m_lastSentAudioTime) < 0)
            time = m_lastSentAudioTime;
        m_lastSentAudioTime = time;
        packet->setTimestamp(time);
        sendStreamMessage(packet, kAudioChannel, true);
    }
}

void NetStreamEngine::sendStreamMessage(MediaMessage* message, int kind, bool viaMediaQueue) {
    message->setStreamId(streamId());
    // The queue takes audio and video only.
    if (viaMediaQueue && kind != kDataChannel && m_outgoing.isActive()) {
        m_outgoing.push(message);
        return;
    }
    m_channels[kind].queueOutgoing(message);
}

bool NetStreamEngine::connectionCanSend() {
    return m_connection != nullptr && !m_connection->isNullConnection() && m_connection->canSendMedia();
}

void NetStreamEngine::detachMediaSources() {
    if (m_camera != nullptr)
        m_camera->detachStream(this);
    if (m_microphone != nullptr)
        m_microphone->detachStream(this);
    m_camera = nullptr;
    m_microphone = nullptr;
}

uint32_t NetStreamEngine::nextVideoTime() {
    uint32_t time = uint32_t(publishClock());
    if (m_videoTimeKnown && int32_t(time - m_lastVideoTime) < 0)
        time = m_lastVideoTime;
    m_videoTimeKnown = true;
    m_lastVideoTime = time;
    return time;
}
