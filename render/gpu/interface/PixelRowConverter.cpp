#include "render/gpu/interface/PixelRowConverter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

constexpr uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

void storeWord(uint8_t* at, uint32_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

// One R, G, B, A pixel as a single store.
void storeRgba(uint8_t* out, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    const uint32_t word = r | (g << 8) | (b << 16) | (a << 24);
    std::memcpy(out, &word, 4);
}

uint8_t expand5(uint32_t c) {
    return uint8_t((c << 3) | (c & 7));
}

uint8_t expand6(uint32_t c) {
    return uint8_t((c << 2) | (c & 3));
}

// Every 16-bit format's channels are each made of bits of one byte, or
// spread over both bytes so that the expanded value is the sum of a part of
// each: the R, G, B, A word of a pixel is the OR of the words of its low
// byte and of its high byte, two tables of 256.
template <uint32_t (*Decode)(uint32_t)>
struct WordTables {
    std::array<uint32_t, 256> low{};
    std::array<uint32_t, 256> high{};
    WordTables() {
        for (uint32_t b = 0; b < 256; b++) {
            low[b] = Decode(b);
            high[b] = Decode(b << 8);
        }
    }
};

template <uint32_t (*Decode)(uint32_t)>
void readWords(const uint8_t* in, int32_t x, uint8_t* out, int32_t count) {
    static const WordTables<Decode> tables;
    const uint8_t* from = in + size_t(x) * 2;
    for (int32_t i = 0; i < count; i++, from += 2, out += 4) {
        const uint32_t word = tables.low[from[0]] | tables.high[from[1]];
        std::memcpy(out, &word, 4);
    }
}

uint32_t rgbaWord(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

uint32_t decode565(uint32_t v) {
    return rgbaWord(expand5((v >> 11) & 31), expand6((v >> 5) & 63), expand5(v & 31), 255);
}

uint32_t decode555(uint32_t v) {
    return rgbaWord(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31), 255);
}

uint32_t decode1555(uint32_t v) {
    return rgbaWord(expand5((v >> 10) & 31), expand5((v >> 5) & 31), expand5(v & 31),
                    (v & 0x8000) != 0 ? 255 : 0);
}

uint32_t decode4444(uint32_t v) {
    return rgbaWord(((v >> 12) & 15) * 17, ((v >> 8) & 15) * 17, ((v >> 4) & 15) * 17, (v & 15) * 17);
}

// Each format: how a row of it reads into and writes from R, G, B, A.
struct Rgba32 {  // 15
    static void read(const uint8_t* in, const uint32_t*, int32_t x, uint8_t* out, int32_t count) {
        std::memcpy(out, in + size_t(x) * 4, size_t(count) * 4);
    }
    static void write(uint8_t* row, int32_t x, int32_t, const uint8_t* in, int32_t count) {
        std::memcpy(row + size_t(x) * 4, in, size_t(count) * 4);
    }
};

struct Alpha8 {  // 14
    static void read(const uint8_t* in, const uint32_t*, int32_t x, uint8_t* out, int32_t count) {
        for (int32_t i = 0; i < count; i++)
            std::memset(out + size_t(i) * 4, in[x + i], 4);
    }
    static void write(uint8_t* row, int32_t x, int32_t, const uint8_t* in, int32_t count) {
        for (int32_t i = 0; i < count; i++)
            row[x + i] = in[size_t(i) * 4];
    }
};

// 32-bit pixels with red at byte R and blue at byte B; Opaque: the fourth
// byte is unused (read as 255, left as it is).
template <int R, int B, bool Opaque>
struct Bytes32 {  // 10, 11, 12, 13
    static void read(const uint8_t* in, const uint32_t*, int32_t x, uint8_t* out, int32_t count) {
        const uint8_t* from = in + size_t(x) * 4;
        for (int32_t i = 0; i < count; i++, from += 4, out += 4) {
            out[0] = from[R];
            out[1] = from[1];
            out[2] = from[B];
            out[3] = Opaque ? 255 : from[3];
        }
    }
    static void write(uint8_t* row, int32_t x, int32_t, const uint8_t* in, int32_t count) {
        uint8_t* to = row + size_t(x) * 4;
        for (int32_t i = 0; i < count; i++, to += 4, in += 4) {
            to[R] = in[0];
            to[1] = in[1];
            to[B] = in[2];
            if (!Opaque)
                to[3] = in[3];
        }
    }
};

struct Rgb24 {  // 9
    static void read(const uint8_t* in, const uint32_t*, int32_t x, uint8_t* out, int32_t count) {
        const uint8_t* from = in + size_t(x) * 3;
        for (int32_t i = 0; i < count; i++, from += 3, out += 4) {
            out[0] = from[0];
            out[1] = from[1];
            out[2] = from[2];
            out[3] = 255;
        }
    }
    static void write(uint8_t* row, int32_t x, int32_t, const uint8_t* in, int32_t count) {
        uint8_t* to = row + size_t(x) * 3;
        for (int32_t i = 0; i < count; i++, to += 3, in += 4) {
            to[0] = in[0];
            to[1] = in[1];
            to[2] = in[2];
        }
    }
};

struct Rgb565 {  // 8
    static void read(const uint8_t* in, const uint32_t*, int32_t x, uint8_t* out, int32_t count) {
        readWords<decode565>(in, x, out, count);
    }
    static void write(uint8_t* row, int32_t x, int32_t, const uint8_t* in, int32_t count) {
        uint8_t* to = row + size_t(x) * 2;
        for (int32_t i = 0; i < count; i++, to += 2, in += 4)
            storeWord(to, (uint32_t(in[0] >> 3) << 11) | (uint32_t(in[1] >> 2) << 5) | uint32_t(in[2] >> 3));
    }
};

// x1r5g5b5 (7) and a1r5g5b5 (5, 6); a set alpha bit reads as 255, alpha
// 128 and above writes it.
template <bool Alpha>
struct Rgb555 {
    static void read(const uint8_t* in, const uint32_t*, int32_t x, uint8_t* out, int32_t count) {
        readWords<Alpha ? decode1555 : decode555>(in, x, out, count);
    }
    static void write(uint8_t* row, int32_t x, int32_t, const uint8_t* in, int32_t count) {
        uint8_t* to = row + size_t(x) * 2;
        for (int32_t i = 0; i < count; i++, to += 2, in += 4) {
            uint32_t v = (uint32_t(in[0] >> 3) << 10) | (uint32_t(in[1] >> 3) << 5) | uint32_t(in[2] >> 3);
            if (Alpha)
                v |= uint32_t(in[3] & 0x80) << 8;
            storeWord(to, v);
        }
    }
};

struct Rgba4444 {  // 4
    static void read(const uint8_t* in, const uint32_t*, int32_t x, uint8_t* out, int32_t count) {
        readWords<decode4444>(in, x, out, count);
    }
    static void write(uint8_t* row, int32_t x, int32_t y, const uint8_t* in, int32_t count) {
        uint8_t dithered[256 * 4];
        uint8_t* to = row + size_t(x) * 2;
        for (int32_t done = 0; done < count;) {
            const int32_t chunk = std::min(count - done, 256);
            std::memcpy(dithered, in + size_t(done) * 4, size_t(chunk) * 4);
            orderedDither(dithered, x + done, y, chunk);
            for (int32_t i = 0; i < chunk; i++, to += 2) {
                const uint8_t* p = dithered + size_t(i) * 4;
                storeWord(to, (uint32_t(p[0] >> 4) << 12) | (uint32_t(p[1] >> 4) << 8) |
                                  (uint32_t(p[2] >> 4) << 4) | uint32_t(p[3] >> 4));
            }
            done += chunk;
        }
    }
};

// Palette indices of Bits bits, the first pixel in the high bits.
template <int Bits>
struct Palette {  // 0, 1, 2, 3
    static void read(const uint8_t* in, const uint32_t* palette, int32_t x, uint8_t* out, int32_t count) {
        constexpr int kPerByte = 8 / Bits;
        constexpr uint32_t kMask = (1u << Bits) - 1;
        for (int32_t i = 0; i < count; i++, out += 4) {
            const int32_t at = x + i;
            const uint32_t index =
                (uint32_t(in[at / kPerByte]) >> (Bits * (kPerByte - 1 - at % kPerByte))) & kMask;
            std::memcpy(out, &palette[index], 4);
        }
    }
    static void write(uint8_t*, int32_t, int32_t, const uint8_t*, int32_t) {}
};

template <typename Format>
class FormatConverter final : public PixelRowConverter {
public:
    using PixelRowConverter::PixelRowConverter;
    void readRow(int32_t x, int32_t y, uint8_t* out, int32_t count) const override {
        Format::read(row(y), palette(), x, out, count);
    }
    void writeRow(int32_t x, int32_t y, const uint8_t* in, int32_t count) override {
        Format::write(row(y), x, y, in, count);
    }
    uint8_t* rgbaRow(int32_t y) override { return std::is_same_v<Format, Rgba32> ? row(y) : nullptr; }
};

}  // namespace

