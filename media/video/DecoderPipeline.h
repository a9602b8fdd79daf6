// DecoderPipeline: the media component a stream's samples are decoded by.
// Audio goes through the movie-sound decoders into PCM in the stream's own
// format (rate, sample size and channels of its audio flags), waiting for
// the mixer's reads; AAC, which has no decoder here, reads as silence of
// its length so the stream's clock still runs. Video samples are taken and
// give no frame: the stream video decoders are not built, which the first
// video sample says once on standard error.
//
// Threads: samples come on the stream's decode thread, reads on the
// mixer's thread: the decoded chunks are guarded by one lock.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundRecord.h"
#include "net/stream/MediaComponent.h"

class DecoderPipeline final : public MediaComponent {
public:
    // The codecs a stream may bring: six video codec ids, thirteen audio
    // codec words (kNoTrack for a missing track in both).
    static constexpr int32_t kVideoCodecs[] = {4, 5, 2, 2048, 3, 6};
    static constexpr int32_t kAudioCodecs[] = {0x20, 0xe0, 0xa0, 0x60, 0x50, 0x40, 0xb0,
                                               0x10, 0x70, 0x80, 0x00, 0x30, 2048};
    static constexpr int32_t kCapabilityFlags = 2;
    // Samples one AAC frame stands for.
    static constexpr int32_t kAacFrameSamples = 1024;

    static DecoderPipeline* make() { return new DecoderPipeline(); }

    int getCapabilities(CodecLists& lists) override;
    int open(int32_t videoCodec, int32_t audioCodec, OutputFormat& format) override;
    int pushSample(MediaSample* sample, int flag) override;
    void getStatistics(DecoderStatistics& statistics) override;
    void seek(int32_t ms) override;
    int readAudio(AudioReadRequest& request) override;

    // Whether video samples were taken (and dropped) since the pipeline
    // was made.
    bool tookVideo() const;

private:
    struct Chunk {
        std::vector<uint8_t> pcm;
        size_t consumed = 0;
        int32_t timeMs = 0;
        uint32_t format = 0;
    };

    DecoderPipeline() = default;
    ~DecoderPipeline() override;
    // Decodes one audio payload (its format byte first) into a chunk.
    bool decodeAudio(const MediaSample& sample, Chunk& chunk);

    mutable std::mutex m_lock;
    int32_t m_videoCodec = 2048;
    int32_t m_audioCodec = 2048;
    std::unique_ptr<SoundDecoder> m_decoder;
    uint32_t m_decoderCodec = 0xFFFFFFFF;
    SoundRecord m_sound;
    std::deque<Chunk> m_chunks;
    bool m_tookVideo = false;
};
