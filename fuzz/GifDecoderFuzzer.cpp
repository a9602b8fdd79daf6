// libFuzzer target: GIF files from outside through the header read and the
// first image's LZW decode.
#include <cstddef>
#include <cstdint>

#include "content/images/GifDecoder.h"
#include "render/bitmap/SBitmapCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    SBitmapCore core;
    GifDecoder decoder(data, size, &core);
    if (!decoder.readHeader()) return 0;
    if (int64_t(decoder.screenWidth()) * decoder.screenHeight() > (1 << 22)) return 0;
    decoder.decodeFirstImage();
    return 0;
}
