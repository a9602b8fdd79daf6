// ScreenVideoDecoder: the two lossless screen-capture codecs of FLV and SWF
// video (codec 3, version 1; codec 6, version 2). The picture is a grid of
// blocks kept as BGR pixels, bottom row first; a frame replaces the blocks
// whose records are not empty, and the whole picture is painted into a
// 32-bit bitmap on request.
//
// Per frame the owner checks the header, configures the geometry from it,
// decodes and paints. Plain records inflate through decompressBlock, which
// the owner supplies (ZlibScreenVideoDecoder); primed and diff-band records
// inflate with zlib here, since they carry the inflater's history across
// records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/video/ZlibBlockInflater.h"

class SBitmapCore;

struct ScreenVideoBlock {
    // Decoded BGR pixels (bottom line first); empty until first decoded.
    std::vector<uint8_t> pixels;
    size_t length = 0;
    // The pixels of the last plain version-2 record: the history of primed
    // records and the rows outside a diff band.
    std::optional<std::vector<uint8_t>> reference;
    // The colour codes of the last plain palette-coded record.
    std::optional<std::vector<uint8_t>> paletteCodes;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t format = 0;
    uint8_t bandStart = 0;
    uint8_t bandHeight = 0;
    // Decoded since the block was last painted.
    bool changed = true;
};

class ScreenVideoDecoder {
public:
    ScreenVideoDecoder();
    virtual ~ScreenVideoDecoder();
    ScreenVideoDecoder(const ScreenVideoDecoder&) = delete;
    ScreenVideoDecoder& operator=(const ScreenVideoDecoder&) = delete;

    // Inflates a zlib block into destination (its room in, the bytes
    // written out); false on failure. Without an owner's inflater nothing
    // decodes.
    virtual bool decompressBlock(uint8_t* destination, size_t& destinationLength, const uint8_t* source,
                                 size_t sourceLength);

    // Sizes the grid; a changed geometry discards every block. False for a
    // geometry no grid can hold.
    bool configure(int32_t width, int32_t height, int32_t blockWidth, int32_t blockHeight);
    // Bytes of block data consumed, or -1 for a malformed or undecodable
    // frame (blocks decoded before the fault keep their new pixels).
    int32_t decodeFrame(const uint8_t* frame, size_t length, int32_t codec);
    // Paints the picture into a bitmap of the image's size: opaque, blocks
    // never decoded black. A bitmap without CPU pixels is left alone. Unless
    // wholePicture, only the blocks decoded since the last painting are
    // painted (the bitmap holds the others from then).
    void drawIntoBitmap(SBitmapCore& bitmap, bool wholePicture = true);

    ScreenVideoBlock* blockAt(int32_t row, int32_t column);
    int32_t columns() const { return m_columns; }
    int32_t rows() const { return m_rows; }
    int32_t imageWidth() const { return m_width; }
    int32_t imageHeight() const { return m_height; }
    // The palette in use (0x00RRGGBB), built on first use.
    const uint32_t* palette();

    // The screen-video frame header: block and image sizes. False for a
    // frame too short to hold one.
    struct Header {
        int32_t blockWidth;
        int32_t blockHeight;
        int32_t width;
        int32_t height;
    };
    static bool readHeader(const uint8_t* frame, size_t length, Header& header);

    // Writes the BGR triplets of hybrid colour codes (depth 2 only): room
    // in, bytes written out.
    void expandHybridColors(uint8_t* destination, size_t& room, const uint8_t* codes, size_t count,
                            uint8_t format);

private:
    int32_t decodeBlockList(const uint8_t* data, size_t length, int32_t codec);
    bool decodeV2Block(ScreenVideoBlock& block, const uint8_t* data, size_t size);
    bool inflateV2Block(ScreenVideoBlock& block, const uint8_t* data, size_t size);
    void buildTables();
    size_t pixelCapacity() const;

    std::unique_ptr<uint32_t[]> m_color15;
    std::unique_ptr<uint32_t[]> m_palette;
    std::vector<uint8_t> m_scratch;
    size_t m_scratchSize = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    int32_t m_blockWidth = 64;
    int32_t m_blockHeight = 64;
    std::vector<ScreenVideoBlock> m_grid;
};

// The decoder with zlib's one-shot inflate (ZlibBlockInflater) as its block
// inflater.
class ZlibScreenVideoDecoder final : public ScreenVideoDecoder {
public:
    bool decompressBlock(uint8_t* destination, size_t& destinationLength, const uint8_t* source,
                         size_t sourceLength) override;

private:
    ZlibBlockInflater m_inflater;
};
