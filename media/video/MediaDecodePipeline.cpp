#include "media/video/MediaDecodePipeline.h"

#include <climits>
#include <new>

#include "media/video/StreamScreenVideoDecoder.h"
#include "media/video/StreamSorensonDecoder.h"
#include "media/video/StreamVp6Decoder.h"
#include "net/stream/MediaSample.h"

namespace {

struct SelectionEntry {
    StreamVideoDecoder* (*makeSoftware)();
    int32_t codec;
    bool hardware;
};

constexpr int32_t kAvcCodec = 7;

// Index 0 has no software factory: the allocator is asked.
constexpr SelectionEntry kVideoDecoderSelection[MediaDecodePipeline::kSelectionEntries] = {
    {nullptr, kAvcCodec, true},
    {&StreamVp6Decoder::make, 4, false},
    {&StreamVp6Decoder::make, 5, false},
    {&StreamSorensonDecoder::make, 2, false},
    {&StreamScreenVideoDecoder::make, 3, false},
    {&StreamScreenVideoDecoder::make, 6, false},
};

}  // namespace

MediaDecodePipeline::MediaDecodePipeline(Threads threads) : m_threads(threads) {}

MediaDecodePipeline::~MediaDecodePipeline() {
    stop(false);
    m_audioQueue.clear(false);
    m_videoQueue.clear(false);
    m_framePool.flush();
}

int MediaDecodePipeline::getCapabilities(CodecLists& lists) {
    lists.videoCount = 0;
    for (int32_t codec : kVideoCodecs)
        lists.video[lists.videoCount++] = codec;
    lists.audioCount = 0;
    for (int32_t format : kAudioFormats)
        lists.audio[lists.audioCount++] = format;
    lists.flags = kCapabilityValue;
    return 1;
}

int MediaDecodePipeline::open(int32_t videoCodec, int32_t audioCodec, OutputFormat& format) {
    MediaStreamInfo info;
    info.videoCodec = videoCodec;
    info.audioFormat = audioCodec;
    info.maxQueueMs = m_maxQueueMs.load();
    info.allocator = &m_allocator;
    return openStream(info, format);
}

int MediaDecodePipeline::openStream(const MediaStreamInfo& info, OutputFormat& format) {
    if (info.mode == 1)
        return 0;
    std::lock_guard<std::recursive_mutex> control(m_controlLock);
    stop(false);
    m_audioQueue.clear(false);
    m_videoQueue.clear(false);
    m_pcmRing.flush();
    m_framePool.flush();
    m_currentTime.store(0);
    m_startTime.store(0);
    m_maxQueueMs.store(info.maxQueueMs);
    m_droppedPackets.store(0);
    m_awaitingFirstFrame.store(true);
    m_endOfStream.store(false);
    m_audioEndSent.store(false);
    m_videoEndSent.store(false);
    m_info = info;
    if (m_info.allocator == nullptr)
        m_info.allocator = &m_allocator;
    m_videoCodec.store(info.videoCodec);
    m_audioFormatCode.store(info.audioFormat);
    m_output = format;
    m_output.decoderKind = 1;
    m_output.flags = 0;
    if (!selectVideoDecoder(0))
        return 0;
    m_audioDecoder = std::make_unique<StreamAudioDecoder>();
    m_audioFormat = AudioStreamFormat{int32_t(format.sampleRate), format.channels, format.bytesPerSample};
    if (info.audioFormat != MediaStreamInfo::kNoTrack) {
        MediaStreamInfo audio = m_info;
        audio.videoCodec = MediaStreamInfo::kNoTrack;
        audio.mode = MediaStreamInfo::kPredecodedMode;
        if (!m_audioDecoder->open(audio, m_audioFormat)) {
            stop(false);
            return 0;
        }
        m_output.sampleRate = uint32_t(m_audioFormat.sampleRate);
        m_output.channels = m_audioFormat.channels;
        m_output.bytesPerSample = m_audioFormat.bytesPerSample;
    }
    format = m_output;
    m_pcmRing.setFormat({m_output.sampleRate, uint32_t(m_output.bytesPerSample) | uint32_t(m_output.channels) << 8});
    startAudioThread();
    if (hasVideoDecoder())
        startVideoThread();
    return 1;
}

