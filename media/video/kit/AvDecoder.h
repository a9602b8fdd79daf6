// AvDecoder: one libavcodec decoding context fed one packet at a time on
// the calling thread, keeping the last picture it produced (planar 4:2:0)
// until the next packet. The codec kits decode through it; everything
// around it (headers, results, tables, conversion) is theirs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/video/YuvConverter.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class AvDecoder {
public:
    enum class Codec { FlvH263, Vp6Flipped };

    AvDecoder() = default;
    ~AvDecoder();
    AvDecoder(const AvDecoder&) = delete;
    AvDecoder& operator=(const AvDecoder&) = delete;

    // False when libavcodec lacks the decoder or memory is short.
    bool open(Codec codec, int32_t width, int32_t height);
    // Drops the loop filter when asked (the stream's choice otherwise).
    void skipLoopFilter(bool skip);
    // Decodes one packet; true when a picture came out. A failed packet
    // leaves no picture.
    bool decode(const uint8_t* data, size_t length);
    bool hasPicture() const { return m_hasPicture; }
    // The last picture's planes (no alpha); empty without a picture.
    YuvPicture picture() const;

private:
    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    bool m_hasPicture = false;
};
