// Row converters between the bitmap store's sixteen pixel formats and
// 4-byte R, G, B, A pixels (format 15's byte order), and the rescaling
// copy of one image into another through them. Texture uploads convert
// with these when GL cannot take the pixels as they are.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class PixelRowConverter {
public:
    // palette: 256 entries of blue, green, red, alpha bytes (palette
    // formats only).
    PixelRowConverter(uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height,
                      const uint8_t* palette);
    virtual ~PixelRowConverter() = default;
    PixelRowConverter(const PixelRowConverter&) = delete;
    PixelRowConverter& operator=(const PixelRowConverter&) = delete;

    // count pixels from (x, y) as R, G, B, A bytes.
    virtual void readRow(int32_t x, int32_t y, uint8_t* out, int32_t count) const = 0;
    // Stores count R, G, B, A pixels from (x, y); palette formats store
    // nothing.
    virtual void writeRow(int32_t x, int32_t y, const uint8_t* in, int32_t count) = 0;

    // The row's own memory when it holds R, G, B, A bytes as they are
    // (format 15), so that a copy can read straight into it; else null.
    virtual uint8_t* rgbaRow(int32_t) { return nullptr; }

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

protected:
    uint8_t* row(int32_t y) const { return m_pixels + int64_t(m_rowBytes) * y; }
    // The palette as R, G, B, A bytes, one 32-bit word an entry.
    const uint32_t* palette() const { return m_palette.data(); }

private:
    uint8_t* m_pixels;
    int32_t m_rowBytes;
    int32_t m_width;
    int32_t m_height;
    std::array<uint32_t, 256> m_palette{};
};

// A converter of the format over the image; null for a format above 15.
std::unique_ptr<PixelRowConverter> makeConverter(int32_t format, uint8_t* pixels, int32_t rowBytes,
                                                 int32_t width, int32_t height, const uint8_t* palette);
// Copies the reader's image into the writer's, nearest-neighbour in 8.8
// fixed point when the sizes differ.
void convertPixels(const PixelRowConverter& reader, PixelRowConverter& writer);
// Raises each byte of count R, G, B, A pixels from (x, y) by the 4 × 4
// Bayer value there, clamped at 255 (before reducing to 4 bits).
void orderedDither(uint8_t* rgba, int32_t x, int32_t y, int32_t count);
