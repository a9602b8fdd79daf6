// PngEncoder: 32-bit pixels (memory order blue, green, red, alpha; opaque or
// premultiplied) written as an 8-bit RGB or RGBA PNG file: signature, IHDR,
// one IDAT holding the whole zlib stream, IEND. Rows are filtered and
// compressed one at a time; the image is never held uncompressed. zlib
// compresses and computes the CRCs, so encoders share nothing.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The rectangle to encode: its first pixel, the source's row bytes, its size,
// and whether the pixels carry premultiplied alpha (else the fourth byte
// has no meaning and the image is opaque).
struct PngEncoderPixels {
    const uint8_t* first = nullptr;
    int64_t rowBytes = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool premultipliedAlpha = false;
};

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
