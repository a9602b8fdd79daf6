// libFuzzer target: sample sequences from outside through the decode
// pipeline, its passes run in turn on one thread: the first byte picks the
// video codec, the second the stream's FLV audio byte; then each operation
// byte's low 4 bits pick a step (audio, video, gap, format or codec change
// samples of the following 16-bit-length bytes; an audio or video pass; a
// frame take at the play time, released or kept; a PCM read; a seek; a new
// queue limit; end of stream), its high 4 bits move the play time.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "media/audio/StreamAudioFlags.h"
#include "media/video/MediaDecodePipeline.h"
#include "net/stream/MediaSample.h"

namespace {

constexpr int32_t kFuzzVideoCodecs[] = {2048, 2, 3, 4, 5, 6, 7};

// A sample over a copy of its bytes of exactly their size: an audio sample
// owns its copy; the others' copies live in `arena` for the run, since
// samples of those kinds do not free their data.
MediaSample* fuzzedSample(int32_t kind, uint32_t time, const uint8_t* bytes, size_t length,
                          std::vector<std::unique_ptr<uint8_t[]>>& arena) {
    uint8_t* copy = nullptr;
    if (kind == MediaSample::kAudio) {
        copy = static_cast<uint8_t*>(std::malloc(std::max<size_t>(length, 1)));
    } else {
        arena.push_back(std::make_unique<uint8_t[]>(std::max<size_t>(length, 1)));
        copy = arena.back().get();
    }
    std::copy(bytes, bytes + length, copy);
    MediaSample* sample = MediaSample::make(kind, time, copy, uint32_t(length));
    sample->headerSize = length > 0 ? 1 : 0;
    return sample;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 18))
        return 0;
    // Declared first: it outlives the pipeline, which may hold samples.
    std::vector<std::unique_ptr<uint8_t[]>> arena;
    MediaDecodePipeline* pipeline = MediaDecodePipeline::make(MediaDecodePipeline::Threads::kCallerRuns);
    const int32_t videoCodec = kFuzzVideoCodecs[data[0] % 7];
    const AudioStreamFormat layout = flvAudioFormatFromFlags(data[1]);
    OutputFormat format{uint32_t(layout.sampleRate), layout.channels, layout.bytesPerSample, 0, 0};
    const int32_t audio = (data[1] & 0xF0) == 0xF0 ? MediaStreamInfo::kNoTrack : data[1] & 0xF0;
    if (pipeline->open(videoCodec, audio, format) == 0) {
        pipeline->release();
        return 0;
    }
    std::vector<FrameInfo> kept;
    std::vector<uint8_t> pcm(8192);
    int32_t playTime = 0;
    uint32_t sampleTime = 0;
    size_t at = 2;
    while (at < size) {
        const uint8_t op = data[at++];
        playTime += (op >> 4) * 10;
        switch (op & 0x0F) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4: {
                static constexpr int32_t kKinds[] = {MediaSample::kAudio, MediaSample::kVideo,
                                                     MediaSample::kEndOfAudio, MediaSample::kAudioFormatChange,
                                                     MediaSample::kVideoFormatChange};
                if (at + 2 > size)
                    break;
                const size_t length = std::min<size_t>(size_t(data[at] << 8 | data[at + 1]), size - at - 2);
                sampleTime += 20;
                MediaSample* sample = fuzzedSample(kKinds[op & 0x0F], sampleTime, data + at + 2, length, arena);
                at += 2 + length;
                pipeline->pushSample(sample, 0);
                sample->release();
                break;
            }
            case 5:
                pipeline->runAudioPass();
                break;
            case 6:
                pipeline->runVideoPass();
                break;
            case 7:
            case 8: {
                FrameInfo frame;
                if (pipeline->getFrame(playTime, frame, (op & 0x10) != 0) == 1) {
                    if ((op & 0x0F) == 7 || kept.size() >= 4)
                        pipeline->releaseFrame(frame);
                    else
                        kept.push_back(frame);
                }
                break;
            }
            case 9: {
                AudioReadRequest request{pcm.data(), uint32_t(1 + (op >> 4) * 500), 0, 0};
                pipeline->readAudio(request);
                break;
            }
            case 10:
                pipeline->seek(playTime);
                break;
            case 11:
                pipeline->setBufferTime((op >> 4) * 50);
                break;
            case 12:
                pipeline->endOfStream();
                break;
            default: {
                DecoderStatistics statistics;
                pipeline->getStatistics(statistics);
                break;
            }
        }
    }
    for (FrameInfo& frame : kept)
        pipeline->releaseFrame(frame);
    pipeline->release();
    return 0;
}
