#include "net/stream/media/ProgressiveStreamControl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "vm/numbers/MathUtils.h"

namespace {

constexpr int32_t kCommandArgument = 3;
constexpr int32_t kStartArgument = 4;
constexpr int32_t kAppendBytesVersion = 10;
constexpr int32_t kPauseNotifyVersion = 12;
constexpr int32_t kSeekStartVersion = 12;
// As many data messages a frame as a connection's data step delivers.
constexpr int kPreloadDataPerFrame = 17;

}  // namespace

ProgressiveStreamControl::ProgressiveStreamControl(NetStreamEngine& engine,
                                                   std::unique_ptr<ProgressivePlayerLink> player, bool amf3Mode)
    : m_engine(engine), m_player(std::move(player)), m_amf3Mode(amf3Mode) {}

ProgressiveStreamControl::~ProgressiveStreamControl() {
    dropSource();
}

void ProgressiveStreamControl::dropSource() {
    if (m_source == nullptr)
        return;
    m_player->stopDownloads(m_source);
    std::exchange(m_source, nullptr)->release();
    m_engine.m_progressiveLoader.store(false);
}

void ProgressiveStreamControl::playAppendedBytes() {
    m_engine.m_appendBytesMode.store(true);
    setUpPlay();
    m_appendBytes.reset();
    // The empty marker the buffer starts from.
    MediaMessage* marker = MediaMessage::create(0);
    marker->setType(MediaMessage::kTypeAudio);
    marker->setTimestamp(m_appendBytes.lastTimestamp());
    marker->setStreamId(m_engine.streamId());
    marker->markers |= 1;
    pushMessage(marker);
}

bool ProgressiveStreamControl::playWithOptions(StreamCall& call, std::vector<CommandValue>* rewritten) {
    if (call.kind(kCommandArgument) != CommandValue::kObject)
        return false;
    const CommandValue name = call.member(kCommandArgument, "streamName");
    if (name.kind != CommandValue::kString)
        return false;
    rewritten->push_back(name);
    const CommandValue start = call.member(kCommandArgument, "start");
    if (start.kind == CommandValue::kNumber)
        rewritten->push_back(CommandValue::of(start.number * 1000));
    return true;
}

void ProgressiveStreamControl::setUpPlay() {
    NetStreamEngine& engine = m_engine;
    const uint32_t bufferTime = std::max(engine.bufferTime(), engine.minBufferTime());
    engine.setBufferTime(bufferTime);
    {
        CriticalSectionHolder hold(&engine.m_stateLock);
        engine.m_streamMode = NetStreamEngine::kPlayingMode;
    }
    engine.applyBufferTime(bufferTime, true);
    engine.playbackBuffer().setRecorded(true);
    engine.arrivalQueue().clear();
    if (m_source != nullptr)
        m_source->clearRing();
    engine.markTimeJump();
}

bool ProgressiveStreamControl::play(StreamCall& call) {
    NetStreamEngine& engine = m_engine;
    const bool isUrl = call.isString(kCommandArgument);
    const bool isNull = call.kind(kCommandArgument) == CommandValue::kNull;
    if (!isUrl && !(isNull && engine.m_contentVersion >= kAppendBytesVersion))
        return false;
    const bool fromStart = !call.isNumber(kStartArgument) || call.valueAt(kStartArgument).number != 0;
    dropSource();
    stopNative();
    engine.resetPlayback(false, false);
    m_seekPointPending = false;
    if (!isUrl) {
        playAppendedBytes();
        return false;
    }
    engine.m_appendBytesMode.store(false);
    m_handOverPending = false;
    m_source = new ProgressiveMediaSource(this, m_player->fileManager(), engine.m_contentVersion, m_amf3Mode,
                                          m_player->hasNativeTarget());
    engine.m_progressiveLoader.store(true);
    setUpPlay();
    const ProgressivePlayerLink::PlayUrl target = m_player->resolvePlayUrl(call.valueAt(kCommandArgument).text);
    if (!target.allowed) {
        engine.m_playRequested = true;
        return false;
    }
    engine.setCurrentStreamName(target.url);
    m_source->startPlay(target.url, target.localPath);
    if (target.localPath.empty() &&
        !m_player->requestDownload(target.url,
                                  fromStart ? ProgressivePlayerLink::kRequestFromStart
                                            : ProgressivePlayerLink::kRequestAtZero,
                                  m_source))
        return false;
    engine.m_paused.store(false);
    return false;
}

