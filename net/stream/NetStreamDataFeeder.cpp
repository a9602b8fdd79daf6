// The data feeder: a thread of the playing stream that hands the buffered
// media to the component ahead of the clock, in timestamp order across
// audio and video, as far as the component takes them. On its way it picks
// the start the clock waits for, rebuilds or reconfigures the decoder on a
// codec change, takes the client-seek command frames and sends the codec
// configurations in force again where the decoder needs them.
//
// A pass takes the decode lock, the state lock and the buffer's lock in
// that order, as the main thread does.
#include <algorithm>
#include <cstring>
#include <utility>

#include "net/stream/DecoderSetup.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "net/stream/NetStreamEngine.h"

namespace {

constexpr int kFedAudio = MediaMessage::kKindAudio;
constexpr int kFedVideo = MediaMessage::kKindVideo;
constexpr int32_t kFeedAvcCodec = 7;
constexpr int32_t kFeedAacWord = 0xA0;
// Audio starting this far before a later video frame is cut off there.
constexpr int32_t kAudioLeadMs = 500;
// Audio handed over no later than this past the clock counts as still
// coming when the decoder refuses video.
constexpr int32_t kAudioSlackMs = 100;
// What one pass hands over at most: a bound, never reached by a component
// that refuses once its own buffer is full.
constexpr int kMostFeedsPerPass = 100000;

bool isFedVideoCommand(const MediaMessage& message) {
    return message.length() > 0 && (message.data()[0] & 0xF0) == 0x50;
}

int32_t fedCommandValue(const MediaMessage& message) {
    return message.length() >= 2 ? message.data()[1] : -1;
}

bool isClientSeekStartValue(int32_t value) {
    return value == 0 || value == 2;
}

bool isFedAvcHeader(const MediaMessage& message) {
    return message.length() >= 2 && (message.data()[0] & 0x0F) == kFeedAvcCodec && (message.data()[0] >> 4) != 5 &&
           message.data()[1] == 0;
}

bool isFedAacHeader(const MediaMessage& message) {
    return message.length() >= 2 && (message.data()[0] & 0xF0) == kFeedAacWord && message.data()[1] == 0;
}

int32_t fedVideoCodecOf(const MediaMessage& message) {
    const int32_t codec = message.length() > 0 ? message.data()[0] & 0x0F : 0;
    return codec == 0 ? NetStreamEngine::kNoTrack : codec;
}

bool sameConfigBytes(const MediaSample* config, const MediaMessage& message) {
    return config->length == message.length() &&
           (message.length() == 0 || std::memcmp(config->data, message.data(), message.length()) == 0);
}

// A sample of its own over a copy of the configuration's message, stamped
// `time`: the one a component holds keeps its time.
MediaSample* restampedConfig(const MediaSample& config, uint32_t time) {
    MediaMessage* copy = config.source->clone(nullptr);
    copy->setTimestamp(time);
    MediaSample* sample = MediaSample::fromMessage(copy);
    sample->sampleClass = MediaSample::kConfiguration;
    return sample;
}

void replaceSample(MediaSample*& slot, MediaSample* sample) {
    if (sample != nullptr)
        sample->addRef();
    if (slot != nullptr)
        slot->release();
    slot = sample;
}

}  // namespace

// ---- The thread ----

void NetStreamEngine::startDataFeeder() {
    if (m_dataFeeder.isRunning())
        return;
    m_decodeThreadRunning.store(true);
    startSafeThread(&m_dataFeeder, &NetStreamEngine::decodeThreadMain, this, 0, "NetStreamDataFeeder");
}

void NetStreamEngine::stopDataFeeder() {
    m_decodeThreadRunning.store(false);
    m_decodeEvent.signal();
    m_dataFeeder.stop(kDataFeederStopMs);
}

void NetStreamEngine::decodeThreadMain(void* argument) {
    auto* engine = static_cast<NetStreamEngine*>(argument);
    while (engine->m_decodeThreadRunning.load() && !engine->m_dataFeeder.isStopRequested()) {
        engine->feedPass();
        engine->m_decodeEvent.wait(kFeedPassWaitMs);
    }
}

// ---- The queue it reads ----

