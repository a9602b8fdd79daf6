// EncoderPixels: the rectangle of 32-bit pixels an image encoder reads
// (memory order blue, green, red, alpha; opaque or premultiplied).
#pragma once

#include <cstddef>
#include <cstdint>

// Its first pixel, the source's row bytes (negative for rows stored
// bottom-up), its size, and whether the pixels carry premultiplied alpha
// (else the fourth byte has no meaning and the image is opaque).
struct EncoderPixels {
    const uint8_t* first = nullptr;
    int64_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool premultipliedAlpha = false;
};

// Where an encoder that only appends puts its bytes. False ends the
// encoding as a failure.
class EncodedByteSink {
public:
    virtual ~EncodedByteSink() = default;
    virtual bool append(const uint8_t* bytes, size_t length) = 0;
};
