// JxrEncoder: 32-bit pixels coded by jxrlib's encoder inside our JPEG XR
// container: the colour plane (from blue, green and red as stored), and for
// premultiplied pixels an alpha plane of its own beside it. The pixels are
// fed in strips of one macroblock row, padded with zeros.
#pragma once

#include <cstdint>

#include "content/images/EncoderPixels.h"

struct JxrEncoderSettings {
    // 0 codes losslessly; 1 .. 100 lose more as they grow.
    uint32_t quantization = 20;
    // The codec's internal colour format: 1 4:2:0, 2 4:2:2, 3 4:4:4.
    int32_t internalColorFormat = 3;
    // Low bits of the flexible part dropped (forced to 0 with alpha).
    uint32_t trimFlexBits = 0;
};

// The colour-space names of the encoder's options and the internal colour
// formats they choose.
struct JxrColorSpaceName {
    const char* name;
    int32_t internalColorFormat;
};
inline constexpr JxrColorSpaceName kJxrColorSpaceNames[] = {
    {"4:4:4", 3}, {"auto", 3}, {"4:2:2", 2}, {"4:2:0", 1}};

class JxrEncoder {
public:
    // The internal colour format of a colour-space name; 0 for any other
    // name.
    static int32_t internalColorFormatNamed(const char* name);
    // The codec's quantization parameter: 1 (lossless) for 0, else twice
    // the value up to 15, the value + 18 up to 48, the value + 20 above.
    static uint32_t quantizationParameter(uint32_t quantization);
    // True when the whole file went to the sink.
    static bool encode(const EncoderPixels& pixels, const JxrEncoderSettings& settings, EncodedByteSink& out);
};
