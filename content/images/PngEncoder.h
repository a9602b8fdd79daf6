// PngEncoder: 32-bit pixels (memory order blue, green, red, alpha; opaque or
// premultiplied) written as an 8-bit RGB or RGBA PNG file: signature, IHDR,
// one IDAT holding the whole zlib stream, IEND. Rows are filtered and
// compressed one at a time; the image is never held uncompressed. zlib
// compresses and computes the CRCs, so encoders share nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "content/images/EncoderPixels.h"

// Where the file goes. The IDAT length is written last, by seeking back.
class PngOutputStream {
public:
    virtual ~PngOutputStream() = default;
    // True to go on.
    virtual bool begin() = 0;
    virtual bool write(const uint8_t* bytes, size_t length) = 0;
    virtual int64_t position() const = 0;
    virtual void seek(int64_t offset) = 0;
    // The encoder's final answer once everything was written.
    virtual bool finish() = 0;
};

// The rectangle to encode, as every encoder here takes it.
using PngEncoderPixels = EncoderPixels;

class PngEncoder {
public:
    // True when the whole file was written. `fast` writes unfiltered rows at
    // compression level 1 and keeps an alpha channel without looking at it.
    static bool encode(const PngEncoderPixels& pixels, PngOutputStream& out, bool fast);
    // One chunk: length, type, data, CRC of type and data.
    static bool writeChunk(const char* type, const uint8_t* data, uint32_t length, PngOutputStream& out);
    // The filter type (0 None .. 4 Paeth) whose filtered row has the smallest
    // sum of byte magnitudes, the lower type winning ties; `filtered` gets
    // the chosen row.
    static int chooseFilter(const uint8_t* row, const uint8_t* above, size_t length, int pixelBytes,
                            uint8_t* filtered);
};
