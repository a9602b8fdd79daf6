#include "media/picker/PickedFileImage.h"

#include <cstring>

#include "content/images/ImageDecode.h"
#include "render/bitmap/SBitmapCore.h"

namespace media_picker {

std::shared_ptr<const ioskit::PickedImage> pickedImageFromFile(const uint8_t* data, size_t size) {
    const ImageKind kind = sniffImageBytes(data, size);
    if (kind != ImageKind::png && kind != ImageKind::jpeg)
        return nullptr;
    ImageDecodeOptions options;
    ImageInfo info;
    if (readImageBytesInfo(data, size, options, info) != ImageDecodeError::none)
        return nullptr;
    if (info.width <= 0 || info.height <= 0 || int64_t(info.width) * info.height > kMaxPickedPixels)
        return nullptr;
    SBitmapCore core;
    if (decodeImageBytes(data, size, options, core) != ImageDecodeError::none || core.format() != bm32Bit)
        return nullptr;
    core.lockBits(false);
    const uint8_t* pixels = core.pixelBase();
    std::shared_ptr<ioskit::PickedImage> image;
    if (pixels != nullptr) {
        image = std::make_shared<ioskit::PickedImage>();
        image->width = core.width();
        image->height = core.height();
        image->hasAlphaChannel = info.hasAlpha;
        const size_t row = size_t(image->width) * 4;
        image->bgra.resize(row * size_t(image->height));
        for (int32_t y = 0; y < image->height; y++)
            std::memcpy(image->bgra.data() + row * size_t(y), pixels + int64_t(core.rowBytes()) * y, row);
    }
    core.unlockBits();
    return image;
}

}  // namespace media_picker
