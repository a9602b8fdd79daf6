#include "content/images/BitmapTagDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "content/images/GifDecoder.h"
#include "content/images/JpegDecoder.h"
#include "content/images/PngDecoder.h"
#include "content/parsing/ContentWarnings.h"
#include "content/parsing/RefCountedBuffer.h"
#include "platform/ios/system/MachineInfo.h"
#include "render/bitmap/MipChain.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

constexpr int kDefineBits = 6;
constexpr int kDefineBitsLossless = 20;
constexpr int kDefineBitsJpeg2 = 21;
constexpr int kDefineBitsJpeg3 = 35;
constexpr int kDefineBitsLossless2 = 36;
constexpr int kDefineBitsJpeg4 = 90;

// A little-endian reader over the tag that never reads past its end.
struct TagReader {
    const uint8_t* data;
    size_t end;
    size_t position = 0;
    bool truncated = false;

    uint32_t read(int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; i++) {
            if (position >= end) {
                truncated = true;
                return 0;
            }
            value |= uint32_t(data[position++]) << (8 * i);
        }
        return value;
    }
};

// Gives the core a size and format without pixels: a texture core has no
// memory, and the row size of 32-bit pixels.
void describeCore(SBitmapCore& core, int32_t format, int32_t width, int32_t height, bool alpha) {
    core.setup(bmTexture, width, height, nullptr, false, false);
    core.setFormat(format);
    core.setAlphaPresent(alpha);
}

// zlib over a byte range, read out piece by piece into the caller's rows.
class Inflater {
public:
    Inflater(const uint8_t* data, size_t size) {
        m_stream.next_in = const_cast<uint8_t*>(data);
        m_stream.avail_in = uInt(std::min<size_t>(size, UINT32_MAX));
        m_open = inflateInit(&m_stream) == Z_OK;
    }
    ~Inflater() {
        if (m_open) {
            inflateEnd(&m_stream);
        }
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // True when all `size` bytes came out.
    bool read(uint8_t* out, size_t size) {
        if (!m_open) {
            return false;
        }
        m_stream.next_out = out;
        m_stream.avail_out = uInt(size);
        while (m_stream.avail_out > 0) {
            int result = inflate(&m_stream, Z_SYNC_FLUSH);
            if (result == Z_STREAM_END || result != Z_OK) {
                break;
            }
        }
        return m_stream.avail_out == 0;
    }

private:
    z_stream m_stream{};
    bool m_open = false;
};

// Lossless rows as stored (big-endian words) turned into the core's native
// words; without an alpha channel (Lossless) 32-bit pixels are opaque.
void losslessRowToNative(uint8_t* row, int32_t format, int32_t width, bool alpha) {
    if (format == bm32Bit) {
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = row + 4 * x;
            uint32_t word = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            word = alpha ? word : word | 0xFF000000u;
            std::memcpy(p, &word, 4);
        }
    } else if (format == bm16Bit) {
        for (int32_t x = 0; x < width; x++) {
            uint8_t* p = row + 2 * x;
            uint16_t word = uint16_t(p[0] << 8 | p[1]);
            std::memcpy(p, &word, 2);
        }
    }
}

// Reads the palette of a format-3 tag (after its colour count) into
// `palette`; false when the data ends early.
bool readLosslessPalette(Inflater& inflater, int32_t colours, bool alpha, BitmapPalette& palette) {
    const int entryBytes = alpha ? 4 : 3;
    uint8_t entries[256 * 4];
    if (!inflater.read(entries, size_t(colours * entryBytes))) {
        return false;
    }
    palette.count = uint32_t(colours);
    for (int32_t i = 0; i < colours; i++) {
        const uint8_t* e = entries + i * entryBytes;
        palette.entries[i] = uint32_t(alpha ? e[3] : 255) << 24 | uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2];
    }
    return true;
}

