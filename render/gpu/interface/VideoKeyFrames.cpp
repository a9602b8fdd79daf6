#include "render/gpu/interface/VideoKeyFrames.h"

namespace {

constexpr int32_t kCodecPictureHeader = 2;
constexpr int32_t kCodecPredictiveFirstByte = 4;

}  // namespace

bool isEmbeddedKeyFrame(int32_t codec, const uint8_t* data, int32_t length) {
    if (codec == kCodecPredictiveFirstByte)
        return length > 0 && data != nullptr && (data[0] & 0x80) == 0;
    if (codec != kCodecPictureHeader)
        return true;
    if (length <= 4 || data == nullptr)
        return false;
    const uint8_t b = data[3];
    if ((b >> 5) == 0)
        return b == 0 && data[4] < 32;
    const int32_t k = (b >> 5) == 1 ? 5 : 1;
    // A header of five bytes has no byte 6 to read.
    if (k + 1 >= length)
        return false;
    return data[k] == 0 && data[k + 1] < 32;
}
