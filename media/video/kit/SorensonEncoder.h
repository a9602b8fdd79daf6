// SorensonEncoder: the codec kit's encoder of Sorenson H.263, for the
// camera's published stream and for the tests' clips. Camera pixels are
// turned into 4:2:0 YCbCr here (BT.601 video range); the pictures are
// coded by libavcodec. The quantiser follows the quality (quality mode) or
// steers each frame's size towards the target (bandwidth mode).
#pragma once

#include <cstddef>
#include <cstdint>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Camera pixels: format 3 is 4 bytes a pixel (B, G, R, A in memory), format
// 2 is 3 (B, G, R).
struct EncoderImage {
    int32_t format = 3;
    int32_t width = 0;
    int32_t height = 0;
    bool bottomUp = false;
    int32_t stride = 0;
    const uint8_t* pixels = nullptr;
};

// Seven words, the first the record's size (28); the others are kept for
// the caller and change nothing in the coding.
struct EncoderParams {
    int32_t words[7] = {28, 0, 0, 0, 0, 0, 0};
};

struct EncodedFrame {
    size_t bytes = 0;
    // The quantiser the frame was coded with.
    int32_t statistic = 0;
    // 0 intra, 1 inter.
    int32_t pictureType = 0;
};

class SorensonEncoder {
public:
    static void acquireTables();
    static void releaseTables();

    static SorensonEncoder* create(int32_t width, int32_t height);
    static void destroy(SorensonEncoder* instance);

    static int32_t getParams(SorensonEncoder* instance, EncoderParams& params);
    static int32_t setParams(SorensonEncoder* instance, const EncoderParams& params);
    // targetBytes 0: quality mode (quality 0..100); else bandwidth mode.
    static int32_t encode(SorensonEncoder* instance, const EncoderImage& image, bool keyFrame,
                          int32_t targetBytes, int32_t quality, float frameRate, uint8_t* output,
                          size_t capacity, EncodedFrame& result);
    // The output room a caller gives for a picture size.
    static size_t outputCapacity(int32_t width, int32_t height);

private:
    SorensonEncoder() = default;
    ~SorensonEncoder();
    bool open(int32_t width, int32_t height);
    void fillPlanes(const EncoderImage& image);

    AVCodecContext* m_context = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
    EncoderParams m_params;
    int32_t m_quantiser = 8;
    int64_t m_timestamp = 0;
};