PixelRowConverter::PixelRowConverter(uint8_t* pixels, int32_t rowBytes, int32_t width, int32_t height,
                                     const uint8_t* palette)
    : m_pixels(pixels), m_rowBytes(rowBytes), m_width(width), m_height(height) {
    if (palette == nullptr)
        return;
    for (size_t i = 0; i < m_palette.size(); i++) {
        const uint8_t* entry = palette + i * 4;
        storeRgba(reinterpret_cast<uint8_t*>(&m_palette[i]), entry[2], entry[1], entry[0], entry[3]);
    }
}

void orderedDither(uint8_t* rgba, int32_t x, int32_t y, int32_t count) {
    const uint8_t* bayer = kBayer[y & 3];
    for (int32_t k = 0; k < count; k++) {
        const uint32_t raise = bayer[(x + k) & 3];
        for (int32_t c = 0; c < 4; c++) {
            uint8_t& byte = rgba[size_t(k) * 4 + size_t(c)];
            byte = uint8_t(std::min<uint32_t>(byte + raise, 255));
        }
    }
}

std::unique_ptr<PixelRowConverter> makeConverter(int32_t format, uint8_t* pixels, int32_t rowBytes,
                                                 int32_t width, int32_t height, const uint8_t* palette) {
    const auto make = [&](auto tag) -> std::unique_ptr<PixelRowConverter> {
        using Format = decltype(tag);
        return std::make_unique<FormatConverter<Format>>(pixels, rowBytes, width, height, palette);
    };
    switch (format) {
        case 0:
            return make(Palette<1>{});
        case 1:
            return make(Palette<2>{});
        case 2:
            return make(Palette<4>{});
        case 3:
            return make(Palette<8>{});
        case 4:
            return make(Rgba4444{});
        case 5:
        case 6:
            return make(Rgb555<true>{});
        case 7:
            return make(Rgb555<false>{});
        case 8:
            return make(Rgb565{});
        case 9:
            return make(Rgb24{});
        case 10:
            return make(Bytes32<2, 0, true>{});
        case 11:
        case 12:
            return make(Bytes32<2, 0, false>{});
        case 13:
            return make(Bytes32<0, 2, true>{});
        case 14:
            return make(Alpha8{});
        case 15:
            return make(Rgba32{});
        default:
            return nullptr;
    }
}

