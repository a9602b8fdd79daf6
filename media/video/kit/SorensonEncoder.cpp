#include "media/video/kit/SorensonEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "media/video/kit/KitResult.h"

namespace {

std::mutex g_encoderTablesLock;
int32_t g_quantisationTables = 0;

constexpr int32_t kMinQuantiser = 1;
constexpr int32_t kMaxQuantiser = 31;

uint8_t clampSample(int32_t value) {
    return uint8_t(std::clamp(value, 0, 255));
}

// BT.601 video range, 8.8 fixed point with rounding.
uint8_t lumaOf(int32_t r, int32_t g, int32_t b) {
    return clampSample(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8));
}
uint8_t blueDifferenceOf(int32_t r, int32_t g, int32_t b) {
    return clampSample(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8));
}
uint8_t redDifferenceOf(int32_t r, int32_t g, int32_t b) {
    return clampSample(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8));
}

}  // namespace

void SorensonEncoder::acquireTables() {
    std::lock_guard<std::mutex> hold(g_encoderTablesLock);
    ++g_quantisationTables;
}

void SorensonEncoder::releaseTables() {
    std::lock_guard<std::mutex> hold(g_encoderTablesLock);
    if (g_quantisationTables > 0)
        --g_quantisationTables;
}

SorensonEncoder::~SorensonEncoder() {
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

SorensonEncoder* SorensonEncoder::create(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return nullptr;
    auto* instance = new (std::nothrow) SorensonEncoder();
    if (instance != nullptr && !instance->open(width, height)) {
        delete instance;
        return nullptr;
    }
    return instance;
}

bool SorensonEncoder::open(int32_t width, int32_t height) {
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_FLV1);
    if (encoder == nullptr)
        return false;
    m_context = avcodec_alloc_context3(encoder);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr)
        return false;
    m_context->width = width;
    m_context->height = height;
    m_context->pix_fmt = AV_PIX_FMT_YUV420P;
    m_context->time_base = AVRational{1, 1000};
    m_context->framerate = AVRational{30, 1};
    // Key frames only when asked (and the first).
    m_context->gop_size = 1 << 20;
    m_context->max_b_frames = 0;
    m_context->thread_count = 1;
    m_context->flags |= AV_CODEC_FLAG_QSCALE;
    if (avcodec_open2(m_context, encoder, nullptr) != 0)
        return false;
    // Input planes cover the size rounded up to whole macroblocks.
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = (width + 15) & ~15;
    m_frame->height = (height + 15) & ~15;
    if (av_frame_get_buffer(m_frame, 32) != 0)
        return false;
    m_frame->width = width;
    m_frame->height = height;
    return true;
}

void SorensonEncoder::destroy(SorensonEncoder* instance) {
    delete instance;
}

size_t SorensonEncoder::outputCapacity(int32_t width, int32_t height) {
    const size_t rowBytes = size_t((int64_t(width) * 4 + 60) & ~int64_t(63));
    const size_t rows = size_t((height + 15) & ~15);
    return rowBytes * rows + 1024;
}

int32_t SorensonEncoder::getParams(SorensonEncoder* instance, EncoderParams& params) {
    if (instance == nullptr)
        return kit::kNoInstance;
    if (params.words[0] != 28)
        return kit::kBadOption;
    params = instance->m_params;
    return kit::kOk;
}

int32_t SorensonEncoder::setParams(SorensonEncoder* instance, const EncoderParams& params) {
    if (instance == nullptr)
        return kit::kNoInstance;
    if (params.words[0] != 28)
        return kit::kBadOption;
    instance->m_params = params;
    return kit::kOk;
}