MediaMessage* NetStreamEngine::peekQueued(int kind) {
    return directFeed() ? m_arrival.peekHead(kind) : m_buffer.peekHead(kind);
}

MediaMessage* NetStreamEngine::popQueued(int kind) {
    return directFeed() ? m_arrival.popHead(kind) : m_buffer.popHead(kind);
}

void NetStreamEngine::restoreQueued(int kind, MediaMessage* message) {
    if (directFeed())
        m_arrival.restoreHead(kind, message);
    else
        m_buffer.restoreHead(kind, message);
}

double NetStreamEngine::queuedDurationMs(int kind) {
    return directFeed() ? m_arrival.durationQueued(kind) : m_buffer.durationQueued(kind);
}

// ---- One pass ----

void NetStreamEngine::feedPass() {
    CriticalSectionHolder decode(&m_decodeLock);
    CriticalSectionHolder state(&m_stateLock);
    CriticalSectionHolder buffer(&m_buffer.lock());
    // A pipeline not set up yet takes nothing.
    if (m_codecChangePending.load() || (m_pipelineFactory != nullptr && m_setupPending.load()))
        return;
    const bool startKnown = chooseStartTime();
    // After a seek the component starts over where the play goes on, before
    // anything else reaches it (the samples chosen with the start follow).
    if (startKnown && std::exchange(m_seekDecoderPending, false))
        m_component->seek(int32_t(std::max<int64_t>(playPosition(), 0)));
    feedMessage(nullptr, kFedAudio, false);
    // A paused stream without a buffer keeps what arrives for its unpause.
    if (!startKnown || (directFeed() && m_paused))
        return;
    bool finished[2] = {false, false};
    uint32_t limit = m_feedLimit.load();
    for (int fed = 0; fed < kMostFeedsPerPass; fed++) {
        MediaMessage* audio = finished[kFedAudio] ? nullptr : peekQueued(kFedAudio);
        MediaMessage* video = finished[kFedVideo] ? nullptr : peekQueued(kFedVideo);
        const bool videoFirst = video != nullptr && !(audio != nullptr && audio->timestamp() < video->timestamp());
        const int kind = videoFirst ? kFedVideo : kFedAudio;
        MediaMessage* head = videoFirst ? video : audio;
        if (head == nullptr) {
            noteFeedEnd();
            return;
        }
        // Audio the live sound player takes never reaches the decoder: its
        // codec is no change to the decoder's (after an end of audio, the
        // next message would otherwise rebuild the decoder).
        const bool toLiveSound = kind == kFedAudio && liveSoundTakesAudio();
        if (!toLiveSound && handleCodecChange(kind, *head)) {
            finished[kind] = true;
            limit = std::min(limit, head->timestamp());
            continue;
        }
        if (kind == kFedVideo)
            jumpOverVideoGap(*head);
        (kind == kFedVideo ? m_lastVideoFedTime : m_lastAudioFedTime).store(int32_t(head->timestamp()));
        if (head->timestamp() > limit)
            return;
        if (toLiveSound) {
            playOnLiveSound(popQueued(kFedAudio));
            continue;
        }
        const bool bothOpen = !finished[kFedAudio] && !finished[kFedVideo];
        if (feedMessage(head, kind, bothOpen))
            continue;
        finished[kind] = true;
        const int other = 1 - kind;
        if (finished[other] || peekQueued(other) == nullptr) {
            // A seek's start frame waiting for what follows is no refusal.
            if (kind == kFedVideo && !isFedVideoCommand(*head))
                checkAudioGone(*head);
            return;
        }
    }
}

void NetStreamEngine::jumpOverVideoGap(const MediaMessage& head) {
    // Only a downloaded stream without audio: one with audio keeps its
    // clock on what is heard.
    if (!m_progressiveLoader.load() || m_audioCodecByte.load() != kNoTrack || m_timeJumpPending.load() ||
        m_lastVideoFedTime.load() < 0)
        return;
    // No time jump is pending, so the play position is the time.
    const int64_t position = int64_t(m_time.load() * 1000);
    if (int64_t(head.timestamp()) - position > kVideoGapJumpMs)
        pendTimeJump(int32_t(head.timestamp()));
}

