// SorensonDecoder: the codec kit's decoder of Sorenson H.263 (FLV and SWF
// video codec 2), one instance per picture size. Operations take the
// instance (null answers kNoInstance) and answer kit result codes. The
// picture header is read here; the macroblocks are decoded by libavcodec.
//
// Callers hold one reference to the process's shared tables while they use
// instances (acquireTables before the first, releaseTables after the last);
// decoding without them fails.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/video/YuvConverter.h"
#include "media/video/kit/AvDecoder.h"

struct KitOption {
    int32_t id = 0;
    int32_t value = 0;
};

struct SorensonHeader {
    // 0 intra, 1 inter, 2 disposable inter.
    int32_t pictureType = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class SorensonDecoder {
public:
    // The deblocking mode: 0 the stream's choice, 1 off, 2 on.
    static constexpr int32_t kOptionDeblocking = 8;

    static void acquireTables();
    static void releaseTables();
    // Gives up one reference to the shared bit-stream tables (one is taken
    // per live instance); answers how many remain. Tables an instance still
    // uses stay usable.
    static int32_t dropSharedTables();

    // Null when memory is short.
    static SorensonDecoder* create(int32_t width, int32_t height);
    static void destroy(SorensonDecoder* instance);

    static int32_t setOption(SorensonDecoder* instance, const KitOption& option);
    static int32_t parseHeader(SorensonDecoder* instance, const uint8_t* data, size_t length,
                               SorensonHeader& header);
    // kSizeChanged when the header's size is not the instance's: the caller
    // makes an instance of that size and decodes again.
    static int32_t decode(SorensonDecoder* instance, const uint8_t* data, size_t length,
                          const PixelTarget* target);
    // Empty (no planes) before a successful decode.
    static YuvPicture getPicture(const SorensonDecoder* instance);
    static int32_t convertPicture(SorensonDecoder* instance, const PixelTarget& target);

private:
    SorensonDecoder(int32_t width, int32_t height) : m_width(width), m_height(height) {}

    int32_t m_width;
    int32_t m_height;
    int32_t m_deblocking = 0;
    AvDecoder m_decoder;
    YuvConverter m_converter{0, 0};
};

// The picture header alone, without an instance.
int32_t readSorensonHeader(const uint8_t* data, size_t length, SorensonHeader& header);
