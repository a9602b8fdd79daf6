// JpegDecoder: JPEG data through libjpeg into a 32-bit bitmap core, at full
// size or reduced by the library's DCT scaling, optionally smoothed by our
// deblocking filter. A record can first read a stream of tables only (the
// shared JPEGTables of SWF content) and then decode images that lack them.
// Library errors come back as codes (JERR_ names); a stream that ends early
// is closed with an end-of-image marker, so cut images decode what they
// hold. A decoder shares nothing and runs on any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "content/images/JpegLibraryCalls.h"

class SBitmapCore;

// The bytes the library reads; `position` is where reading stands, given
// back at the end of a decode as the byte after the image (and after any
// APPn segments that follow it).
struct JpegByteSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

class JpegDecoder {
public:
    // The largest output side the decoder makes.
    static constexpr uint32_t kMaxOutputSide = 65500;

    JpegDecoder();
    virtual ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Creates the library record over the source and reads a header or a
    // tables-only stream. `badHuffmanTable` is set when the library refused
    // a Huffman table (JERR_BAD_HUFF_TABLE). False on any error.
    bool begin(JpegByteSource* source, bool& badHuffmanTable);
    // The record reads from this source from now on (an image after tables).
    void setSource(JpegByteSource* source);
    // Reads the image header and sets the target up as a 32-bit bitmap of
    // the image's size without pixels. False when no header was read.
    bool describe(SBitmapCore& target);
    uint32_t imageWidth() const { return m_info.image_width; }
    uint32_t imageHeight() const { return m_info.image_height; }

    // Decodes at 1/scale (1, 2, 4 or 8) into the target, setting it up when
    // it has no pixels. `strength` is the caller's deblocking in 8.8 fixed
    // point, combined with one the image carries. Answers 0 or the library's
    // error code; a failure after setup purges the target.
    int decode(SBitmapCore& target, uint16_t strength, int scale);

    // The record's last error code (0 for none).
    int lastError() const { return m_lastError; }
    bool deblockEnabled() const { return m_deblockEnabled; }
    uint16_t deblockStrength() const { return m_deblockStrength; }

private:
    struct Source;

    bool readHeader(bool requireImage);
    // Whether the coded bytes left after the header could code every unit
    // of the image's first scan (a bit each for Huffman codes; arithmetic
    // coding sets no such floor).
    bool dataCanFill() const;
    void readDeblockingMarker();
    int decodeRows(SBitmapCore& target);
    int decodeDeblocked(SBitmapCore& target);
    int fail(int code);

    jpeg_decompress_struct m_info{};
    JpegErrorExit m_errors{};
    Source* m_source;
    bool m_created = false;
    // The image's header has been read (the library reads it once per image).
    bool m_imageHeaderRead = false;
    int m_lastError = 0;
    bool m_deblockEnabled = false;
    uint16_t m_deblockStrength = 0;
};