bool MediaDecodePipeline::selectVideoDecoder(int32_t firstIndex) {
    const int32_t codec = m_videoCodec.load();
    if (codec == MediaStreamInfo::kNoTrack)
        return true;
    for (int32_t index = firstIndex; index < kSelectionEntries; index++) {
        const SelectionEntry& entry = kVideoDecoderSelection[index];
        if (entry.codec != codec || (m_info.softwareOnly && entry.hardware))
            continue;
        std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
        StreamVideoDecoder* decoder = entry.makeSoftware != nullptr
                                          ? entry.makeSoftware()
                                          : m_info.allocator->hardwareDecoder(kAvcCodec, MediaStreamInfo::kNoTrack);
        if (decoder == nullptr)
            continue;
        MediaStreamInfo info = m_info;
        info.videoCodec = codec;
        info.audioFormat = MediaStreamInfo::kNoTrack;
        info.host = &m_host;
        info.sink = nullptr;
        VideoDecoderOpenRecord record;
        const bool opened = decoder->open(info, record);
        const bool refusedByName = (m_info.flags & MediaStreamInfo::kRefuseNamedDecoderFlag) != 0 &&
                                   record.description.find("Broadcom") != std::string::npos;
        if (!opened || refusedByName) {
            decoder->release();
            continue;
        }
        if (m_videoDecoder != nullptr)
            m_videoDecoder->release();
        m_videoDecoder = decoder;
        m_selectedIndex.store(index);
        m_output.decoderKind = record.mode;
        m_output.flags = record.flags;
        if (m_startTime.load() != 0)
            decoder->reset(m_startTime.load());
        return true;
    }
    return false;
}

bool MediaDecodePipeline::hasVideoDecoder() const {
    std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
    return m_videoDecoder != nullptr;
}

int MediaDecodePipeline::pushSample(MediaSample* sample, int) {
    if (sample == nullptr)
        return 0;
    const int32_t limit = m_maxQueueMs.load();
    switch (sample->kind) {
        case MediaSample::kAudio:
        case MediaSample::kEndOfAudio:
        case MediaSample::kAudioFormatChange:
            if (limit != 0 && m_audioQueue.duration() >= limit)
                return 0;
            sample->addRef();
            m_audioQueue.push(sample);
            return 1;
        case MediaSample::kVideo:
        case MediaSample::kVideoFormatChange:
            // A late sample is still taken: dropping it is the catch-up's.
            if (limit != 0 && m_videoQueue.duration() >= limit && int64_t(m_currentTime.load()) < sample->timestamp)
                return 0;
            sample->addRef();
            m_videoQueue.push(sample);
            if (m_videoQueue.duration() == 0)
                wakeVideo();
            return 1;
        default:
            return 1;
    }
}

void MediaDecodePipeline::getStatistics(DecoderStatistics& statistics) {
    statistics.queuedAudio = uint32_t(m_audioQueue.totalBytes());
    statistics.queuedVideo = uint32_t(m_videoQueue.totalBytes());
    statistics.droppedFrames += uint64_t(m_droppedPackets.load()) + uint64_t(m_framePool.dropped());
    statistics.frameRate = 0;
}

void MediaDecodePipeline::endOfStream() {
    std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
    m_endOfStream.store(true);
    m_audioEndSent.store(false);
    m_videoEndSent.store(false);
}

void MediaDecodePipeline::setBufferTime(int32_t ms) {
    std::lock_guard<std::recursive_mutex> control(m_controlLock);
    const bool restart = m_maxQueueMs.load() == 0 && ms != 0 &&
                         m_audioFormatCode.load() != MediaStreamInfo::kNoTrack && !audioThreadRunning() &&
                         m_audioDecoder != nullptr;
    m_maxQueueMs.store(ms);
    if (restart) {
        if (m_audioThread.joinable()) {
            m_audioRunning.store(false);
            m_audioThread.join();
        }
        startAudioThread();
    }
}

int MediaDecodePipeline::reconfigure(int32_t videoCodec, int32_t audioCodec, OutputFormat&) {
    if ((audioCodec & 0xF0) == 0xA0 && audioCodec != MediaStreamInfo::kNoTrack)
        return 0;
    if (hasVideoDecoder() || videoCodec == MediaStreamInfo::kNoTrack)
        return 1;
    std::lock_guard<std::recursive_mutex> control(m_controlLock);
    m_videoRunning.store(false);
    wakeVideo();
    if (m_videoThread.joinable())
        m_videoThread.join();
    m_videoCodec.store(videoCodec);
    if (selectVideoDecoder(0))
        startVideoThread();
    return 1;
}

int MediaDecodePipeline::setVideoOptions(int32_t value) {
    std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
    m_info.value = value;
    if (m_videoDecoder != nullptr)
        m_videoDecoder->setOptions(value);
    return 1;
}

