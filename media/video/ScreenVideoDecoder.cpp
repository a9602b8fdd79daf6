#include "media/video/ScreenVideoDecoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "media/video/BgrPixelLines.h"
#include "media/video/ScreenVideoPalette.h"
#include "render/bitmap/MipChain.h"
#include "render/bitmap/SBitmapCore.h"

namespace {

uint16_t readU16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

// Room for a block's pixels or codes: the whole block at 3 bytes a pixel
// with a margin an inflater may overrun into.
size_t roomFor(int32_t blockWidth, int32_t blockHeight) {
    const size_t bytes = static_cast<size_t>(blockWidth) * static_cast<size_t>(blockHeight) * 312 / 100 + 64;
    return bytes & ~static_cast<size_t>(15);
}

int32_t colourDepth(uint8_t format) {
    return (format >> 3) & 3;
}

// Copies at most `count` bytes of `source` from `offset` without reading
// past its end: a short reference leaves the rest as it was.
void copyClipped(uint8_t* destination, const std::vector<uint8_t>& source, size_t offset, size_t count) {
    if (offset >= source.size())
        return;
    std::memcpy(destination + offset, source.data() + offset, std::min(count, source.size() - offset));
}

}  // namespace

ScreenVideoDecoder::ScreenVideoDecoder() = default;
ScreenVideoDecoder::~ScreenVideoDecoder() = default;

bool ScreenVideoDecoder::decompressBlock(uint8_t*, size_t&, const uint8_t*, size_t) {
    return false;
}

bool ZlibScreenVideoDecoder::decompressBlock(uint8_t* destination, size_t& destinationLength,
                                             const uint8_t* source, size_t sourceLength) {
    return sourceLength == 0 || m_inflater.inflate(destination, destinationLength, source, sourceLength);
}

bool ScreenVideoDecoder::readHeader(const uint8_t* frame, size_t length, Header& header) {
    if (length < 5)
        return false;
    header.blockWidth = ((frame[1] >> 4) + 1) * 16;
    header.width = (frame[1] & 0x0F) << 8 | frame[2];
    header.blockHeight = ((frame[3] >> 4) + 1) * 16;
    header.height = (frame[3] & 0x0F) << 8 | frame[4];
    return true;
}

size_t ScreenVideoDecoder::pixelCapacity() const {
    return std::max<size_t>(256, roomFor(m_blockWidth, m_blockHeight));
}

bool ScreenVideoDecoder::configure(int32_t width, int32_t height, int32_t blockWidth, int32_t blockHeight) {
    if (width < 0 || height < 0 || blockWidth <= 0 || blockHeight <= 0)
        return false;
    if (!m_grid.empty() && width == m_width && height == m_height && blockWidth == m_blockWidth &&
        blockHeight == m_blockHeight)
        return true;
    const int64_t columns = (static_cast<int64_t>(width) + blockWidth - 1) / blockWidth;
    const int64_t rows = (static_cast<int64_t>(height) + blockHeight - 1) / blockHeight;
    if (columns * rows >= (int64_t{1} << 30))
        return false;
    m_scratch.clear();
    m_scratch.shrink_to_fit();
    m_scratchSize = std::max<size_t>(1024, roomFor(blockWidth, blockHeight));
    m_width = width;
    m_height = height;
    m_blockWidth = blockWidth;
    m_blockHeight = blockHeight;
    m_columns = static_cast<int32_t>(columns);
    m_rows = static_cast<int32_t>(rows);
    m_grid.assign(static_cast<size_t>(columns * rows), ScreenVideoBlock{});
    const int32_t lastWidth = width % blockWidth ? width % blockWidth : blockWidth;
    const int32_t topHeight = height % blockHeight ? height % blockHeight : blockHeight;
    for (int32_t row = 0; row < m_rows; ++row) {
        for (int32_t column = 0; column < m_columns; ++column) {
            ScreenVideoBlock& block = m_grid[static_cast<size_t>(column + row * m_columns)];
            block.width = column == m_columns - 1 ? lastWidth : blockWidth;
            block.height = row == m_rows - 1 ? topHeight : blockHeight;
        }
    }
    return true;
}

