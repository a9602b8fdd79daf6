// The decode pipeline's two threads: each runs passes over its queue until
// told to stop, resting between idle passes.
#include <chrono>

#include "media/video/MediaDecodePipeline.h"
#include "media/video/StreamVideoDecoder.h"
#include "net/stream/MediaSample.h"

namespace {

// The audio thread polls; the video thread rests on its wake event.
constexpr auto kAudioIdleRest = std::chrono::milliseconds(20);
constexpr auto kVideoHeldRest = std::chrono::milliseconds(5);
constexpr auto kVideoIdleRest = std::chrono::milliseconds(1000);

// A format or codec change names it in its first byte, as the tag bytes do.
int32_t videoCodecOf(const MediaSample& sample) {
    return sample.data != nullptr && sample.length > 0 ? sample.data[0] & 0x0F : -1;
}

}  // namespace

MediaSample* MediaDecodePipeline::nextAudioSample() {
    MediaSample* sample = m_heldAudio != nullptr ? m_heldAudio : m_audioQueue.popFront();
    m_heldAudio = nullptr;
    return sample;
}

MediaSample* MediaDecodePipeline::nextVideoSample() {
    if (m_heldVideo != nullptr) {
        MediaSample* held = m_heldVideo;
        m_heldVideo = nullptr;
        return held;
    }
    int32_t dropped = 0;
    MediaSample* sample = m_videoQueue.popDue(m_currentTime.load(), dropped);
    m_droppedPackets.fetch_add(dropped);
    return sample;
}

bool MediaDecodePipeline::takeAudioFormat(MediaSample* sample) {
    const uint8_t flvByte = sample->data != nullptr && sample->length > 0 ? sample->data[0] : 0;
    MediaStreamInfo info = m_info;
    info.videoCodec = MediaStreamInfo::kNoTrack;
    info.audioFormat = flvByte & 0xF0;
    AudioStreamFormat format = flvAudioFormatFromFlags(flvByte);
    if (!m_audioDecoder->reopen(info, format))
        return false;
    const int32_t time = int32_t(sample->timestamp);
    if (m_audioDecoder->decode(sample) == 0)
        return false;
    m_audioFormatCode.store(info.audioFormat);
    m_audioFormat = format;
    m_pcmRing.commitFormat(time, {uint32_t(format.sampleRate), uint32_t(format.bytesPerSample) |
                                                                   uint32_t(format.channels) << 8});
    m_host.setOutputPair(m_host.outputKind(), m_host.outputFlags());
    return true;
}

bool MediaDecodePipeline::runAudioPass() {
    if (m_audioDecoder == nullptr)
        return false;
    bool busy = false;
    for (;;) {
        int32_t room = 0;
        uint8_t* at = m_pcmRing.beginWrite(room);
        if (at == nullptr)
            break;
        PcmRequest request{at, room, 0, 0};
        m_audioDecoder->produce(request);
        m_pcmRing.commitPcm(request.timeMs, request.produced);
        if (request.produced <= 0)
            break;
        busy = true;
    }
    for (;;) {
        MediaSample* sample = nextAudioSample();
        if (sample == nullptr)
            break;
        bool done = false;
        if (sample->kind == MediaSample::kAudio) {
            done = m_audioDecoder->decode(sample) == 1;
        } else if (sample->kind == MediaSample::kAudioFormatChange || sample->kind == MediaSample::kEndOfAudio) {
            int32_t room = 0;
            if (m_pcmRing.beginWrite(room) != nullptr) {
                if (sample->kind == MediaSample::kEndOfAudio) {
                    m_pcmRing.commitGap(int32_t(sample->timestamp));
                    sample->release();
                    done = true;
                } else {
                    done = takeAudioFormat(sample);
                    if (!done)
                        m_pcmRing.commitPcm(0, 0);
                }
            }
        }
        if (!done) {
            m_heldAudio = sample;
            break;
        }
        busy = true;
        // The decoder takes one packet at a time: drain it before the next.
        if (m_audioDecoder->busy())
            break;
    }
    if (!busy && m_endOfStream.load() && !m_audioEndSent.load() && m_audioQueue.totalBytes() == 0 &&
        m_audioFormatCode.load() != MediaStreamInfo::kNoTrack)
        m_audioEndSent.store(true);
    return busy;
}

void MediaDecodePipeline::audioThread() {
    while (m_audioRunning.load()) {
        if (!runAudioPass()) {
            std::unique_lock<std::mutex> hold(m_wakeLock);
            m_wake.wait_for(hold, kAudioIdleRest, [this] { return !m_audioRunning.load(); });
        }
    }
}

bool MediaDecodePipeline::swapVideoDecoder(int32_t codec) {
    {
        std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
        if (m_videoDecoder != nullptr) {
            m_videoDecoder->endOfStream();
            m_videoDecoder->release();
            m_videoDecoder = nullptr;
        }
    }
    m_videoCodec.store(codec);
    m_selectedIndex.store(0);
    const bool found = selectVideoDecoder(0);
    m_host.setOutputPair(m_output.decoderKind, m_output.flags);
    return found;
}

bool MediaDecodePipeline::runVideoPass() {
    bool busy = false;
    while (m_framePool.hasRoom()) {
        {
            std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
            if (m_videoDecoder == nullptr)
                return busy;
            DecodedVideoFrame frame;
            while (m_framePool.hasRoom() && m_videoDecoder->takeFrame(frame)) {
                frame.decoder = m_videoDecoder;
                m_videoDecoder->addRef();
                if (!m_framePool.push(frame, m_currentTime.load()))
                    takeFrameBack(frame);
                m_awaitingFirstFrame.store(false);
                busy = true;
            }
        }
        MediaSample* sample = nextVideoSample();
        if (sample == nullptr)
            break;
        bool taken = false;
        if (sample->kind == MediaSample::kVideoFormatChange && videoCodecOf(*sample) != m_videoCodec.load()) {
            // The change sample stays held: the new decoder is offered it.
            m_heldVideo = sample;
            if (!swapVideoDecoder(videoCodecOf(*sample))) {
                m_videoRunning.store(false);
                return busy;
            }
            busy = true;
            continue;
        }
        if (sample->kind == MediaSample::kVideo || sample->kind == MediaSample::kVideoFormatChange) {
            std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
            taken = m_videoDecoder->decode(sample) == 1;
        } else {
            sample->release();
            taken = true;
        }
        if (!taken) {
            m_heldVideo = sample;
            break;
        }
        busy = true;
    }
    if (m_endOfStream.load() && !m_videoEndSent.load() && m_videoQueue.totalBytes() == 0 &&
        m_videoCodec.load() != MediaStreamInfo::kNoTrack) {
        std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
        if (m_videoDecoder != nullptr)
            m_videoDecoder->endOfStream();
        m_videoEndSent.store(true);
    }
    return busy;
}

void MediaDecodePipeline::videoThread() {
    while (m_videoRunning.load() && hasVideoDecoder()) {
        runVideoPass();
        const bool soon = m_heldVideo != nullptr && m_framePool.hasRoom();
        std::unique_lock<std::mutex> hold(m_wakeLock);
        m_wake.wait_for(hold, soon ? kVideoHeldRest : kVideoIdleRest,
                        [this] { return m_woken || !m_videoRunning.load(); });
        m_woken = false;
    }
}