// A lossless tag straight into a level of 1/scale its size: `scale` rows are
// inflated at a time and halved pass by pass, as the level chain would
// halve the full-size pixels, so those pixels never exist.
bool decodeLosslessReduced(SBitmapCore& level, TagReader& in, int tag, int scale) {
    const int32_t format = int32_t(in.read(1));
    const int32_t width = int32_t(in.read(2));
    const int32_t height = int32_t(in.read(2));
    if (in.truncated || format < bm8Bit || format > bm32Bit) {
        return false;
    }
    const bool alpha = tag == kDefineBitsLossless2;
    const int32_t colours = format == bm8Bit ? int32_t(in.read(1)) + 1 : 0;
    if (in.truncated) {
        return false;
    }
    Inflater inflater(in.data + in.position, in.end - in.position);
    BitmapPalette palette{};
    if (colours > 0 && !readLosslessPalette(inflater, colours, alpha, palette)) {
        return false;
    }
    const int32_t levelWidth = width / scale;
    const int32_t levelHeight = height / scale;
    level.purge(false);
    if (!level.setup(bm32Bit, levelWidth, levelHeight, nullptr, false, false) || !level.bits()) {
        return false;
    }
    level.setAlphaPresent(alpha);
    const int64_t sourceRowBytes = SBitmapCore::rowBytesFor(format, width);
    std::vector<uint8_t> rows(size_t(sourceRowBytes) * size_t(scale));
    // Each pass halves the rows; all but the last write into one of these,
    // never the one they read.
    const size_t scratchBytes = size_t(4) * size_t(std::max(width / 2, 1)) * size_t(scale / 2);
    std::vector<uint8_t> scratch[2] = {std::vector<uint8_t>(scratchBytes), std::vector<uint8_t>(scratchBytes)};
    bool whole = true;
    level.lockBits(true);
    for (int32_t y = 0; y < levelHeight && whole; y++) {
        for (int r = 0; r < scale; r++) {
            uint8_t* row = rows.data() + size_t(r) * size_t(sourceRowBytes);
            if (!inflater.read(row, size_t(sourceRowBytes))) {
                whole = false;
                break;
            }
            losslessRowToNative(row, format, width, alpha);
        }
        if (!whole) {
            break;
        }
        const uint8_t* source = rows.data();
        int64_t sourceBytes = sourceRowBytes;
        int32_t sourceFormat = format;
        int32_t passWidth = width;
        int pass = 0;
        for (int count = scale; count > 1; count /= 2, pass++) {
            passWidth /= 2;
            const bool last = count == 2;
            uint8_t* out = last ? level.bits() + int64_t(y) * level.rowBytes() : scratch[pass % 2].data();
            const int64_t outBytes = last ? level.rowBytes() : int64_t(4) * passWidth;
            const MipRect rect{0, levelWidth * (count / 2) - 1, 0, count / 2 - 1};
            downsample2x2(source, sourceBytes, sourceFormat, out, outBytes, rect,
                          colours > 0 ? palette.entries : nullptr);
            source = out;
            sourceBytes = outBytes;
            sourceFormat = bm32Bit;
        }
    }
    level.unlockBits();
    if (!whole) {
        level.purge(false);
    }
    return whole;
}

ImageDecodeError decodeLossless(SBitmapCore& core, TagReader& in, int tag, bool headerOnly) {
    int32_t format = int32_t(in.read(1));
    int32_t width = int32_t(in.read(2));
    int32_t height = int32_t(in.read(2));
    if (in.truncated || format > bm32Bit) {
        return ImageDecodeError::badHeader;
    }
    bool alpha = tag == kDefineBitsLossless2;
    if (headerOnly) {
        describeCore(core, format, width, height, alpha);
        return ImageDecodeError::none;
    }
    BitmapPalette palette{};
    int32_t colours = format <= bm8Bit ? int32_t(in.read(1)) + 1 : 0;
    if (in.truncated) {
        return ImageDecodeError::badHeader;
    }
    Inflater inflater(in.data + in.position, in.end - in.position);
    if (colours > 0 && !readLosslessPalette(inflater, colours, alpha, palette)) {
        return ImageDecodeError::corruptData;
    }
    if (!core.setup(format, width, height, colours > 0 ? &palette : nullptr, false, false) || !core.bits()) {
        return width > 0 && height > 0 ? ImageDecodeError::outOfMemory : ImageDecodeError::badHeader;
    }
    core.setAlphaPresent(alpha);
    core.lockBits(true);
    ImageDecodeError result = ImageDecodeError::none;
    const size_t rowBytes = size_t(SBitmapCore::rowBytesFor(format, width));
    for (int32_t y = 0; y < height; y++) {
        uint8_t* row = core.bits() + int64_t(y) * core.rowBytes();
        if (!inflater.read(row, rowBytes)) {
            result = ImageDecodeError::corruptData;
            break;
        }
        losslessRowToNative(row, format, width, alpha);
    }
    core.unlockBits();
    return result;
}