bool NetStreamEngine::chooseStartTime() {
    if (!m_timeJumpPending.load() || m_pendingStartTime.load() >= 0)
        return true;
    const MediaMessage* audio = peekQueued(kFedAudio);
    const MediaMessage* video = peekQueued(kFedVideo);
    const MediaMessage* data = peekQueued(MediaMessage::kKindOther);
    const bool serverStream = isServerStream();
    // Without a buffer time what came is all there is to start from.
    const bool stillFilling = !directFeed() && m_buffer.buffering() && !m_buffer.endOfStream();
    const int32_t seekTarget = m_seekTarget.load();
    int64_t start = -1;
    if (m_audioCodecByte.load() == kNoTrack) {
        if (video == nullptr && !stillFilling)
            video = audio != nullptr ? audio : data;
        if (video != nullptr)
            start = serverStream && seekTarget >= 0 ? seekTarget : int64_t(video->timestamp());
        else if (m_endOfStreamSent)
            start = m_lastFrameTime.load();
    } else {
        if (audio != nullptr) {
            start = audio->timestamp();
        } else if (!m_endOfStreamSent) {
            const MediaMessage* marked = video != nullptr ? video : data;
            if (!stillFilling && marked != nullptr) {
                start = marked->timestamp();
                m_pendingSamples.push_back(MediaSample::make(MediaSample::kEndOfAudio, uint32_t(start), nullptr, 0));
                m_audioEndMarked.store(true);
            }
        } else {
            start = m_lastAudioReadTime.load();
        }
        if (start != -1)
            start = std::max<int64_t>(start, 0);
        if (start >= 0 && video != nullptr && int64_t(video->timestamp()) < start &&
            int64_t(video->timestamp()) >= seekTarget) {
            start = std::max<int64_t>(start - kAudioLeadMs, video->timestamp());
            m_pendingSamples.push_back(MediaSample::make(MediaSample::kEndOfAudio, uint32_t(start), nullptr, 0));
        }
    }
    if (start < 0)
        return false;
    m_pendingStartTime.store(int32_t(start));
    return true;
}

void NetStreamEngine::noteFeedEnd() {
    const bool serverStream = isServerStream();
    const bool anyQueued = peekQueued(kFedAudio) != nullptr || peekQueued(kFedVideo) != nullptr;
    const bool ended = anyQueued ? !serverStream && m_buffer.endOfStream()
                                 : m_serverStopped.load() || m_endDataHeld.load() ||
                                       (!serverStream && m_buffer.endOfStream());
    const bool pausedAtEnd =
        m_paused.load() && serverStream && m_buffer.endOfStream() && peekQueued(kFedVideo) == nullptr;
    if (((ended && !m_paused.load() && !anyQueued) || pausedAtEnd) && !m_endOfStreamSent) {
        m_endOfStreamSent = true;
        m_component->endOfStream();
    }
}

void NetStreamEngine::checkAudioGone(const MediaMessage& refused) {
    // Video waits for audio that no longer comes: the stream plays on
    // without audio, its clock by the wall.
    const int32_t clockMs = int32_t(m_time.load() * 1000);
    const int32_t lastAudio = m_lastAudioFedTime.load();
    if (peekQueued(kFedAudio) != nullptr || m_audioCodecByte.load() == kNoTrack || m_audioEndMarked.load() ||
        lastAudio >= int32_t(refused.timestamp()) || lastAudio >= clockMs + kAudioSlackMs)
        return;
    m_audioCodecByte.store(kNoTrack);
    m_pendingAudioFlags.store(kNoTrack);
    pendTimeJump(clockMs);
}

// ---- Handing over ----

bool NetStreamEngine::handOver(MediaSample* sample, int flag) {
    if (m_component->pushSample(sample, flag) == 0)
        return false;
    if (sample->kind == MediaSample::kAudio || sample->kind == MediaSample::kEndOfAudio)
        m_audioEndMarked.store(sample->kind == MediaSample::kEndOfAudio);
    return true;
}

