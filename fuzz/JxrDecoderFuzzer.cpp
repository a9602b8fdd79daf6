// libFuzzer target: JPEG XR files from outside through the container
// reader (directories, entries, value arrays, the alpha tags) and, when it
// finds coded planes, jxrlib's codec behind it.
#include <cstddef>
#include <cstdint>

#include "content/images/ImageDecode.h"
#include "content/images/JxrContainer.h"
#include "render/bitmap/SBitmapCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // Every accessor over whatever the reader kept.
    auto container = JxrContainer::create();
    if (container->read(data, int32_t(size)) == 0) {
        for (int image = 0; image < container->imageCount() + 1; image++) {
            container->pixelFormatIndex(image);
            container->imageWidth(image);
            container->alphaByteCount(image);
            container->alphaBandPresence(image);
        }
    }
    ImageInfo info;
    ImageDecodeOptions options;
    if (readImageBytesInfo(data, size, options, info) != ImageDecodeError::none) return 0;
    // Sizes the limit allows but a fuzzing process cannot hold.
    if (int64_t(info.width) * info.height > (1 << 22)) return 0;
    SBitmapCore core;
    decodeImageBytes(data, size, options, core);
    return 0;
}
