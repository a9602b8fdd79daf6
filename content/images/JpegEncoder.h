// JpegEncoder: 32-bit pixels compressed by libjpeg as a baseline-optional
// JFIF file at a given quality. The pixels go in as they are stored (blue,
// green, red and an ignored fourth byte; a transparent bitmap's colours
// still premultiplied). The file leaves in blocks of kBlockBytes.
#pragma once

#include <cstdint>

#include "content/images/EncoderPixels.h"

class JpegEncoder {
public:
    // The library's largest side.
    static constexpr int32_t kMaxSide = 65500;
    static constexpr size_t kBlockBytes = 4096;

    // True when the whole file went to the sink. Quality 0 .. 100 (the
    // library treats 0 as 1); a side above kMaxSide fails.
    static bool encode(const EncoderPixels& pixels, int32_t quality, EncodedByteSink& out);
};
