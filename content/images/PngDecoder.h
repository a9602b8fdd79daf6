// PngDecoder: a PNG file held in memory into a 32-bit premultiplied bitmap
// core. Chunks, their CRCs, the five row filters, Adam7 interlacing, the
// palette, tRNS transparency and gAMA are read here; zlib inflates the image
// data. A decoder lives on its user's stack and shares nothing, so decoders
// run on any thread.
//
// Sizes of chunks, passes and the inflate buffer are 64-bit: a chunk that
// runs past the data ends the chunks, and an image whose buffer cannot be
// had fails the decode.
#pragma once

#include <cstddef>
#include <cstdint>

class SBitmapCore;

// The eight bytes every PNG file starts with.
inline constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

class PngDecoder {
public:
    // The target may be null when only the header is wanted.
    PngDecoder(const uint8_t* data, size_t size, SBitmapCore* target, int32_t contentVersion);
    virtual ~PngDecoder() = default;
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // True for an acceptable PNG: signature, IHDR, a size the content version
    // allows, a supported colour type and depth. Walks the later chunks for
    // tRNS (alpha) and leaves the position just after IHDR.
    bool readHeader();
    // Decodes into the target (after readHeader). False for an inflate
    // error, a PLTE or tRNS of wrong length, a palette image without PLTE,
    // or a critical chunk whose CRC fails (the rows before it are written);
    // an image without IDAT succeeds with no pixels.
    bool decode();

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    bool hasAlpha() const { return m_hasAlpha; }

    // readChunk's answers besides a length.
    static constexpr int64_t kChunksEnd = -1;
    static constexpr int64_t kDamagedCriticalChunk = -2;
    // The length of the next chunk (position left at its data) and its
    // type. Ancillary chunks whose CRC fails are passed over. kChunksEnd at
    // IEND or a chunk that does not end before the last byte of the data;
    // kDamagedCriticalChunk for a critical chunk whose CRC fails.
    int64_t readChunk(uint32_t& type);
    // Bytes of inflated data of the current pass, filter bytes included;
    // sets rowBytes and rows.
    int64_t passGeometry();
    // Writes one unpremultiplied ARGB pixel at a column and row of the
    // current pass.
    void putPixel(uint32_t argb, int64_t column, int64_t row);

private:
    bool applyPalette(const uint8_t* chunk, int64_t length);
    void applyGamma(uint32_t value);
    bool applyTransparency(const uint8_t* chunk, int64_t length);
    bool inflateImage(uint8_t* buffer, int64_t bufferSize, bool& sawImageData);
    void writePass(const uint8_t* rows, uint32_t* scratch);
    // Unpremultiplied ARGB of each pixel of one defiltered row (0 for a
    // pixel of the 16-bit key).
    void convertRow(const uint8_t* row, int64_t columns, uint32_t* out) const;
    // Whether the `count` 16-bit samples are those of the 16-bit key.
    bool isWideKey(const uint8_t* samples, int count) const;
    uint32_t finishPixel(uint32_t argb) const;
    // Writes a row of the non-interlaced image into the target in one loop
    // when no per-pixel step is needed; false otherwise.
    bool writeRowDirectly(const uint8_t* row, int64_t columns, uint32_t* out) const;

    SBitmapCore* m_target;
    int32_t m_contentVersion;
    uint64_t m_position = 0;
    uint64_t m_size;
    const uint8_t* m_data;
    // The tRNS key of 8-bit and lower depths, matched on the 8-bit colour.
    uint32_t m_colourKey = 0;
    // The key of 16-bit images, matched on the whole samples (grey in [0]).
    bool m_wideKey = false;
    uint16_t m_wideKeySamples[3] = {};
    bool m_hasAlpha = false;
    int m_pass = 0;
    int m_interlace = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int m_colourType = 0;
    int m_bitDepth = 0;
    int64_t m_rowBytes = 0;
    int64_t m_rows = 0;
    int64_t m_columns = 0;
    int m_pixelBytes = 1;
    bool m_gammaOn = false;
    uint32_t m_palette[256] = {};
    uint8_t m_gammaTable[256] = {};
    uint64_t m_headerEnd = 0;
};