bool NetStreamEngine::flushPendingSamples() {
    // Audio first: a video sample waiting for its decoder holds no audio up.
    for (bool videoPass : {false, true}) {
        for (auto at = m_pendingSamples.begin(); at != m_pendingSamples.end();) {
            MediaSample* sample = *at;
            if ((sample->kind == MediaSample::kVideo) != videoPass) {
                ++at;
                continue;
            }
            if (!handOver(sample, 1))
                return false;
            if (videoPass && sample->source != nullptr && isFedAvcHeader(*sample->source) &&
                sample != m_currentAvcConfig)
                replaceSample(m_currentAvcConfig, sample);
            at = m_pendingSamples.erase(at);
            sample->release();
        }
    }
    return true;
}

bool NetStreamEngine::feedMessage(MediaMessage* message, int kind, bool flag) {
    if (!flushPendingSamples())
        return false;
    if (message == nullptr)
        return true;
    if (kind == kFedVideo && isFedVideoCommand(*message))
        return takeVideoCommand(*message);
    MediaMessage* next = message->next;
    MediaMessage* taken = popQueued(kind);
    // Sequence headers and an AVC end of sequence take the configuration
    // class; an empty audio message is an end of audio.
    MediaSample* sample = MediaSample::fromMessage(taken);
    if (kind == kFedVideo && m_inClientSeek)
        sample->timestamp =
            next != nullptr && isFedVideoCommand(*next) ? taken->timestamp() + 1 : taken->timestamp() - 1;
    if (!handOver(sample, flag ? 1 : 0)) {
        restoreQueued(kind, sample->takeSource());
        sample->release();
        return false;
    }
    recordPlayed(*taken);
    notePlayed(*taken);
    m_replayCache.add(sample);
    if (isFedAacHeader(*taken))
        replaceSample(m_savedAacConfig, sample);
    else if (isFedAvcHeader(*taken))
        replaceSample(m_currentAvcConfig, sample);
    sample->release();
    return true;
}

bool NetStreamEngine::takeVideoCommand(const MediaMessage& command) {
    const int32_t value = fedCommandValue(command);
    const MediaMessage* next = command.next;
    // A seek's start frame goes once what follows it is known.
    if (isClientSeekStartValue(value) && next == nullptr)
        return false;
    const uint32_t time = command.timestamp();
    MediaMessage::release(popQueued(kFedVideo));
    if (value > 3)
        return true;
    if (isClientSeekStartValue(value)) {
        const bool nextEnds = isFedVideoCommand(*next) && (fedCommandValue(*next) == 1 || fedCommandValue(*next) == 3);
        if (!m_awaitingTargetFrame.load() && !nextEnds && m_needFirstFrame.load()) {
            m_component->seek(int32_t(time + 1));
            resendVideoConfig();
            resendAacConfig(-1);
            if (m_audioCodecByte.load() != kNoTrack && peekQueued(kFedAudio) == nullptr)
                m_pendingSamples.push_back(MediaSample::make(MediaSample::kEndOfAudio, time + 1, nullptr, 0));
        }
        m_inClientSeek = true;
    } else {
        m_inClientSeek = false;
    }
    return true;
}

// ---- Codec changes ----

bool NetStreamEngine::handleCodecChange(int kind, const MediaMessage& head) {
    // A component given without a pipeline to build another takes what
    // comes as it is.
    if (head.length() == 0 || m_pipelineFactory == nullptr)
        return false;
    return kind == kFedVideo ? handleVideoCodecChange(head) : handleAudioCodecChange(head);
}