ScreenVideoBlock* ScreenVideoDecoder::blockAt(int32_t row, int32_t column) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return nullptr;
    return &m_grid[static_cast<size_t>(column + row * m_columns)];
}

void ScreenVideoDecoder::buildTables() {
    if (!m_color15) {
        m_color15 = std::make_unique<uint32_t[]>(32768);
        for (uint32_t v = 0; v < 32768; ++v)
            m_color15[v] = ((v >> 10) & 31) * 8 << 16 | ((v >> 5) & 31) * 8 << 8 | (v & 31) * 8;
    }
    if (!m_palette) {
        m_palette = std::make_unique<uint32_t[]>(128);
        std::copy(kScreenVideoDefaultPalette, kScreenVideoDefaultPalette + 128, m_palette.get());
    }
}

const uint32_t* ScreenVideoDecoder::palette() {
    buildTables();
    return m_palette.get();
}

int32_t ScreenVideoDecoder::decodeFrame(const uint8_t* frame, size_t length, int32_t codec) {
    if (codec != 6)
        return length < 5 ? -1 : decodeBlockList(frame + 5, length - 5, codec);
    if (length < 6)
        return -1;
    if (m_scratch.empty())
        m_scratch.assign(m_scratchSize ? m_scratchSize : 1024, 0);
    buildTables();
    const uint8_t flags = frame[5];
    size_t at = 6;
    size_t remaining = length - 6;
    int32_t paletteCount = 0;
    if (flags & 1) {
        const size_t size = remaining >= 2 ? readU16(frame + at) : 0;
        if (size == 0 || size > remaining) {
            paletteCount = 2;
        } else {
            // The data follows the 2-byte size: a size that reaches past the
            // frame counts as given (the block list then finds nothing and
            // the frame fails), but its bytes are not read.
            size_t produced = m_scratch.size();
            if (size <= remaining - 2 && decompressBlock(m_scratch.data(), produced, frame + at + 2, size) &&
                produced == 384) {
                for (int i = 0; i < 128; ++i)
                    m_palette[i] = static_cast<uint32_t>(m_scratch[i * 3]) << 16 | m_scratch[i * 3 + 1] << 8 |
                                   m_scratch[i * 3 + 2];
            }
            paletteCount = static_cast<int32_t>(size) + 2;
        }
        const size_t consumed = std::min<size_t>(static_cast<size_t>(paletteCount), remaining);
        at += consumed;
        remaining -= consumed;
    }
    const int32_t first = decodeBlockList(frame + at, remaining, codec);
    if (first < 1)
        return -1;
    int32_t second = 0;
    if (static_cast<size_t>(first) < remaining && (flags & 2)) {
        second = decodeBlockList(frame + at + first, remaining - static_cast<size_t>(first), codec);
        if (second < 0)
            return -1;
    }
    return paletteCount + first + second;
}

int32_t ScreenVideoDecoder::decodeBlockList(const uint8_t* data, size_t length, int32_t codec) {
    size_t at = 0;
    for (ScreenVideoBlock& block : m_grid) {
        if (length - at < 2)
            return -1;
        const size_t size = readU16(data + at);
        at += 2;
        if (size > length - at)
            return -1;
        if (size == 0)
            continue;
        const size_t capacity = pixelCapacity();
        if (block.pixels.size() < capacity)
            block.pixels.resize(capacity, 0);
        block.changed = true;
        if (codec != 6) {
            size_t produced = block.pixels.size();
            if (!decompressBlock(block.pixels.data(), produced, data + at, size))
                return -1;
            if (produced)
                block.length = produced;
        } else {
            const uint8_t format = data[at];
            size_t header = 1;
            if (format & 4) {
                // A band must fit the block's rows: a band past them would
                // write outside the block.
                if (size < 3 || data[at + 1] + data[at + 2] > block.height)
                    return -1;
                block.bandStart = data[at + 1];
                block.bandHeight = data[at + 2];
                header = 3;
            }
            block.format = format;
            if (!decodeV2Block(block, data + at + header, size - header))
                return -1;
        }
        at += size;
    }
    return static_cast<int32_t>(at);
}

