// GifDecoder: the first image of a GIF file held in memory into an 8-bit
// indexed bitmap core of the logical screen's size, with a palette of ARGB
// entries. Later frames are never read: an animated GIF shows its first
// frame. The LZW decompression is ours. A decoder lives on its user's stack
// and shares nothing, so decoders run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "render/bitmap/SBitmapCore.h"

class GifDecoder {
public:
    GifDecoder(const uint8_t* data, size_t size, SBitmapCore* target);
    virtual ~GifDecoder();
    GifDecoder(const GifDecoder&) = delete;
    GifDecoder& operator=(const GifDecoder&) = delete;

    // True when the data starts with a GIF87a or GIF89a header whose global
    // colour table, when it has one, is whole.
    bool readHeader();
    // Decodes the first image into the target (after readHeader); a failure
    // after the target was set up leaves the pixels written so far.
    bool decodeFirstImage();

    int32_t screenWidth() const { return m_screenWidth; }
    int32_t screenHeight() const { return m_screenHeight; }

    // LZW decoding of one image's data, placed at (left, top) of the screen.
    bool decodeImage(int32_t left, int32_t top, int32_t width, int32_t height, BitmapPalette& palette,
                     bool interlaced);
    // The next code of `count` bits, -1 at the end of the data blocks, -2
    // when the data is cut short.
    int32_t readBits(int count);
    // Length of the next data sub-block with `position` at its data (0 for
    // the terminator), -1 when it runs past the data.
    int32_t readSubBlock();
    // False when the data ends inside the table.
    bool readColourTable(int32_t count, BitmapPalette& palette);

private:
    struct LzwTables;

    bool skipSubBlocks();

    uint64_t m_position = 0;
    uint64_t m_size;
    const uint8_t* m_data;
    SBitmapCore* m_target;
    std::unique_ptr<LzwTables> m_lzw;
    uint16_t m_screenWidth = 0;
    uint16_t m_screenHeight = 0;
    uint8_t m_backgroundIndex = 0;
    uint16_t m_globalColourCount = 0;
    int16_t m_transparentIndex = -1;
    BitmapPalette m_globalPalette{};
    // The bit reader over the image's data sub-blocks.
    int32_t m_blockLeft = 0;
    uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;
};