// Applies the tag's zlib-compressed alpha plane (one byte a pixel of the
// full-size image, `fullWidth` a row) to the decoded colours,
// premultiplying them; a core decoded at 1/scale takes the mean of each
// scale x scale block.
void applyAlphaPlane(SBitmapCore& core, const uint8_t* data, size_t size, int32_t fullWidth, int scale) {
    if (!core.bits() || core.format() != bm32Bit || fullWidth < core.width() * scale) {
        return;
    }
    Inflater inflater(data, size);
    std::vector<uint8_t> alpha(size_t(fullWidth) * size_t(scale));
    std::vector<uint32_t> means(size_t(core.width()));
    core.lockBits(true);
    for (int32_t y = 0; y < core.height(); y++) {
        if (!inflater.read(alpha.data(), alpha.size())) {
            break;  // the plane ends here; the rows below stay opaque
        }
        std::fill(means.begin(), means.end(), 0);
        for (int r = 0; r < scale; r++) {
            const uint8_t* line = alpha.data() + size_t(r) * size_t(fullWidth);
            for (int32_t x = 0; x < core.width() * scale; x++) {
                means[size_t(x / scale)] += line[x];
            }
        }
        uint8_t* row = core.bits() + int64_t(y) * core.rowBytes();
        for (int32_t x = 0; x < core.width(); x++) {
            uint32_t word;
            std::memcpy(&word, row + 4 * x, 4);
            const uint32_t a = means[size_t(x)] / uint32_t(scale * scale);
            // Premultiplied: each colour scaled by a / 255, rounded.
            const auto times = [a](uint32_t c) {
                const uint32_t product = c * a + 128;
                return (product + (product >> 8)) >> 8;
            };
            word = a << 24 | times((word >> 16) & 0xFF) << 16 | times((word >> 8) & 0xFF) << 8 |
                   times(word & 0xFF);
            std::memcpy(row + 4 * x, &word, 4);
        }
    }
    core.unlockBits();
    core.setAlphaPresent(true);
}