void convertPixels(const PixelRowConverter& reader, PixelRowConverter& writer) {
    const int32_t width = writer.width();
    const int32_t height = writer.height();
    if (height <= 0 || width <= 0 || reader.width() <= 0 || reader.height() <= 0)
        return;
    const uint32_t stepY = uint32_t(reader.height()) * 256u / uint32_t(height);
    const uint32_t stepX = uint32_t(reader.width()) * 256u / uint32_t(width);
    uint8_t chunk[256 * 4];
    std::vector<uint8_t> sourceRow;
    if (reader.width() != width)
        sourceRow.resize(size_t(reader.width()) * 4);
    std::vector<uint8_t> scaledRow(reader.width() != width ? size_t(width) * 4 : 0);
    for (int32_t i = 0; i < height; i++) {
        const int32_t y = int32_t((uint64_t(i) * stepY) >> 8);
        if (reader.width() == width) {
            if (uint8_t* direct = writer.rgbaRow(i)) {
                reader.readRow(0, y, direct, width);
                continue;
            }
            for (int32_t x = 0; x < width; x += 256) {
                const int32_t count = std::min(width - x, 256);
                reader.readRow(x, y, chunk, count);
                writer.writeRow(x, i, chunk, count);
            }
            continue;
        }
        reader.readRow(0, y, sourceRow.data(), reader.width());
        uint64_t sourceX = 0;
        for (int32_t j = 0; j < width; j++, sourceX += stepX)
            std::memcpy(&scaledRow[size_t(j) * 4], &sourceRow[size_t(sourceX >> 8) * 4], 4);
        writer.writeRow(0, i, scaledRow.data(), width);
    }
}