bool NetStreamEngine::handleVideoCodecChange(const MediaMessage& head) {
    if (isFedVideoCommand(head))
        return false;
    const int32_t codec = fedVideoCodecOf(head);
    const bool header = isFedAvcHeader(head);
    const bool newHeader = header && m_currentAvcConfig != nullptr && !sameConfigBytes(m_currentAvcConfig, head);
    if (codec == m_pendingVideoCodec.load() && !newHeader)
        return false;
    const int32_t audioWord = m_audioCodecByte.load();
    CodecLists lists;
    m_component->getCapabilities(lists);
    OutputFormat format = m_outputFormat;
    const bool absorbed = m_pendingVideoCodec.load() != kNoTrack &&
                          decodersetup::checkCodecSupport(lists, codec, audioWord).supported &&
                          m_component->reconfigure(codec, audioWord, format) != 0;
    if (!absorbed) {
        const MediaMessage* audio = peekQueued(kFedAudio);
        if (audio != nullptr &&
            (audio->timestamp() < head.timestamp() ||
             (audio->timestamp() == head.timestamp() && audio->length() > 0 &&
              audio->data()[0] == m_pendingAudioFlags.load())))
            return true;
        if (header)
            replaceSample(m_currentAvcConfig, nullptr);
        m_codecChangePending.store(true);
        return true;
    }
    MediaSample* change = MediaSample::makeFormatChange(MediaSample::kVideoFormatChange, head.timestamp(),
                                                        head.data()[0]);
    const bool taken = handOver(change, 1);
    change->release();
    if (!taken)
        return true;
    m_videoCodecId.store(codec);
    m_pendingVideoCodec.store(codec);
    if (header) {
        MediaMessage* copy = head.clone(nullptr);
        MediaSample* config = MediaSample::fromMessage(copy);
        config->sampleClass = MediaSample::kConfiguration;
        replaceSample(m_currentAvcConfig, config);
        config->release();
    }
    return false;
}

bool NetStreamEngine::handleAudioCodecChange(const MediaMessage& head) {
    const int32_t flags = head.data()[0];
    if (flags == m_pendingAudioFlags.load())
        return false;
    const int32_t word = flags & 0xF0;
    OutputFormat format = m_outputFormat;
    decodersetup::formatFromAudioFlags(flags, format);
    if (m_pendingAudioFlags.load() == kNoTrack)
        m_outputFormat = format;
    CodecLists lists;
    m_component->getCapabilities(lists);
    const bool absorbed = decodersetup::checkCodecSupport(lists, m_videoCodecId.load(), word).supported &&
                          m_component->reconfigure(m_videoCodecId.load(), word, format) != 0;
    if (!absorbed) {
        const MediaMessage* video = peekQueued(kFedVideo);
        if (video != nullptr &&
            (video->timestamp() < head.timestamp() ||
             (video->timestamp() == head.timestamp() && fedVideoCodecOf(*video) == m_pendingVideoCodec.load() &&
              !isFedAvcHeader(*video))))
            return true;
        m_codecChangePending.store(true);
        return true;
    }
    MediaSample* change = MediaSample::makeFormatChange(MediaSample::kAudioFormatChange, head.timestamp(),
                                                        uint8_t(flags));
    change->headerSize = int32_t(format.sampleRate);
    change->formatWord2 = int32_t(format.bytesPerSample) | int32_t(format.channels) << 8;
    const bool taken = handOver(change, 1);
    change->release();
    if (!taken)
        return true;
    m_audioCodecByte.store(word);
    m_outputFormat = format;
    resendAacConfig(-1);
    if (!m_paused.load() && m_audioChannel.load() == nullptr)
        pendTimeJump(int32_t(head.timestamp()));
    m_pendingAudioFlags.store(flags);
    return false;
}

// ---- Configurations in force ----

void NetStreamEngine::resendAacConfig(int32_t time) {
    if (m_audioCodecByte.load() != kFeedAacWord || m_savedAacConfig == nullptr)
        return;
    const MediaMessage* head = peekQueued(kFedAudio);
    if ((head != nullptr && isFedAacHeader(*head)) || (head == nullptr && time < 0))
        return;
    m_pendingSamples.push_back(restampedConfig(*m_savedAacConfig, time < 0 ? head->timestamp() : uint32_t(time)));
}

void NetStreamEngine::resendVideoConfig() {
    if (m_videoCodecId.load() != kFeedAvcCodec || m_currentAvcConfig == nullptr)
        return;
    const MediaMessage* head = peekQueued(kFedVideo);
    if (head != nullptr && isFedAvcHeader(*head))
        return;
    const uint32_t time = head != nullptr ? head->timestamp() : uint32_t(std::max<int64_t>(playPosition(), 0));
    m_pendingSamples.push_back(restampedConfig(*m_currentAvcConfig, time));
}

void NetStreamEngine::releaseConfigurations() {
    replaceSample(m_currentAvcConfig, nullptr);
    replaceSample(m_savedAacConfig, nullptr);
}