bool ScreenVideoDecoder::decodeV2Block(ScreenVideoBlock& block, const uint8_t* data, size_t size) {
    if (block.format & 7)
        return inflateV2Block(block, data, size);
    size_t produced = 0;
    if (colourDepth(block.format) != 0) {
        size_t codes = m_scratch.size();
        if (!decompressBlock(m_scratch.data(), codes, data, size))
            return false;
        if (!block.paletteCodes)
            block.paletteCodes.emplace();
        block.paletteCodes->assign(m_scratch.begin(), m_scratch.begin() + static_cast<ptrdiff_t>(codes));
        // Depths 1 and 3 are not drawn: the pixels stay as they were.
        if (colourDepth(block.format) != 2)
            return true;
        produced = block.pixels.size();
        expandHybridColors(block.pixels.data(), produced, m_scratch.data(), codes, block.format);
    } else {
        produced = block.pixels.size();
        if (!decompressBlock(block.pixels.data(), produced, data, size))
            return false;
    }
    if (produced == 0)
        return true;
    // Assigned, not made anew: the copy keeps its room from record to record.
    if (!block.reference)
        block.reference.emplace();
    block.reference->assign(block.pixels.begin(), block.pixels.begin() + static_cast<ptrdiff_t>(produced));
    block.length = produced;
    return true;
}

bool ScreenVideoDecoder::inflateV2Block(ScreenVideoBlock& block, const uint8_t* data, size_t size) {
    if (!block.reference)
        return false;
    const std::vector<uint8_t>& reference = *block.reference;
    const bool primed = block.format & 1;
    const int32_t depth = colourDepth(block.format);
    z_stream stream{};
    if (size > 0 && inflateInit2(&stream, primed ? -15 : 15) != Z_OK) {
        block.length = 0;
        return false;
    }
    if (primed && size > 0) {
        const bool codesPrime = depth != 0 && !(!block.paletteCodes && !reference.empty());
        const std::optional<std::vector<uint8_t>>& prime = codesPrime ? block.paletteCodes : block.reference;
        // The previous data is the inflater's history, as if it had just
        // been inflated: only its last window's worth matters.
        if (!prime || prime->empty() ||
            inflateSetDictionary(&stream, prime->data(), static_cast<uInt>(prime->size())) != Z_OK) {
            inflateEnd(&stream);
            block.length = 0;
            return false;
        }
    }
    const size_t row = static_cast<size_t>(block.width) * 3;
    size_t bandAt = 0;
    size_t bandRoom = block.pixels.size();
    size_t copied = 0;
    if (block.format & 4) {
        const size_t below = block.bandStart * row;
        const size_t aboveAt = static_cast<size_t>(block.bandStart + block.bandHeight) * row;
        const size_t above = static_cast<size_t>(block.height - block.bandStart - block.bandHeight) * row;
        if (block.bandHeight != 0) {
            copyClipped(block.pixels.data(), reference, 0, below);
            copyClipped(block.pixels.data(), reference, aboveAt, above);
            copied = below + above;
            block.length = copied;
        } else {
            copyClipped(block.pixels.data(), reference, 0, block.pixels.size());
            copied = std::min(reference.size(), block.pixels.size());
            block.length = copied;
        }
        bandAt = below;
        bandRoom = static_cast<size_t>(block.bandHeight) * row;
    }
    if (size == 0)
        return true;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    if (depth != 0) {
        stream.next_out = m_scratch.data();
        stream.avail_out = static_cast<uInt>(m_scratch.size());
        inflate(&stream, Z_FINISH);
        size_t written = bandRoom;
        expandHybridColors(block.pixels.data() + bandAt, written, m_scratch.data(), stream.total_out,
                           block.format);
        if (depth == 2)
            block.length = copied + written;
    } else {
        stream.next_out = block.pixels.data() + bandAt;
        stream.avail_out = static_cast<uInt>(bandRoom);
        const int result = inflate(&stream, Z_SYNC_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            std::memset(block.pixels.data() + bandAt, 0, bandRoom);
            block.length = copied + bandRoom;
        } else {
            block.length = copied + stream.total_out;
        }
    }
    return inflateEnd(&stream) == Z_OK;
}

