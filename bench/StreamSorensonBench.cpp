// A NetStream's Sorenson video at 640 x 480, 300 frames: through the decode
// pipeline (a sample in, the video pass decoding it into a frame of the
// pool, the frame taken as the engine takes it and given back), beside
// libavcodec's FLV1 decoder (a benchmark peer only) called directly on the
// same packets. The goal: ours at or below 1.2 times the peer's.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <cstdint>
#include <vector>

#include "media/video/MediaDecodePipeline.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/MediaSample.h"
#include "tests/media/video/SorensonTestClip.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kFrames = 300;
constexpr uint32_t kFrameMs = 40;

// The clip's packets without their video-tag byte.
const std::vector<Bytes>& clip() {
    static const std::vector<Bytes> frames = sorensontest::encodeClip(kWidth, kHeight, kFrames, 80);
    return frames;
}

void BM_OursPipeline(benchmark::State& state) {
    std::vector<Bytes> tags;
    for (size_t i = 0; i < clip().size(); ++i) {
        Bytes tag = {uint8_t(i == 0 ? 0x12 : 0x22)};
        tag.insert(tag.end(), clip()[i].begin(), clip()[i].end());
        tags.push_back(std::move(tag));
    }
    for (auto _ : state) {
        MediaDecodePipeline* pipeline = MediaDecodePipeline::make(MediaDecodePipeline::Threads::kCallerRuns);
        OutputFormat format{44100, 2, 2, 0, 0};
        if (pipeline->open(2, MediaStreamInfo::kNoTrack, format) != 1) {
            state.SkipWithError("the pipeline did not open");
            pipeline->release();
            break;
        }
        pipeline->setBufferTime(0);
        int32_t shown = 0;
        for (size_t i = 0; i < tags.size(); ++i) {
            const uint32_t time = uint32_t(i) * kFrameMs;
            MediaMessage* message = MediaMessage::create(uint32_t(tags[i].size()));
            message->setType(9);
            message->setTimestamp(time);
            message->append(tags[i].data(), uint32_t(tags[i].size()));
            MediaSample* sample = MediaSample::fromMessage(message);
            pipeline->pushSample(sample, 0);
            sample->release();
            pipeline->runVideoPass();
            FrameInfo frame;
            if (pipeline->getFrame(int32_t(time), frame, true) == 1) {
                ++shown;
                pipeline->releaseFrame(frame);
            }
        }
        pipeline->release();
        if (shown != kFrames) {
            state.SkipWithError("a frame was not handed out");
            break;
        }
    }
}

void BM_PeerFlv1(benchmark::State& state) {
    av_log_set_level(AV_LOG_QUIET);
    std::vector<Bytes> packets;
    for (const Bytes& frame : clip()) {
        Bytes payload = frame;
        payload.resize(payload.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packets.push_back(std::move(payload));
    }
    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_FLV1);
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    for (auto _ : state) {
        AVCodecContext* context = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
        if (context == nullptr || avcodec_open2(context, decoder, nullptr) != 0) {
            state.SkipWithError("no decoder");
            avcodec_free_context(&context);
            break;
        }
        int32_t shown = 0;
        for (Bytes& payload : packets) {
            packet->data = payload.data();
            packet->size = int(payload.size() - AV_INPUT_BUFFER_PADDING_SIZE);
            if (avcodec_send_packet(context, packet) >= 0 && avcodec_receive_frame(context, picture) >= 0) {
                ++shown;
                av_frame_unref(picture);
            }
        }
        avcodec_free_context(&context);
        if (shown != kFrames) {
            state.SkipWithError("the peer refused a frame");
            break;
        }
    }
    packet->data = nullptr;
    packet->size = 0;
    av_frame_free(&picture);
    av_packet_free(&packet);
}

// Interleaved: ours beside the peer, repeated.
BENCHMARK(BM_OursPipeline)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PeerFlv1)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace
