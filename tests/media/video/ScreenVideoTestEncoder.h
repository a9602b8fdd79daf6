// A small screen-video encoder for tests: version 1 blocks, version 2
// plain blocks with an optional palette record, and primed diff-band
// records against a previous picture.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace screen_video_testing {

using Bytes = std::vector<uint8_t>;

inline Bytes deflateBytes(const Bytes& in) {
    uLongf size = compressBound(in.size());
    Bytes out(size);
    EXPECT_EQ(compress(out.data(), &size, in.data(), in.size()), Z_OK);
    out.resize(size);
    return out;
}

// Raw deflate of `in` with `history` as the preset dictionary, as a primed
// record carries it.
inline Bytes deflatePrimed(const Bytes& in, const Bytes& history) {
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    EXPECT_EQ(deflateSetDictionary(&s, history.data(), static_cast<uInt>(history.size())), Z_OK);
    Bytes out(deflateBound(&s, in.size()) + 16);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline void putU16(Bytes& out, size_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// The picture a test encodes: 0x00RRGGBB, top line first.
struct Picture {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
    uint32_t at(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

inline Picture pattern(int32_t width, int32_t height, uint32_t seed) {
    Picture p{width, height, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            p.pixels.push_back(((x * 7 + seed) & 0xFF) << 16 | ((y * 5 + seed * 3) & 0xFF) << 8 |
                               ((x ^ y) & 0xFF));
    return p;
}

// Writes screen-video frames of a picture cut into blocks.
struct ScreenVideoEncoder {
    int32_t width;
    int32_t height;
    int32_t blockWidth = 16;
    int32_t blockHeight = 16;

    int32_t columns() const { return (width + blockWidth - 1) / blockWidth; }
    int32_t rows() const { return (height + blockHeight - 1) / blockHeight; }
    int32_t blockW(int32_t column) const { return std::min(blockWidth, width - column * blockWidth); }
    int32_t blockH(int32_t row) const { return std::min(blockHeight, height - row * blockHeight); }

    // A block's BGR pixels, bottom line first (row 0 is the picture's bottom).
    Bytes blockBgr(const Picture& p, int32_t row, int32_t column) const {
        Bytes out;
        for (int32_t k = 0; k < blockH(row); ++k) {
            const int32_t y = height - 1 - (row * blockHeight + k);
            for (int32_t i = 0; i < blockW(column); ++i) {
                const uint32_t c = p.at(column * blockWidth + i, y);
                out.push_back(static_cast<uint8_t>(c));
                out.push_back(static_cast<uint8_t>(c >> 8));
                out.push_back(static_cast<uint8_t>(c >> 16));
            }
        }
        return out;
    }

    Bytes header(int32_t codec, bool key) const {
        return {static_cast<uint8_t>((key ? 0x10 : 0x20) | codec),
                static_cast<uint8_t>((blockWidth / 16 - 1) << 4 | width >> 8), static_cast<uint8_t>(width),
                static_cast<uint8_t>((blockHeight / 16 - 1) << 4 | height >> 8),
                static_cast<uint8_t>(height)};
    }

    // Version 1: every block in full.
    Bytes v1(const Picture& p) const {
        Bytes out = header(3, true);
        for (int32_t row = 0; row < rows(); ++row)
            for (int32_t column = 0; column < columns(); ++column) {
                const Bytes z = deflateBytes(blockBgr(p, row, column));
                putU16(out, z.size());
                out.insert(out.end(), z.begin(), z.end());
            }
        return out;
    }

    // Version 2: plain BGR blocks, or, against a previous picture, primed
    // records: the changed lines as a diff band, unchanged blocks empty.
    Bytes v2(const Picture& p, const Picture* previous, const Bytes* paletteRecord = nullptr) const {
        Bytes out = header(6, previous == nullptr);
        out.push_back(paletteRecord ? 1 : 0);
        if (paletteRecord) {
            const Bytes z = deflateBytes(*paletteRecord);
            putU16(out, z.size());
            out.insert(out.end(), z.begin(), z.end());
        }
        for (int32_t row = 0; row < rows(); ++row)
            for (int32_t column = 0; column < columns(); ++column) {
                const Bytes now = blockBgr(p, row, column);
                if (!previous) {
                    const Bytes z = deflateBytes(now);
                    putU16(out, z.size() + 1);
                    out.push_back(0);
                    out.insert(out.end(), z.begin(), z.end());
                    continue;
                }
                const Bytes before = blockBgr(*previous, row, column);
                if (now == before) {
                    putU16(out, 0);
                    continue;
                }
                const size_t line = static_cast<size_t>(blockW(column)) * 3;
                int32_t first = 0;
                int32_t last = blockH(row) - 1;
                while (std::memcmp(&now[first * line], &before[first * line], line) == 0)
                    ++first;
                while (std::memcmp(&now[last * line], &before[last * line], line) == 0)
                    --last;
                const Bytes band(now.begin() + static_cast<ptrdiff_t>(first * line),
                                 now.begin() + static_cast<ptrdiff_t>((last + 1) * line));
                const Bytes z = deflatePrimed(band, before);
                putU16(out, z.size() + 3);
                out.push_back(0x05);
                out.push_back(static_cast<uint8_t>(first));
                out.push_back(static_cast<uint8_t>(last - first + 1));
                out.insert(out.end(), z.begin(), z.end());
            }
        return out;
    }
};

}  // namespace screen_video_testing