void ScreenVideoDecoder::expandHybridColors(uint8_t* destination, size_t& room, const uint8_t* codes,
                                            size_t count, uint8_t format) {
    if (room < count * 3 / 2 || colourDepth(format) != 2)
        return;
    buildTables();
    size_t at = 0;
    size_t written = 0;
    while (at < count && room - written >= 3) {
        uint32_t rgb;
        if (codes[at] & 0x80) {
            if (at + 1 >= count)
                break;
            rgb = m_color15[(codes[at] & 0x7F) << 8 | codes[at + 1]];
            at += 2;
        } else {
            rgb = m_palette[codes[at]];
            at += 1;
        }
        destination[written] = static_cast<uint8_t>(rgb);
        destination[written + 1] = static_cast<uint8_t>(rgb >> 8);
        destination[written + 2] = static_cast<uint8_t>(rgb >> 16);
        written += 3;
    }
    room = written;
}

void ScreenVideoDecoder::drawIntoBitmap(SBitmapCore& bitmap, bool wholePicture) {
    if (bitmap.format() == bmTexture)
        return;
    bitmap.lockBits(true);
    uint8_t* bits = bitmap.buildBitsIfNeeded();
    if (!bits || bitmap.format() != bm32Bit) {
        bitmap.unlockBits();
        return;
    }
    const int32_t width = std::min(bitmap.width(), m_width);
    const int32_t height = std::min(bitmap.height(), m_height);
    int32_t y = -1;
    for (int32_t row = m_rows - 1; row >= 0; --row) {
        y += m_grid[static_cast<size_t>(row * m_columns)].height;
        for (int32_t column = 0; column < m_columns; ++column) {
            ScreenVideoBlock& block = m_grid[static_cast<size_t>(column + row * m_columns)];
            if (!wholePicture && !block.changed)
                continue;
            block.changed = false;
            const int32_t left = column * m_blockWidth;
            const int32_t shown = std::min(block.width, width - left);
            // Bytes the last record did not produce paint black, never what
            // the buffer held before.
            const size_t produced = std::min(block.length, block.pixels.size());
            for (int32_t k = 0; k < block.height; ++k) {
                const int32_t line = y - k;
                if (line < 0 || line >= height || shown <= 0)
                    continue;
                auto* out =
                    reinterpret_cast<uint32_t*>(bits + static_cast<int64_t>(line) * bitmap.rowBytes()) + left;
                const size_t first = static_cast<size_t>(k) * static_cast<size_t>(block.width) * 3;
                const size_t whole = first < produced ? (produced - first) / 3 : 0;
                const int32_t decoded =
                    static_cast<int32_t>(std::min<size_t>(whole, static_cast<size_t>(shown)));
                if (decoded > 0)
                    writeBgrAsOpaquePixels(&block.pixels[first], block.pixels.size() - first, out, decoded);
                for (int32_t i = decoded; i < shown; ++i)
                    out[i] = 0xFF000000u;
            }
        }
    }
    bitmap.setAlphaPresent(false);
    if (width > 0 && height > 0)
        invalidateMipRect(bitmap, MipRect{0, width - 1, 0, height - 1});
    bitmap.unlockBits();
}
