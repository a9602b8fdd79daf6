// Screen video 1 and 2 at 1024 x 768 (64 x 64 blocks, a tenth of them
// changing each frame): our codec decoding and painting a frame into the
// node's 32-bit bitmap, and decoding alone, beside libavcodec's flashsv and
// flashsv2 decoders (a benchmark peer only) decoding the same frames into
// their 24-bit pictures. The goal: ours at or below 1.2 times the peer's.
#include <benchmark/benchmark.h>
#include <zlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "media/video/ScreenVideoCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr int32_t kBlock = 64;
constexpr int32_t kColumns = kWidth / kBlock;
constexpr int32_t kRows = kHeight / kBlock;
constexpr int32_t kFrames = 30;

void putU16(Bytes& out, size_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// A block's BGR pixels of frame n (bottom line first, as the format
// stores them): soft gradients with text-like stripes that move with n.
Bytes blockPixels(int32_t row, int32_t column, int32_t n) {
    Bytes out;
    out.reserve(size_t(kBlock) * kBlock * 3);
    for (int32_t k = 0; k < kBlock; ++k) {
        const int32_t y = kHeight - 1 - (row * kBlock + k);
        for (int32_t i = 0; i < kBlock; ++i) {
            const int32_t x = column * kBlock + i;
            const bool stripe = ((x + n * 5) / 3 + y / 7) % 9 == 0;
            out.push_back(stripe ? 20 : uint8_t(200 + (x >> 6)));
            out.push_back(stripe ? 20 : uint8_t(210 + (y >> 6)));
            out.push_back(stripe ? 30 : uint8_t(230 - n));
        }
    }
    return out;
}

Bytes deflated(const Bytes& in) {
    uLongf size = compressBound(in.size());
    Bytes out(size);
    compress2(out.data(), &size, in.data(), in.size(), 6);
    out.resize(size);
    return out;
}

// Frames with their video-tag byte; frame 0 has every block, each later
// one a tenth of them (a different tenth each frame).
std::vector<Bytes> encodeFrames(int32_t codec) {
    std::vector<Bytes> frames;
    for (int32_t n = 0; n < kFrames; ++n) {
        Bytes out = {uint8_t((n == 0 ? 0x10 : 0x20) | codec), uint8_t((kBlock / 16 - 1) << 4 | kWidth >> 8),
                     uint8_t(kWidth), uint8_t((kBlock / 16 - 1) << 4 | kHeight >> 8), uint8_t(kHeight)};
        if (codec == 6)
            out.push_back(0);  // no palette
        for (int32_t row = 0; row < kRows; ++row) {
            for (int32_t column = 0; column < kColumns; ++column) {
                const int32_t index = row * kColumns + column;
                if (n > 0 && index % 10 != n % 10) {
                    putU16(out, 0);
                    continue;
                }
                const Bytes z = deflated(blockPixels(row, column, n));
                putU16(out, z.size() + (codec == 6 ? 1 : 0));
                if (codec == 6)
                    out.push_back(0);
                out.insert(out.end(), z.begin(), z.end());
            }
        }
        frames.push_back(std::move(out));
    }
    return frames;
}

const std::vector<Bytes>& framesOf(int32_t codec) {
    static const std::vector<Bytes> v1 = encodeFrames(3);
    static const std::vector<Bytes> v2 = encodeFrames(6);
    return codec == 3 ? v1 : v2;
}

void ours(benchmark::State& state, int32_t codec, bool paint) {
    const std::vector<Bytes>& frames = framesOf(codec);
    ScreenVideoCodec video(nullptr, 0);
    size_t n = 0;
    for (auto _ : state) {
        const Bytes& frame = frames[n++ % frames.size()];
        if (!video.decodeData(nullptr, frame.data(), frame.size(), !paint)) {
            state.SkipWithError("frame refused");
            break;
        }
    }
}

void peer(benchmark::State& state, int32_t codec) {
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* decoder = avcodec_find_decoder(codec == 3 ? AV_CODEC_ID_FLASHSV : AV_CODEC_ID_FLASHSV2);
    AVCodecContext* context = decoder != nullptr ? avcodec_alloc_context3(decoder) : nullptr;
    if (context == nullptr || avcodec_open2(context, decoder, nullptr) != 0) {
        state.SkipWithError("no decoder");
        avcodec_free_context(&context);
        return;
    }
    // The peer takes frames without their video-tag byte, padded.
    std::vector<Bytes> frames;
    for (const Bytes& frame : framesOf(codec)) {
        Bytes payload(frame.begin() + 1, frame.end());
        payload.resize(payload.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        frames.push_back(std::move(payload));
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    size_t n = 0;
    for (auto _ : state) {
        Bytes& payload = frames[n++ % frames.size()];
        packet->data = payload.data();
        packet->size = int(payload.size() - AV_INPUT_BUFFER_PADDING_SIZE);
        if (avcodec_send_packet(context, packet) < 0 || avcodec_receive_frame(context, picture) < 0) {
            state.SkipWithError("peer refused a frame");
            break;
        }
        av_frame_unref(picture);
    }
    packet->data = nullptr;
    packet->size = 0;
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

void BM_OursV1Paint(benchmark::State& state) {
    ours(state, 3, true);
}
void BM_OursV1Decode(benchmark::State& state) {
    ours(state, 3, false);
}
void BM_PeerV1(benchmark::State& state) {
    peer(state, 3);
}
void BM_OursV2Paint(benchmark::State& state) {
    ours(state, 6, true);
}
void BM_OursV2Decode(benchmark::State& state) {
    ours(state, 6, false);
}
void BM_PeerV2(benchmark::State& state) {
    peer(state, 6);
}

// Interleaved: each of ours beside the peer it is measured against.
BENCHMARK(BM_OursV1Paint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerV1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursV1Decode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursV2Paint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeerV2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursV2Decode)->Unit(benchmark::kMicrosecond);

}  // namespace
