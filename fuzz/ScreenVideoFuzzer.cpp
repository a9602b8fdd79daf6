// libFuzzer target: screen-video frames from outside (embedded and streamed
// video) through a decoder that keeps its picture across frames, as a
// video node's decoder does: the input is split into frames by 16-bit
// lengths, each configured from its own header, decoded (version 1 or 2 by
// its codec nibble) and painted.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "media/video/ScreenVideoDecoder.h"
#include "render/bitmap/SBitmapCore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18))
        return 0;
    ZlibScreenVideoDecoder decoder;
    SBitmapCore bitmap;
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t length =
            std::min<size_t>(static_cast<size_t>(data[at] << 8 | data[at + 1]), size - at - 2);
        const uint8_t* frame = data + at + 2;
        at += 2 + length;
        ScreenVideoDecoder::Header header{};
        if (!ScreenVideoDecoder::readHeader(frame, length, header))
            continue;
        // Pictures are kept small: the picture's size is not what is tested.
        if (header.width > 300 || header.height > 300)
            continue;
        if (!decoder.configure(header.width, header.height, header.blockWidth, header.blockHeight))
            continue;
        if (decoder.decodeFrame(frame, length, (frame[0] & 0x0F) == 6 ? 6 : 3) < 0)
            continue;
        if (header.width == 0 || header.height == 0)
            continue;
        if (bitmap.width() != header.width || bitmap.height() != header.height)
            if (!bitmap.setup(bm32Bit, header.width, header.height, nullptr, false, true))
                continue;
        decoder.drawIntoBitmap(bitmap);
    }
    return 0;
}
