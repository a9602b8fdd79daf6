// PickedFileImage: the image of a picked file (a file of the stand-in
// library's Picks/ folder) as the picker hands it back: PNG and JPEG files
// decoded into 32-bit premultiplied pixels, the alpha channel as the file
// declares it. Anything else, or a file that does not decode whole, gives
// no image (the stream over it then reports a stream error).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/ioskit/PickedImage.h"

namespace media_picker {

// Pictures above this many pixels are refused: the album's images are
// photos, and their encoding is held whole in memory.
constexpr int64_t kMaxPickedPixels = int64_t(1) << 24;

std::shared_ptr<const ioskit::PickedImage> pickedImageFromFile(const uint8_t* data, size_t size);

}  // namespace media_picker
