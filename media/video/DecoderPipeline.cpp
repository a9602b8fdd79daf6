#include "media/video/DecoderPipeline.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "media/audio/AacSilenceDecoder.h"
#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundDecoderFactory.h"
#include "media/audio/SoundFormat.h"
#include "net/stream/MediaSample.h"

namespace {

// MP3 frames per payload are not told: the decoder is read dry in steps.
constexpr int32_t kMp3ReadStep = 1152;
// A bound on what one payload may decode to, so a broken one cannot grow
// a chunk without end.
constexpr int32_t kMaxPayloadSamples = 1 << 18;

}  // namespace

DecoderPipeline::~DecoderPipeline() = default;

int DecoderPipeline::getCapabilities(CodecLists& lists) {
    lists.videoCount = 0;
    for (int32_t codec : kVideoCodecs)
        lists.video[lists.videoCount++] = codec;
    lists.audioCount = 0;
    for (int32_t word : kAudioCodecs)
        lists.audio[lists.audioCount++] = word;
    lists.flags = kCapabilityFlags;
    return 1;
}

int DecoderPipeline::open(int32_t videoCodec, int32_t audioCodec, OutputFormat& format) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_videoCodec = videoCodec;
    m_audioCodec = audioCodec;
    m_chunks.clear();
    m_decoder.reset();
    m_decoderCodec = 0xFFFFFFFF;
    format.decoderKind = 1;
    format.flags = 0;
    return 1;
}

bool DecoderPipeline::decodeAudio(const MediaSample& sample, Chunk& chunk) {
    const uint8_t formatByte = sample.data[0];
    const uint32_t codec = soundformat::codec(formatByte);
    if (codec != m_decoderCodec) {
        m_decoder.reset(codec == soundformat::kAac ? new AacSilenceDecoder() : createSoundDecoder(codec));
        m_decoderCodec = codec;
        m_sound.reset();
    }
    if (m_decoder == nullptr)
        return false;
    const int32_t payload = int32_t(sample.length) - sample.headerSize;
    if (payload <= 0)
        return false;
    const bool reset = uint32_t(m_sound.format) != formatByte;
    int32_t samples = SoundRecord::setStreamFormat(&m_sound, formatByte, payload, reset, 2, 16);
    m_sound.data = sample.data + sample.headerSize;
    m_sound.dataLength = payload;
    m_decoder->setup(&m_sound, reset, false);
    const int32_t frameBytes = soundformat::bytesPerFrame(formatByte);
    const bool readDry = codec == soundformat::kMp3;
    if (codec == soundformat::kAac)
        samples = kAacFrameSamples;
    chunk.format = formatByte;
    chunk.timeMs = int32_t(sample.timestamp);
    int32_t total = 0;
    while (total < kMaxPayloadSamples) {
        const int32_t want = readDry ? kMp3ReadStep : samples - total;
        if (want <= 0)
            break;
        chunk.pcm.resize(size_t(total + want) * size_t(frameBytes));
        const int32_t got = m_decoder->decompress(chunk.pcm.data() + size_t(total) * size_t(frameBytes), want);
        if (got <= 0)
            break;
        total += got;
        if (!readDry && total >= samples)
            break;
    }
    chunk.pcm.resize(size_t(total) * size_t(frameBytes));
    m_decoder->detachData();
    m_sound.data = nullptr;
    m_sound.dataLength = 0;
    return total > 0;
}

int DecoderPipeline::pushSample(MediaSample* sample, int) {
    if (sample == nullptr)
        return 0;
    std::lock_guard<std::mutex> hold(m_lock);
    if (sample->kind == MediaSample::kVideo) {
        if (!m_tookVideo)
            std::fprintf(stderr, "not built yet: decoding stream video (codec %d); its frames are dropped\n",
                         int(m_videoCodec));
        m_tookVideo = true;
        return 1;
    }
    if (sample->kind != MediaSample::kAudio || sample->sampleClass == MediaSample::kConfiguration ||
        sample->data == nullptr || sample->length == 0)
        return 1;
    Chunk chunk;
    if (decodeAudio(*sample, chunk))
        m_chunks.push_back(std::move(chunk));
    return 1;
}

int DecoderPipeline::readAudio(AudioReadRequest& request) {
    std::lock_guard<std::mutex> hold(m_lock);
    request.produced = 0;
    bool first = true;
    while (!m_chunks.empty() && request.produced < request.capacity) {
        Chunk& chunk = m_chunks.front();
        const int32_t frameBytes = soundformat::bytesPerFrame(chunk.format);
        if (first) {
            const int64_t frames = int64_t(chunk.consumed / size_t(frameBytes));
            request.mediaTimeMs = chunk.timeMs + int32_t(frames * 1000 / soundformat::rateHz(chunk.format));
            first = false;
        }
        const size_t room = request.capacity - request.produced;
        size_t take = std::min(room, chunk.pcm.size() - chunk.consumed);
        take -= take % size_t(frameBytes);
        if (take == 0)
            break;
        std::memcpy(request.destination + request.produced, chunk.pcm.data() + chunk.consumed, take);
        request.produced += uint32_t(take);
        chunk.consumed += take;
        if (chunk.consumed >= chunk.pcm.size())
            m_chunks.pop_front();
    }
    return request.produced > 0 ? 1 : 0;
}

void DecoderPipeline::getStatistics(DecoderStatistics& statistics) {
    std::lock_guard<std::mutex> hold(m_lock);
    statistics.queuedAudio = uint32_t(m_chunks.size());
    statistics.queuedVideo = 0;
    statistics.droppedFrames = 0;
    statistics.frameRate = 0;
}

void DecoderPipeline::seek(int32_t) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_chunks.clear();
}

bool DecoderPipeline::tookVideo() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_tookVideo;
}
