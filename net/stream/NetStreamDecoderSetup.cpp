// Setting a stream's decoder up: the codecs found in the queued media, the
// component that takes them, its opening, and the samples that must reach
// it before the first message.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <utility>

#include "net/stream/DecoderSetup.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "net/stream/NetStreamEngine.h"

namespace {

// Below this much queued the buffer must say more before a decoder opens.
constexpr uint32_t kEnoughQueuedMs = 1999;
constexpr uint32_t kLeastDirectQueuedMs = 49;
// Arrivals quiet this long: what came is all that comes for now.
constexpr int32_t kArrivalsQuietMs = 249;
// Said once per process.
std::atomic<bool> s_conversionSaid{false};

}  // namespace

void NetStreamEngine::recomputeDecoderBufferTime() {
    const uint32_t ms = decodersetup::decoderBufferTime(m_bufferTime);
    m_decoderBufferTime.store(ms);
    m_component->setBufferTime(int32_t(ms));
}

bool NetStreamEngine::decoderMayStart() {
    // A server stream opens its decoder once the server said it started.
    if (!hasProgressiveLoader() && !dataGenerationMode() && !m_serverStarted.load())
        return false;
    CriticalSectionHolder state(&m_stateLock);
    CriticalSectionHolder buffer(&m_buffer.lock());
    const double queued = std::max(queuedDurationMs(MediaMessage::kKindAudio),
                                   queuedDurationMs(MediaMessage::kKindVideo));
    const bool bothHeads =
        peekQueued(MediaMessage::kKindAudio) != nullptr && peekQueued(MediaMessage::kKindVideo) != nullptr;
    const bool anyHead =
        peekQueued(MediaMessage::kKindAudio) != nullptr || peekQueued(MediaMessage::kKindVideo) != nullptr;
    if (queued == 0)
        // A lone message has no duration: the end or a full buffer lets it go.
        return anyHead && (m_buffer.endOfStream() || !m_buffer.buffering());
    const uint32_t b = std::max(m_buffer.bufferedLength(true), uint32_t(queued));
    const bool arrivalsQuiet = m_arrival.idleTime(connectionTime()) > kArrivalsQuietMs;
    return (b > kEnoughQueuedMs || directFeed() || m_buffer.endOfStream() || bothHeads || !m_buffer.buffering()) &&
           (b > kLeastDirectQueuedMs || !directFeed() || bothHeads || arrivalsQuiet);
}

void NetStreamEngine::setupDecoder() {
    // The feeder runs again with the new component.
    stopDataFeeder();
    {
        CriticalSectionHolder state(&m_stateLock);
        CriticalSectionHolder buffer(&m_buffer.lock());
        m_setupPending.store(false);
        m_outputFormat = OutputFormat();
        const MediaMessage* video = peekQueued(MediaMessage::kKindVideo);
        const MediaMessage* audio = peekQueued(MediaMessage::kKindAudio);
        if (video == nullptr && audio == nullptr && !m_buffer.endOfStream()) {
            // Too little arrived to tell the codecs.
            m_setupPending.store(true);
            return;
        }
        if (video != nullptr) {
            const int32_t codec = video->length() > 0 ? video->data()[0] & 0x0F : 0;
            m_pendingVideoCodec.store(codec == 0 ? kNoTrack : codec);
        }
        const decodersetup::AudioChoice choice = decodersetup::chooseAudioFlags(audio, video);
        m_pendingAudioFlags.store(choice.flags);
        if (choice.endOfAudioAtVideo)
            m_pendingSamples.push_back(MediaSample::make(MediaSample::kEndOfAudio, video->timestamp(), nullptr, 0));
        m_audioCodecByte.store(choice.flags & 0xFFF0);
        if (m_pendingVideoCodec.load() != kNoTrack)
            m_videoCodecId.store(m_pendingVideoCodec.load());
        if (choice.flags != kNoTrack)
            decodersetup::formatFromAudioFlags(choice.flags, m_outputFormat);
    }
    recomputeDecoderBufferTime();
    if (m_videoCodecId.load() == kNoTrack && m_audioCodecByte.load() == kNoTrack) {
        m_playbackComplete.store(true);
        dispatchStatus("NetStream.Play.Stop", "status", nullptr);
        return;
    }
    openDecoder();
}

