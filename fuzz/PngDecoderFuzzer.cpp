// libFuzzer target: PNG files from outside through the header read and the
// whole decode (chunks, CRCs, inflate, filters, interlacing, palette,
// transparency, gamma). The first byte picks the content version, which
// chooses the size limit and the gamma rounding.
#include <cstddef>
#include <cstdint>

#include "content/images/PngDecoder.h"
#include "render/bitmap/SBitmapCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const int32_t version = data[0] & 1 ? 13 : 9;
    SBitmapCore core;
    PngDecoder decoder(data + 1, size - 1, &core, version);
    if (!decoder.readHeader()) return 0;
    // Sizes the limit allows but a fuzzing process cannot hold.
    if (int64_t(decoder.width()) * decoder.height() > (1 << 22)) return 0;
    decoder.decode();
    return 0;
}
