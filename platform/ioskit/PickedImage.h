// PickedImage: the image a picker hands back (the stand-in for the UIImage
// of a pick): 32-bit pixels in memory order blue, green, red, alpha, rows
// from the top, colours premultiplied. `hasAlphaChannel` is what the image
// format says, not what the pixels hold: an opaque PNG with an alpha
// channel still has one.
#pragma once

#include <cstdint>
#include <vector>

namespace ioskit {

struct PickedImage {
    std::vector<uint8_t> bgra;
    int32_t width = 0;
    int32_t height = 0;
    bool hasAlphaChannel = false;
};

}  // namespace ioskit
