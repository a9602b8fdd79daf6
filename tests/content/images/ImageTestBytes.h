// Writers of small test images: PNG files chunk by chunk (with a bad CRC or
// a missing IEND when a test wants one), and GIF files whose LZW stream is
// written code by code.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/bitmap/SBitmapCore.h"

using Bytes = std::vector<uint8_t>;

// The 32-bit word of a decoded core at (x, y).
inline uint32_t coreWordAt(const SBitmapCore& core, int32_t x, int32_t y) {
    uint32_t word;
    std::memcpy(&word, core.bits() + int64_t(y) * core.rowBytes() + 4 * x, 4);
    return word;
}

// Every word of a decoded 32-bit core, row by row; none without pixels.
inline std::vector<uint32_t> coreWords(const SBitmapCore& core) {
    std::vector<uint32_t> words;
    for (int32_t y = 0; core.bits() && y < core.height(); y++) {
        for (int32_t x = 0; x < core.width(); x++) {
            words.push_back(coreWordAt(core, x, y));
        }
    }
    return words;
}

inline void appendBig32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(v >> shift));
    }
}

inline Bytes zlibCompress(const Bytes& raw) {
    uLongf length = compressBound(raw.size());
    Bytes out(length);
    compress(out.data(), &length, raw.data(), raw.size());
    out.resize(length);
    return out;
}

class PngBytes {
public:
    PngBytes() : bytes{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A} {}

    PngBytes& chunk(const char* type, const Bytes& data, bool badCrc = false) {
        appendBig32(bytes, uint32_t(data.size()));
        size_t start = bytes.size();
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        uint32_t crc = uint32_t(crc32(0, bytes.data() + start, uInt(data.size() + 4)));
        appendBig32(bytes, badCrc ? crc ^ 1 : crc);
        return *this;
    }
    PngBytes& header(int32_t width, int32_t height, int depth, int colourType, int interlace = 0) {
        Bytes data;
        appendBig32(data, uint32_t(width));
        appendBig32(data, uint32_t(height));
        data.insert(data.end(), {uint8_t(depth), uint8_t(colourType), 0, 0, uint8_t(interlace)});
        return chunk("IHDR", data);
    }
    // Rows as stored: a filter byte before each row's bytes.
    PngBytes& imageData(const Bytes& rows) { return chunk("IDAT", zlibCompress(rows)); }
    PngBytes& end() { return chunk("IEND", {}); }

    Bytes bytes;
};

// A GIF file of the given logical screen and global palette (2 << sizeBits
// entries), with an optional graphic control block naming a transparent
// index, and one image whose codes are written as given.
class GifBytes {
public:
    GifBytes(uint16_t width, uint16_t height, int sizeBits, const std::vector<uint32_t>& palette,
             uint8_t background = 0) {
        bytes.insert(bytes.end(), {'G', 'I', 'F', '8', '9', 'a'});
        little16(width);
        little16(height);
        bytes.push_back(uint8_t(0x80 | sizeBits));
        bytes.push_back(background);
        bytes.push_back(0);
        for (int i = 0; i < (2 << sizeBits); i++) {
            uint32_t rgb = i < int(palette.size()) ? palette[i] : 0;
            bytes.insert(bytes.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
        }
    }
    GifBytes& transparent(uint8_t index) {
        bytes.insert(bytes.end(), {0x21, 0xF9, 4, 1, 0, 0, index, 0});
        return *this;
    }
    // An image descriptor and its data: LZW codes of growing width as the
    // decoder expects, starting at minimumSize + 1 bits.
    GifBytes& image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, int minimumSize,
                    const std::vector<int>& codes, bool interlaced = false) {
        bytes.push_back(0x2C);
        little16(left);
        little16(top);
        little16(width);
        little16(height);
        bytes.push_back(interlaced ? 0x40 : 0);
        bytes.push_back(uint8_t(minimumSize));
        Bytes packed;
        uint32_t buffer = 0;
        int count = 0;
        int clear = 1 << minimumSize;
        int codeSize = minimumSize + 1;
        int nextFree = clear + 2;
        bool afterClear = true;
        for (int code : codes) {
            buffer |= uint32_t(code) << count;
            count += codeSize;
            while (count >= 8) {
                packed.push_back(uint8_t(buffer));
                buffer >>= 8;
                count -= 8;
            }
            // Track the decoder's table to know the width of the next code.
            if (code == clear) {
                codeSize = minimumSize + 1;
                nextFree = clear + 2;
                afterClear = true;
            } else {
                if (!afterClear && nextFree < 4096) {
                    nextFree++;
                    if (codeSize < 12 && nextFree >= (1 << codeSize)) {
                        codeSize++;
                    }
                }
                afterClear = false;
            }
        }
        if (count > 0) {
            packed.push_back(uint8_t(buffer));
        }
        for (size_t at = 0; at < packed.size(); at += 255) {
            size_t length = std::min<size_t>(255, packed.size() - at);
            bytes.push_back(uint8_t(length));
            bytes.insert(bytes.end(), packed.begin() + long(at), packed.begin() + long(at + length));
        }
        bytes.push_back(0);
        return *this;
    }
    GifBytes& trailer() {
        bytes.push_back(0x3B);
        return *this;
    }

    Bytes bytes;

private:
    void little16(uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
};
