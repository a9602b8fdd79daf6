// BitmapTagDecoder: the bitmap character tags of SWF content (DefineBits,
// DefineBitsLossless and Lossless2, DefineBitsJPEG2, 3 and 4) into bitmap
// cores, and the cache item that decodes them on demand. A character's core
// first learns only its size and alpha (the header pass); its pixels are
// decoded when first locked, may be purged by the player's bitmap cache, and
// are decoded again on the next lock. JPEG-family tags may hold PNG or GIF
// data, chosen by signature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/images/ImageDecode.h"
#include "render/bitmap/BitmapCacheItem.h"

class ContentWarnings;
class RefCountedBuffer;
class SBitmapCore;

// The shared JPEGTables of one content, copied once: DefineBits images are
// decoded with them, also long after the content's parser moved on.
using JpegTablesBytes = std::shared_ptr<const std::vector<uint8_t>>;

struct BitmapTagInput {
    // The tag from its header on.
    const uint8_t* data = nullptr;
    size_t size = 0;
    // For DefineBits; null when the content has none.
    const std::vector<uint8_t>* jpegTables = nullptr;
    int32_t contentVersion = 13;
};

// One pass over a bitmap tag. headerOnly sets the core's format, size and
// alpha without pixels; otherwise the pixels are decoded (into a core set up
// by the decode). A failure leaves the core without pixels, or with the
// rows decoded before a bad one. A DefineBits without tables has nothing to
// decode and is no failure.
ImageDecodeError decodeBitmapTag(SBitmapCore& core, const BitmapTagInput& input, bool headerOnly);

// Decodes a JPEG-family tag holding JPEG data at 1/scale (2, 4 or 8) into a
// 32-bit level core, its alpha plane averaged over each scale x scale
// block. False for other tags and data (PNG, GIF, lossless), which build
// their levels from the full-size pixels.
bool decodeBitmapTagReduced(SBitmapCore& level, const BitmapTagInput& input, int scale);

// The warning that the image of the character does not decode, and why:
// what the user is told of a bitmap that plays on without its pixels.
std::string undecodableImageWarning(uint16_t characterId, ImageDecodeError error);

// The rebuild item of a bitmap character's core: it keeps the tag's bytes
// (a reference to the content's buffer) and decodes them whenever the core
// wants pixels it has not got.
class ImageDecodeItem final : public BitmapCacheItem {
public:
    // Takes one reference of the buffer; [start, start + length) is the tag.
    ImageDecodeItem(BitmapCache* cache, SBitmapCore& core, RefCountedBuffer* buffer, int32_t start, int32_t length,
                    JpegTablesBytes jpegTables, int32_t contentVersion);
    ~ImageDecodeItem() override;

    uint32_t byteSize() const override;
    bool purgeState() const override;
    void purge() override;
    // Decodes the pixels, keeping the core's lock and use counts: the
    // decode's own setup and locks leave no trace.
    void rebuild() override;
    bool decodeReduced(SBitmapCore& level, int scale) override;
    bool decodesImageTag() const override { return true; }

    // Where a decode of the pixels that fails is told, about the content at
    // the URL and the character (the player's warnings outlive its items).
    void reportFailuresTo(ContentWarnings* warnings, const char* url, uint16_t characterId);
    // The header pass, done when the character is defined.
    ImageDecodeError readHeader();
    // The last decode's answer.
    ImageDecodeError lastError() const { return m_lastError; }
    // The tag as the decoder reads it (pointing into the content's buffer).
    BitmapTagInput tagInput() const;

private:

    SBitmapCore& m_core;
    RefCountedBuffer* m_buffer;
    int32_t m_start;
    int32_t m_length;
    JpegTablesBytes m_jpegTables;
    int32_t m_contentVersion;
    ImageDecodeError m_lastError = ImageDecodeError::none;
    ContentWarnings* m_warnings = nullptr;
    std::string m_url;
    uint16_t m_characterId = 0;
};
