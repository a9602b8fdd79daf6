#include "content/images/GifDecoder.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t kMaxCodes = 4096;
}  // namespace

struct GifDecoder::LzwTables {
    uint16_t prefix[kMaxCodes];
    uint8_t suffix[kMaxCodes];
    uint8_t stack[kMaxCodes + 1];
};

GifDecoder::GifDecoder(const uint8_t* data, size_t size, SBitmapCore* target)
    : m_size(size), m_data(data), m_target(target), m_lzw(new LzwTables) {}

GifDecoder::~GifDecoder() = default;

bool GifDecoder::readColourTable(int32_t count, BitmapPalette& palette) {
    if (m_position > m_size || 3 * uint64_t(count) > m_size - m_position) {
        return false;
    }
    palette = {};
    palette.count = uint32_t(count);
    for (int32_t i = 0; i < count; i++, m_position += 3) {
        const uint8_t* rgb = m_data + m_position;
        palette.entries[i] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
    return true;
}

bool GifDecoder::readHeader() {
    if (m_size < 13 || (std::memcmp(m_data, "GIF87a", 6) != 0 && std::memcmp(m_data, "GIF89a", 6) != 0)) {
        return false;
    }
    m_screenWidth = uint16_t(m_data[6] | m_data[7] << 8);
    m_screenHeight = uint16_t(m_data[8] | m_data[9] << 8);
    uint8_t flags = m_data[10];
    m_backgroundIndex = m_data[11];
    m_globalColourCount = uint16_t(2 << (flags & 7));
    m_position = 13;
    m_globalPalette = {};
    return !(flags & 0x80) || readColourTable(m_globalColourCount, m_globalPalette);
}

int32_t GifDecoder::readSubBlock() {
    if (m_position >= m_size) {
        return -1;
    }
    int32_t length = m_data[m_position];
    if (uint64_t(length) >= m_size - m_position) {
        return -1;
    }
    m_position++;
    return length;
}

bool GifDecoder::skipSubBlocks() {
    for (;;) {
        int32_t length = readSubBlock();
        if (length <= 0) {
            return length == 0;
        }
        m_position += uint64_t(length);
    }
}

int32_t GifDecoder::readBits(int count) {
    while (m_bitCount < count) {
        if (m_blockLeft == 0) {
            int32_t length = readSubBlock();
            if (length < 0) {
                return -2;
            }
            if (length == 0) {
                return -1;
            }
            m_blockLeft = length;
        }
        m_bitBuffer |= uint32_t(m_data[m_position++]) << m_bitCount;
        m_bitCount += 8;
        m_blockLeft--;
    }
    int32_t code = int32_t(m_bitBuffer & ((1u << count) - 1));
    m_bitBuffer >>= count;
    m_bitCount -= count;
    return code;
}

bool GifDecoder::decodeFirstImage() {
    while (m_position < m_size) {
        uint8_t introducer = m_data[m_position++];
        if (introducer == 0x2C) {
            if (m_size - m_position < 9) {
                return false;
            }
            const uint8_t* d = m_data + m_position;
            int32_t left = d[0] | d[1] << 8;
            int32_t top = d[2] | d[3] << 8;
            int32_t width = d[4] | d[5] << 8;
            int32_t height = d[6] | d[7] << 8;
            uint8_t flags = d[8];
            m_position += 9;
            BitmapPalette local{};
            if (flags & 0x80) {
                if (!readColourTable(2 << (flags & 7), local)) {
                    return false;
                }
            } else {
                local = m_globalPalette;
            }
            return decodeImage(left, top, width, height, local, (flags & 0x40) != 0);
        }
        if (introducer != 0x21 || m_position >= m_size) {
            return false;  // the trailer, or bytes that are no block: no image
        }
        uint8_t label = m_data[m_position++];
        if (label == 0xF9) {
            if (readSubBlock() != 4) {
                return false;
            }
            if (m_data[m_position] & 1) {
                m_transparentIndex = m_data[m_position + 3];
            }
            m_position += 4;
        }
        if (!skipSubBlocks()) {
            return false;
        }
    }
    return false;
}

bool GifDecoder::decodeImage(int32_t left, int32_t top, int32_t width, int32_t height, BitmapPalette& palette,
                             bool interlaced) {
    if (!m_target->bits()) {
        if (m_transparentIndex >= 0) {
            palette.entries[m_transparentIndex] = 0;
        }
        m_target->setup(bm8Bit, m_screenWidth, m_screenHeight, &palette, false, false);
        m_target->setAlphaPresent(m_transparentIndex >= 0);
        if (!m_target->bits()) {
            return false;
        }
    }
    m_target->lockBits(true);
    struct Unlock {
        SBitmapCore* core;
        ~Unlock() { core->unlockBits(); }
    } unlock{m_target};
    uint8_t* pixels = m_target->bits();
    if (!pixels) {
        return false;
    }
    int32_t rowBytes = m_target->rowBytes();
    int32_t screenWidth = std::min<int32_t>(m_screenWidth, m_target->width());
    int32_t screenHeight = std::min<int32_t>(m_screenHeight, m_target->height());
    for (int32_t y = 0; y < screenHeight; y++) {
        std::memset(pixels + int64_t(y) * rowBytes, m_backgroundIndex, size_t(screenWidth));
    }

    if (m_position >= m_size) {
        return false;
    }
    int minimumSize = m_data[m_position++];
    if (minimumSize > 11) {
        return false;  // its codes could not fit in 12 bits
    }
    const int32_t clear = 1 << minimumSize;
    const int32_t end = clear + 1;
    int32_t nextFree = clear + 2;
    int codeSize = minimumSize + 1;
    int32_t previous = clear;
    uint8_t firstOfPrevious = 0;
    LzwTables& lzw = *m_lzw;
    for (int32_t i = 0; i < clear; i++) {
        lzw.prefix[i] = uint16_t(clear);
        lzw.suffix[i] = uint8_t(i);
    }
    uint8_t mask = palette.count ? uint8_t(palette.count - 1) : 0xFF;

    // The output position: column x of image row y, and the interlace pass.
    int32_t x = 0;
    int32_t y = 0;
    int pass = 0;
    static constexpr int32_t kPassStart[4] = {0, 4, 2, 1};
    static constexpr int32_t kPassStep[4] = {8, 8, 4, 2};
    bool imageFull = width <= 0 || height <= 0;

    m_blockLeft = 0;
    m_bitBuffer = 0;
    m_bitCount = 0;
    for (;;) {
        int32_t code = readBits(codeSize);
        if (code < 0) {
            return code == -1;
        }
        if (code == end) {
            m_position += uint64_t(m_blockLeft);
            m_blockLeft = 0;
            return skipSubBlocks();
        }
        if (code == clear) {
            nextFree = clear + 2;
            codeSize = minimumSize + 1;
            previous = clear;
            continue;
        }
        // Right after a clear only a root code has a string; a code past
        // the next free one names an entry never set.
        if ((previous == clear && code > clear) || code > nextFree) {
            return false;
        }
        int32_t depth = 0;
        int32_t walk = code;
        if (code == nextFree) {
            lzw.stack[depth++] = firstOfPrevious;
            walk = previous;
        }
        while (walk > clear) {
            if (walk >= kMaxCodes || depth >= kMaxCodes) {
                return false;
            }
            lzw.stack[depth++] = lzw.suffix[walk];
            walk = lzw.prefix[walk];
        }
        lzw.stack[depth++] = uint8_t(walk);
        uint8_t first = uint8_t(walk);
        // A full table takes no more entries: an encoder may defer its clear
        // and go on with 12-bit codes of the table as it stands.
        if (previous != clear && nextFree < kMaxCodes) {
            lzw.prefix[nextFree] = uint16_t(previous);
            lzw.suffix[nextFree] = first;
            nextFree++;
            if (codeSize < 12 && nextFree >= (1 << codeSize)) {
                codeSize++;
            }
        }
        previous = code;
        firstOfPrevious = first;

        while (depth > 0 && !imageFull) {
            uint8_t index = lzw.stack[--depth];
            int32_t px = left + x;
            int32_t py = top + y;
            if (px < screenWidth && py < screenHeight) {
                pixels[int64_t(py) * rowBytes + px] = palette.count ? uint8_t(index & mask) : index;
            }
            if (++x >= width) {
                x = 0;
                if (!interlaced) {
                    y++;
                } else {
                    y += kPassStep[pass];
                    while (y >= height && pass < 3) {
                        pass++;
                        y = kPassStart[pass];
                    }
                }
                imageFull = y >= height;
            }
        }
    }
}