ImageDecodeError decodeJpegFamily(SBitmapCore& core, TagReader& in, int tag, const BitmapTagInput& input,
                                  bool headerOnly, int scale = 1) {
    const size_t tagEnd = in.end;
    uint16_t deblocking = 0;
    if (tag == kDefineBitsJpeg3 || tag == kDefineBitsJpeg4) {
        const uint32_t alphaOffset = in.read(4);
        // The offset counts the image from after JPEG4's deblocking field;
        // one past the tag's end means no alpha data, and the image is the
        // rest of the tag. A tag too short for the field is left to its read.
        const size_t fieldBytes = tag == kDefineBitsJpeg4 ? 2 : 0;
        const size_t left = tagEnd - in.position;
        if (!in.truncated && left >= fieldBytes && alphaOffset <= left - fieldBytes) {
            in.end = in.position + fieldBytes + alphaOffset;
        }
        if (tag == kDefineBitsJpeg4) {
            deblocking = uint16_t(in.read(2));
        }
    }
    if (in.truncated) {
        return ImageDecodeError::badHeader;
    }
    const uint8_t* image = in.data + in.position;
    const size_t imageLength = in.end - in.position;
    // Tag 35 always says it has alpha; tag 90 only when alpha data follows.
    const bool alphaData = tag == kDefineBitsJpeg3 || (tag == kDefineBitsJpeg4 && in.end != tagEnd);
    ImageDecodeOptions options;
    options.contentVersion = input.contentVersion;
    switch (sniffImageBytes(image, imageLength)) {
        case ImageKind::png:
        case ImageKind::gif:
        case ImageKind::jpegXr: {
            if (scale != 1) {
                return ImageDecodeError::notBuilt;  // no reduced decode of these
            }
            ImageInfo info;
            ImageDecodeError error = readImageBytesInfo(image, imageLength, options, info);
            if (error != ImageDecodeError::none) {
                return error;
            }
            if (headerOnly) {
                describeCore(core, info.kind == ImageKind::gif ? bm8Bit : bm32Bit, info.width, info.height,
                             info.hasAlpha);
                return ImageDecodeError::none;
            }
            return decodeImageBytes(image, imageLength, options, core);
        }
        case ImageKind::kxt:
            return ImageDecodeError::notBuilt;
        default:
            break;
    }
    JpegByteSource tables{input.jpegTables ? input.jpegTables->data() : nullptr,
                          input.jpegTables ? input.jpegTables->size() : 0, 0};
    JpegByteSource source{image, imageLength, 0};
    JpegDecoder jpeg;
    bool badHuffmanTable = false;
    if (tag == kDefineBits) {
        if (!input.jpegTables) {
            return ImageDecodeError::none;  // nothing to decode with
        }
        if (!jpeg.begin(&tables, badHuffmanTable)) {
            return ImageDecodeError::corruptData;
        }
        jpeg.setSource(&source);
    } else if (!jpeg.begin(&source, badHuffmanTable)) {
        // A Huffman table the library refuses is invalid data, not merely
        // an image this runtime cannot show.
        return badHuffmanTable ? ImageDecodeError::corruptData : ImageDecodeError::badHeader;
    }
    if (headerOnly) {
        SBitmapCore sized;
        if (!jpeg.describe(sized)) {
            return ImageDecodeError::badHeader;
        }
        describeCore(core, bm32Bit, sized.width(), sized.height(), alphaData);
        return ImageDecodeError::none;
    }
    int code = jpeg.decode(core, deblocking, scale);
    if (code) {
        return jpeg.imageWidth() == 0 ? ImageDecodeError::badHeader : ImageDecodeError::corruptData;
    }
    if (alphaData) {
        applyAlphaPlane(core, in.data + in.end, tagEnd - in.end, int32_t(jpeg.imageWidth()), scale);
    }
    return ImageDecodeError::none;
}

// The tag's header, leaving the reader at the data after the character id;
// 0 for a malformed header.
int readTagHeader(TagReader& in, size_t size) {
    uint32_t codeAndLength = in.read(2);
    size_t length = codeAndLength & 0x3F;
    if (length == 0x3F) {
        length = in.read(4);
    }
    if (in.truncated || length > 0x1FFFFFFF || length > size - in.position) {
        return 0;
    }
    in.end = in.position + length;
    in.read(2);  // the character id
    return int(codeAndLength >> 6);
}

}  // namespace

bool decodeBitmapTagReduced(SBitmapCore& level, const BitmapTagInput& input, int scale) {
    if (scale != 2 && scale != 4 && scale != 8) {
        return false;
    }
    TagReader in{input.data, input.size};
    int tag = readTagHeader(in, input.size);
    if (tag == kDefineBitsLossless || tag == kDefineBitsLossless2) {
        return decodeLosslessReduced(level, in, tag, scale);
    }
    if (tag != kDefineBits && tag != kDefineBitsJpeg2 && tag != kDefineBitsJpeg3 && tag != kDefineBitsJpeg4) {
        return false;
    }
    // The level's own header-only size says nothing of the decode: it takes
    // the library's scaled size.
    level.purge(false);
    return decodeJpegFamily(level, in, tag, input, false, scale) == ImageDecodeError::none && level.bits();
}