void MediaDecodePipeline::seek(int32_t ms) {
    std::lock_guard<std::recursive_mutex> control(m_controlLock);
    stopThreads();
    m_audioQueue.clear(true);
    m_videoQueue.clear(true);
    m_pcmRing.flush();
    m_framePool.flush();
    {
        std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
        if (m_videoDecoder != nullptr)
            m_videoDecoder->reset(ms);
    }
    if (m_audioDecoder != nullptr)
        m_audioDecoder->reset();
    m_endOfStream.store(false);
    m_audioEndSent.store(false);
    m_videoEndSent.store(false);
    m_awaitingFirstFrame.store(true);
    m_currentTime.store(ms);
    m_startTime.store(ms);
    startAudioThread();
    if (hasVideoDecoder())
        startVideoThread();
}

int MediaDecodePipeline::setActive(int on) {
    if (on == 0) {
        std::lock_guard<std::recursive_mutex> control(m_controlLock);
        stopThreads();
    }
    std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
    return m_videoDecoder != nullptr ? m_videoDecoder->pause(on != 0) : 1;
}

int MediaDecodePipeline::getFrame(int32_t timeMs, FrameInfo& frame, bool force) {
    if (timeMs != INT_MAX)
        m_currentTime.store(timeMs);
    DecodedVideoFrame taken;
    if (!m_framePool.take(timeMs, taken, force))
        return 0;
    // The pool has room again: the video thread, resting while it was full,
    // decodes the next picture now rather than when its rest runs out.
    wakeVideo();
    auto* held = new (std::nothrow) DecodedVideoFrame(taken);
    if (held == nullptr) {
        takeFrameBack(taken);
        return 0;
    }
    frame.time = uint32_t(taken.time);
    frame.bitmapSource = held;
    frame.width = taken.width;
    frame.height = taken.height;
    return 1;
}

void MediaDecodePipeline::releaseFrame(FrameInfo& frame) {
    auto* held = static_cast<DecodedVideoFrame*>(const_cast<void*>(frame.bitmapSource));
    if (held == nullptr)
        return;
    frame.bitmapSource = nullptr;
    takeFrameBack(*held);
    delete held;
    wakeVideo();
}

void MediaDecodePipeline::takeFrameBack(DecodedVideoFrame& frame) {
    // The decoder's release goes to the allocator only: no decoder lock, so
    // the pool may hand pictures back while the video thread holds it.
    if (frame.decoder == nullptr)
        return;
    frame.decoder->releaseFrame(frame);
    frame.decoder->release();
    frame.decoder = nullptr;
}

int MediaDecodePipeline::readAudio(AudioReadRequest& request) {
    int32_t time = 0;
    const int32_t got = m_pcmRing.read(request.destination, int32_t(request.capacity), time);
    request.produced = uint32_t(got);
    if (got > 0)
        request.mediaTimeMs = time;
    return got > 0 ? 1 : 0;
}

int MediaDecodePipeline::getCodecName(std::string& out) {
    std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
    return m_videoDecoder != nullptr ? m_videoDecoder->describeCodec(out) : 0;
}

void MediaDecodePipeline::wakeVideo() {
    {
        std::lock_guard<std::mutex> hold(m_wakeLock);
        m_woken = true;
    }
    m_wake.notify_all();
}

void MediaDecodePipeline::stopThreads() {
    m_audioRunning.store(false);
    m_videoRunning.store(false);
    wakeVideo();
    if (m_audioThread.joinable())
        m_audioThread.join();
    if (m_videoThread.joinable())
        m_videoThread.join();
    // A sample a pass held goes with the threads.
    if (m_heldAudio != nullptr)
        m_heldAudio->release();
    if (m_heldVideo != nullptr)
        m_heldVideo->release();
    m_heldAudio = nullptr;
    m_heldVideo = nullptr;
}

void MediaDecodePipeline::stop(bool keepVideoDecoder) {
    stopThreads();
    m_audioDecoder.reset();
    if (keepVideoDecoder)
        return;
    std::lock_guard<std::recursive_mutex> decoders(m_decoderLock);
    if (m_videoDecoder != nullptr)
        m_videoDecoder->release();
    m_videoDecoder = nullptr;
}

void MediaDecodePipeline::startAudioThread() {
    m_audioRunning.store(true);
    if (m_threads == Threads::kOwn && !m_audioThread.joinable())
        m_audioThread = std::thread([this] { audioThread(); });
}

void MediaDecodePipeline::startVideoThread() {
    m_videoRunning.store(true);
    if (m_threads == Threads::kOwn && !m_videoThread.joinable())
        m_videoThread = std::thread([this] { videoThread(); });
}