bool ProgressiveStreamControl::seek(StreamCall& call) {
    NetStreamEngine& engine = m_engine;
    if (!call.isNumber(kCommandArgument) || engine.m_streamMode != NetStreamEngine::kPlayingMode)
        return false;
    const double target = std::round(call.valueAt(kCommandArgument).number);
    if (m_playingNative) {
        m_player->seekNative(target);
        return false;
    }
    if (engine.appendBytesMode()) {
        seekAppendedBytes(target);
        return false;
    }
    if (m_source == nullptr)
        return false;
    if (target < 0 || m_seeksThisStep >= kSeeksPerStep) {
        engine.dispatchStatus("NetStream.Seek.Failed", "status", "");
        return false;
    }
    ++m_seeksThisStep;
    // Nothing goes to the decoder between the flush and its seek to the
    // new start, which the feeder's next pass tells it.
    const bool decoding = engine.m_pipelineFactory.load() != nullptr;
    const bool feeding = engine.m_dataFeeder.isRunning();
    if (decoding)
        engine.stopDataFeeder();
    {
        CriticalSectionHolder hold(&engine.m_stateLock);
        engine.m_seekTarget = Nerith::saturatingDoubleToInt32(target);
        engine.m_seekDecoderPending = decoding;
        engine.pendTimeJump(-1);
        engine.clearPlayFlags();
    }
    engine.outgoingQueue().reset();
    engine.playbackBuffer().reset(0, false);
    engine.clearArrivals();
    m_source->seek(Nerith::saturatingDoubleToUint32(target));
    engine.markTimeJump();
    if (decoding && feeding)
        engine.startDataFeeder();
    if (engine.m_contentVersion >= kSeekStartVersion)
        engine.dispatchStatus("NetStream.SeekStart.Notify", "status",
                              ("Start Seeking " + std::to_string(int64_t(target))).c_str());
    return false;
}

bool ProgressiveStreamControl::pause(StreamCall& call) {
    NetStreamEngine& engine = m_engine;
    if (engine.m_streamMode != NetStreamEngine::kPlayingMode)
        return false;
    const bool paused = engine.m_paused.load();
    if (call.isBoolean(kCommandArgument) && call.valueAt(kCommandArgument).boolean == paused)
        return false;
    engine.m_paused.store(!paused);
    if (m_playingNative)
        m_player->pauseNative(!paused);
    if (!paused)
        engine.playbackBuffer().clearMarkers();
    if (!engine.timeJumpPending())
        engine.m_pendingStartTime.store(int32_t(engine.time() * 1000));
    engine.markTimeJump();
    if (engine.m_contentVersion >= kPauseNotifyVersion || engine.appendBytesMode()) {
        if (!paused)
            engine.dispatchStatus("NetStream.Pause.Notify", "status", "Pausing");
        else
            engine.dispatchStatus("NetStream.Unpause.Notify", "status", "Unpausing");
    }
    return false;
}

void ProgressiveStreamControl::seekAppendedBytes(double target) {
    NetStreamEngine& engine = m_engine;
    if (target >= 0) {
        engine.playbackBuffer().reset(0, false);
        engine.arrivalQueue().clear();
        m_appendBytes.reset();
        engine.clearPlayFlags();
        engine.markTimeJump();
    }
    m_appendBytes.expectHeader();
    m_seekPointPending = true;
    m_pendingSeekPoint = target / 1000;
    if (target >= 0 && engine.m_contentVersion >= kSeekStartVersion)
        engine.dispatchStatus("NetStream.SeekStart.Notify", "status",
                              ("Start Seeking " + std::to_string(int64_t(target))).c_str());
}