void SorensonEncoder::fillPlanes(const EncoderImage& image) {
    const int32_t bytesPerPixel = image.format == 3 ? 4 : 3;
    const int32_t width = m_context->width;
    const int32_t height = m_context->height;
    auto pixelAt = [&](int32_t x, int32_t y, int32_t& r, int32_t& g, int32_t& b) {
        x = std::min(x, image.width - 1);
        y = std::min(y, image.height - 1);
        const int32_t row = image.bottomUp ? image.height - 1 - y : y;
        const uint8_t* p = image.pixels + int64_t(row) * image.stride + int64_t(x) * bytesPerPixel;
        b = p[0];
        g = p[1];
        r = p[2];
    };
    av_frame_make_writable(m_frame);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* luma = m_frame->data[0] + int64_t(y) * m_frame->linesize[0];
        for (int32_t x = 0; x < width; ++x) {
            int32_t r, g, b;
            pixelAt(x, y, r, g, b);
            luma[x] = lumaOf(r, g, b);
        }
    }
    for (int32_t y = 0; y < (height + 1) / 2; ++y) {
        uint8_t* cb = m_frame->data[1] + int64_t(y) * m_frame->linesize[1];
        uint8_t* cr = m_frame->data[2] + int64_t(y) * m_frame->linesize[2];
        for (int32_t x = 0; x < (width + 1) / 2; ++x) {
            int32_t rs = 0, gs = 0, bs = 0;
            for (int32_t i = 0; i < 4; ++i) {
                int32_t r, g, b;
                pixelAt(x * 2 + (i & 1), y * 2 + (i >> 1), r, g, b);
                rs += r;
                gs += g;
                bs += b;
            }
            cb[x] = blueDifferenceOf((rs + 2) / 4, (gs + 2) / 4, (bs + 2) / 4);
            cr[x] = redDifferenceOf((rs + 2) / 4, (gs + 2) / 4, (bs + 2) / 4);
        }
    }
}

int32_t SorensonEncoder::encode(SorensonEncoder* instance, const EncoderImage& image, bool keyFrame,
                                int32_t targetBytes, int32_t quality, float frameRate, uint8_t* output,
                                size_t capacity, EncodedFrame& result) {
    if (instance == nullptr)
        return kit::kNoInstance;
    if (image.format != 3 && image.format != 2)
        return kit::kBadFormat;
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0 || output == nullptr)
        return kit::kBadFormat;
    if (targetBytes == 0)
        instance->m_quantiser = std::clamp(kMaxQuantiser - quality * (kMaxQuantiser - kMinQuantiser) / 100,
                                           kMinQuantiser, kMaxQuantiser);
    instance->fillPlanes(image);
    AVFrame* frame = instance->m_frame;
    frame->pict_type = keyFrame ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    frame->quality = instance->m_quantiser * FF_QP2LAMBDA;
    frame->pts = instance->m_timestamp;
    instance->m_timestamp += int64_t(frameRate > 0 ? 1000.0f / frameRate : 33.0f);
    if (avcodec_send_frame(instance->m_context, frame) < 0)
        return kit::kBadStream;
    if (avcodec_receive_packet(instance->m_context, instance->m_packet) < 0)
        return kit::kBadStream;
    AVPacket* packet = instance->m_packet;
    const size_t bytes = size_t(packet->size);
    const bool intra = (packet->flags & AV_PKT_FLAG_KEY) != 0;
    if (bytes > capacity) {
        av_packet_unref(packet);
        return kit::kBadStream;
    }
    std::memcpy(output, packet->data, bytes);
    av_packet_unref(packet);
    result.bytes = bytes;
    result.statistic = instance->m_quantiser;
    result.pictureType = intra ? 0 : 1;
    if (targetBytes > 0) {
        // Steer the next frame's size towards the target.
        if (bytes > size_t(targetBytes) + size_t(targetBytes) / 10)
            instance->m_quantiser = std::min(instance->m_quantiser + 1, kMaxQuantiser);
        else if (bytes + size_t(targetBytes) / 10 < size_t(targetBytes))
            instance->m_quantiser = std::max(instance->m_quantiser - 1, kMinQuantiser);
    }
    return kit::kOk;
}