bool NetStreamEngine::openDecoder() {
    MediaComponent* component = m_pipelineFactory.load()();
    CodecLists lists;
    if (component != nullptr)
        component->getCapabilities(lists);
    const decodersetup::CodecSupport support =
        decodersetup::checkCodecSupport(lists, m_videoCodecId.load(), m_audioCodecByte.load());
    if (component != nullptr && !support.supported) {
        component->release();
        component = MediaComponent::makeInert();
    }
    if (support.convertAudio && !s_conversionSaid.exchange(true))
        std::fprintf(stderr, "not built yet: converting a stream's audio to PCM; it opens with its own codec\n");
    if (component == nullptr) {
        failPlayback();
        return false;
    }
    releaseCurrentFrame();
    installComponent(component);
    component->release();
    if (!m_surfaceProvider) {
        m_surfaceProvider = std::make_unique<VideoSurfaceProvider>();
        if (m_videoOutput && !m_displayObjects.empty())
            m_surfaceProvider->setView(m_videoOutput->viewOf(*m_displayObjects.front().record));
        m_surfaceProvider->setStageVideoOutput(m_stageVideoOutput);
    }
    m_component->setSurfaceProvider(m_surfaceProvider.get());
    m_decoderEvents.frameReady.store(false);
    OutputFormat format = outputFormat();
    if (m_component->open(m_videoCodecId.load(), m_audioCodecByte.load(), format) == 0) {
        failPlayback();
        return false;
    }
    m_decoderBuilt = true;
    {
        CriticalSectionHolder state(&m_stateLock);
        m_outputFormat = format;
    }
    m_component->setBufferTime(int32_t(m_decoderBufferTime.load()));
    {
        CriticalSectionHolder state(&m_stateLock);
        CriticalSectionHolder buffer(&m_buffer.lock());
        m_endOfStreamSent = false;
        m_timeJumpPending.store(true);
        if (m_audioCodecByte.load() != kNoTrack)
            resendAacConfig(-1);
        m_lastFrameTime.store(-1);
        if (m_videoCodecId.load() != kNoTrack)
            resendVideoConfig();
    }
    m_needFirstFrame = true;
    if (m_bufferTime != 0)
        m_component->pause();
    return true;
}

void NetStreamEngine::rebuildDecoder() {
    stopDataFeeder();
    m_rebuildPending.store(false);
    if (m_videoCodecId.load() == kNoTrack && m_audioCodecByte.load() == kNoTrack)
        return;
    m_setupPending.store(false);
    if (openDecoder())
        replayCachedSamples();
}

void NetStreamEngine::restartAfterCompletion() {
    CriticalSectionHolder state(&m_stateLock);
    CriticalSectionHolder buffer(&m_buffer.lock());
    if (peekQueued(MediaMessage::kKindAudio) == nullptr &&
        peekQueued(MediaMessage::kKindVideo) == nullptr)
        return;
    m_playbackComplete.store(false);
    m_pendingVideoCodec.store(kNoTrack);
    m_pendingAudioFlags.store(kNoTrack);
    m_setupPending.store(true);
}

void NetStreamEngine::failPlayback() {
    m_decoderBuilt = false;
    releaseCurrentFrame();
    MediaComponent* inert = MediaComponent::makeInert();
    installComponent(inert);
    inert->release();
    close(false);
    dispatchStatus("NetStream.Play.Failed", "error", nullptr);
    dispatchStatus("NetStream.Play.Stop", "status", nullptr);
}

void NetStreamEngine::replayCachedSamples() {
    CriticalSectionHolder hold(&m_stateLock);
    if (const int64_t position = playPosition(); position >= 0)
        m_replayCache.trim(uint32_t(position));
    const int64_t earliest = m_replayCache.earliestTime();
    if (earliest < 0)
        return;
    pendTimeJump(int32_t(earliest));
    m_component->seek(int32_t(earliest));
    m_replayCache.requeue(m_pendingSamples);
}
