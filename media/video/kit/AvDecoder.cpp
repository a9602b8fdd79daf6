#include "media/video/kit/AvDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <cstring>
#include <vector>

AvDecoder::~AvDecoder() {
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

bool AvDecoder::open(Codec codec, int32_t width, int32_t height) {
    // Broken input is answered with result codes, not log lines.
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* decoder =
        avcodec_find_decoder(codec == Codec::FlvH263 ? AV_CODEC_ID_FLV1 : AV_CODEC_ID_VP6F);
    if (decoder == nullptr)
        return false;
    m_context = avcodec_alloc_context3(decoder);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_context == nullptr || m_frame == nullptr || m_packet == nullptr)
        return false;
    m_context->width = width;
    m_context->height = height;
    // One thread: an instance is driven by one caller at a time and the
    // picture must be there when decode returns.
    m_context->thread_count = 1;
    return avcodec_open2(m_context, decoder, nullptr) == 0;
}

void AvDecoder::skipLoopFilter(bool skip) {
    if (m_context != nullptr)
        m_context->skip_loop_filter = skip ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
}

bool AvDecoder::decode(const uint8_t* data, size_t length) {
    m_hasPicture = false;
    if (m_context == nullptr || data == nullptr || length == 0 || length > size_t(INT32_MAX) - 64)
        return false;
    // libavcodec reads up to its padding past the end of a packet.
    std::vector<uint8_t> padded(length + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    std::memcpy(padded.data(), data, length);
    m_packet->data = padded.data();
    m_packet->size = int(length);
    const int sent = avcodec_send_packet(m_context, m_packet);
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (sent < 0)
        return false;
    av_frame_unref(m_frame);
    if (avcodec_receive_frame(m_context, m_frame) < 0)
        return false;
    if (m_frame->format != AV_PIX_FMT_YUV420P || m_frame->data[0] == nullptr)
        return false;
    m_hasPicture = true;
    return true;
}

YuvPicture AvDecoder::picture() const {
    YuvPicture picture;
    if (!m_hasPicture)
        return picture;
    picture.width = m_frame->width;
    picture.height = m_frame->height;
    picture.y = m_frame->data[0];
    picture.u = m_frame->data[1];
    picture.v = m_frame->data[2];
    picture.yPitch = m_frame->linesize[0];
    picture.chromaPitch = m_frame->linesize[1];
    return picture;
}