ImageDecodeError decodeBitmapTag(SBitmapCore& core, const BitmapTagInput& input, bool headerOnly) {
    TagReader in{input.data, input.size};
    int tag = readTagHeader(in, input.size);
    if (tag == 0) {
        return ImageDecodeError::badHeader;
    }
    if (!headerOnly && core.bits()) {
        return ImageDecodeError::none;
    }
    switch (tag) {
        case kDefineBitsLossless:
        case kDefineBitsLossless2:
            return decodeLossless(core, in, tag, headerOnly);
        case kDefineBits:
        case kDefineBitsJpeg2:
        case kDefineBitsJpeg3:
        case kDefineBitsJpeg4:
            return decodeJpegFamily(core, in, tag, input, headerOnly);
        default:
            return ImageDecodeError::unrecognised;
    }
}

ImageDecodeItem::ImageDecodeItem(BitmapCache* cache, SBitmapCore& core, RefCountedBuffer* buffer, int32_t start,
                                 int32_t length, JpegTablesBytes jpegTables, int32_t contentVersion)
    : BitmapCacheItem(cache, 1),
      m_core(core),
      m_buffer(buffer),
      m_start(start),
      m_length(length),
      m_jpegTables(std::move(jpegTables)),
      m_contentVersion(contentVersion) {
    if (m_buffer) {
        m_buffer->retain();
    }
}

ImageDecodeItem::~ImageDecodeItem() {
    removeFromCache();
    RefCountedBuffer::release(m_buffer);
}

BitmapTagInput ImageDecodeItem::tagInput() const {
    BitmapTagInput in;
    if (m_buffer && m_start >= 0 && m_length >= 0 && int64_t(m_start) + m_length <= m_buffer->length) {
        in.data = m_buffer->data + m_start;
        in.size = size_t(m_length);
    }
    in.jpegTables = m_jpegTables.get();
    in.contentVersion = m_contentVersion;
    return in;
}

uint32_t ImageDecodeItem::byteSize() const {
    return uint32_t(std::min<int64_t>(int64_t(m_core.rowBytes()) * m_core.height(), UINT32_MAX));
}

bool ImageDecodeItem::purgeState() const {
    return isCorePurgeable(m_core, getProcessorCount());
}

void ImageDecodeItem::purge() {
    m_core.purge(false);
}

std::string undecodableImageWarning(uint16_t characterId, ImageDecodeError error) {
    const char* why = "its data is damaged";
    switch (error) {
        case ImageDecodeError::unrecognised:
            why = "its data is of no image format known";
            break;
        case ImageDecodeError::badHeader:
            why = "its image header is damaged or of a kind not supported";
            break;
        case ImageDecodeError::sizeNotAllowed:
            why = "it is larger than its content's version allows";
            break;
        case ImageDecodeError::outOfMemory:
            why = "memory for its pixels ran out";
            break;
        case ImageDecodeError::notBuilt:
            why = "its format is not decoded yet";
            break;
        default:
            break;
    }
    return "the image of character " + std::to_string(characterId) + " does not decode (" + why +
           "): it draws without its pixels";
}

void ImageDecodeItem::reportFailuresTo(ContentWarnings* warnings, const char* url, uint16_t characterId) {
    m_warnings = warnings;
    m_url = url != nullptr ? url : "";
    m_characterId = characterId;
}

ImageDecodeError ImageDecodeItem::readHeader() {
    BitmapTagInput in = tagInput();
    m_lastError = in.data ? decodeBitmapTag(m_core, in, true) : ImageDecodeError::badHeader;
    return m_lastError;
}

bool ImageDecodeItem::decodeReduced(SBitmapCore& level, int scale) {
    BitmapTagInput in = tagInput();
    return in.data && decodeBitmapTagReduced(level, in, scale);
}

void ImageDecodeItem::rebuild() {
    BitmapTagInput in = tagInput();
    if (!in.data || m_core.bits()) {
        return;
    }
    uint32_t locks = m_core.lockCount();
    uint32_t uses = m_core.useCount();
    m_lastError = decodeBitmapTag(m_core, in, false);
    m_core.restoreCounts(locks, uses);
    if (m_lastError != ImageDecodeError::none && m_warnings != nullptr)
        m_warnings->add(m_url.c_str(), undecodableImageWarning(m_characterId, m_lastError));
    if (m_core.bits()) {
        addToCache();
    }
}
