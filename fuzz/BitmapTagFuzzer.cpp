// libFuzzer target: SWF bitmap character tags (DefineBits, Lossless,
// Lossless2, JPEG2, JPEG3 with its alpha plane, JPEG4) through the header
// pass, the full decode and the reduced decodes of half-size levels. The
// input is the tag from its header on.
#include <cstddef>
#include <cstdint>

#include "content/images/BitmapTagDecoder.h"
#include "render/bitmap/SBitmapCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    BitmapTagInput input;
    input.data = data;
    input.size = size;
    SBitmapCore core;
    if (decodeBitmapTag(core, input, true) != ImageDecodeError::none) return 0;
    if (int64_t(core.width()) * core.height() > (1 << 22)) return 0;
    SBitmapCore pixels;
    decodeBitmapTag(pixels, input, false);
    for (int scale : {2, 4, 8}) {
        SBitmapCore level;
        decodeBitmapTagReduced(level, input, scale);
    }
    return 0;
}
