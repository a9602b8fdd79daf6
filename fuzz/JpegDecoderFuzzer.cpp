// libFuzzer target: JPEG data from outside through the library under our
// source manager and error exit, at a reduced scale and through the
// deblocking filter. The first byte picks the scale (bits 0-1), the
// deblocking strength (bits 2-4) and whether the data is split into a
// tables stream and an image that uses them (bit 5, at the second byte's
// fraction of the rest), as SWF content's shared tables are.
#include <cstddef>
#include <cstdint>

#include "content/images/JpegDecoder.h"
#include "render/bitmap/SBitmapCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > (1u << 20)) return 0;
    const int scale = 1 << (data[0] & 3);
    const uint16_t strength = uint16_t(((data[0] >> 2) & 7) * 128);
    const bool split = data[0] & 0x20;
    const uint8_t* rest = data + 2;
    const size_t restSize = size - 2;
    const size_t cut = split ? restSize * data[1] / 255 : 0;
    JpegByteSource tables{rest, cut, 0};
    JpegByteSource image{rest + cut, restSize - cut, 0};
    JpegDecoder decoder;
    bool badHuffmanTable = false;
    if (!decoder.begin(split ? &tables : &image, badHuffmanTable)) return 0;
    if (split) decoder.setSource(&image);
    SBitmapCore sized;
    if (!decoder.describe(sized)) return 0;
    if (int64_t(sized.width()) * sized.height() > (1 << 22)) return 0;
    SBitmapCore core;
    decoder.decode(core, strength, scale);
    return 0;
}