void ProgressiveStreamControl::appendBytes(const uint8_t* bytes, size_t length) {
    m_engine.playbackBuffer().clearEndOfStream();
    m_appendBytes.append(bytes, length);
}

bool ProgressiveStreamControl::appendBytesAction(const std::string& action) {
    if (action == "resetBegin")
        m_appendBytes.resetBegin();
    else if (action == "resetSeek")
        m_appendBytes.resetSeek();
    else if (action == "endSequence")
        m_appendBytes.endSequence();
    else
        return false;
    return true;
}

void ProgressiveStreamControl::pushMessage(MediaMessage* message) {
    m_engine.playbackBuffer().push(message, false);
}

void ProgressiveStreamControl::markEndOfStream() {
    m_engine.markEndOfStream();
    // What is queued plays out now, however short of the buffer time.
    m_engine.playbackBuffer().checkFull(nullptr);
}

void ProgressiveStreamControl::seekPoint(uint32_t timeMs, uint64_t position) {
    m_player->callSeekPoint(timeMs / 1000.0, double(position));
}

uint32_t ProgressiveStreamControl::streamId() const {
    return m_engine.streamId();
}

void ProgressiveStreamControl::closeStream(bool) {
    dropSource();
    stopNative();
    m_handOverPending = false;
    m_preload = false;
    m_engine.m_appendBytesMode.store(false);
    m_seekPointPending = false;
}

void ProgressiveStreamControl::service() {
    m_seeksThisStep = 0;
    if (std::exchange(m_seekPointPending, false))
        m_player->reportSeekPoint(m_pendingSeekPoint);
    if (m_source == nullptr)
        return;
    if (!m_preload) {
        m_source->processFrame();
        handOverToNative();
        return;
    }
    m_source->processFrameDataOnly();
    handOverToNative();
    if (m_source != nullptr)
        deliverPreloadData();
}

void ProgressiveStreamControl::deliverPreloadData() {
    PlaybackBuffer& buffer = m_engine.playbackBuffer();
    for (int i = 0; i < kPreloadDataPerFrame && m_preload; i++) {
        MediaMessage* message = nullptr;
        {
            CriticalSectionHolder hold(&buffer.lock());
            const MediaMessage* head = buffer.peekHead(MediaMessage::kKindOther);
            if (head == nullptr || double(head->timestamp()) < m_engine.time() * 1000)
                return;
            message = buffer.popHead(MediaMessage::kKindOther);
        }
        if (message->type() == 18 && message->length() == 0) {
            m_preload = false;
            MediaMessage::release(message);
            m_player->callPlayComplete();
            return;
        }
        m_engine.receiveDataMessage(*message);
        MediaMessage::release(message);
    }
}

void ProgressiveStreamControl::closeEngine() {
    m_engine.close(false);
}

void ProgressiveStreamControl::reportStatus(const char* code, const char* level, const char* details) {
    m_engine.dispatchStatus(code, level, details);
}

PlaybackBuffer& ProgressiveStreamControl::playbackBuffer() {
    return m_engine.playbackBuffer();
}

int32_t ProgressiveStreamControl::audioCodecByte() {
    return m_engine.audioCodecByte();
}

uint32_t ProgressiveStreamControl::minBufferTime() {
    return m_engine.minBufferTime();
}

void ProgressiveStreamControl::restartAsNative(const std::string& url) {
    // Called from inside the source's step: the source goes after it.
    m_handOverUrl = url;
    m_handOverPending = true;
}

void ProgressiveStreamControl::handOverToNative() {
    if (!std::exchange(m_handOverPending, false))
        return;
    dropSource();
    m_playingNative = true;
    m_player->playNative(m_handOverUrl);
}

void ProgressiveStreamControl::stopNative() {
    if (std::exchange(m_playingNative, false))
        m_player->stopNative();
}
