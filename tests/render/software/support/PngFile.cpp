#include "tests/render/software/support/PngFile.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "display/geometry/ColorAlpha.h"
#include "tests/render/software/support/PixelCanvas.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(value >> shift));
    }
}

uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    putU32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

bool writePng(const std::string& path, const RgbaImage& image) {
    std::vector<uint8_t> raw;
    size_t rowBytes = size_t(image.width) * 4;
    for (int32_t y = 0; y < image.height; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), image.pixels.begin() + long(y * rowBytes),
                   image.pixels.begin() + long((y + 1) * rowBytes));
    }
    uLongf compressedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> compressed(compressedSize);
    if (compress2(compressed.data(), &compressedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) {
        return false;
    }
    compressed.resize(compressedSize);
    std::vector<uint8_t> header;
    putU32(header, uint32_t(image.width));
    putU32(header, uint32_t(image.height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    std::vector<uint8_t> file(std::begin(kSignature), std::end(kSignature));
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", compressed);
    putChunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return bool(out);
}

bool readPng(const std::string& path, RgbaImage& image) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        return false;
    }
    std::vector<uint8_t> compressed;
    for (size_t at = 8; at + 12 <= file.size();) {
        uint32_t length = getU32(&file[at]);
        if (at + 12 + length > file.size()) {
            return false;
        }
        const uint8_t* type = &file[at + 4];
        const uint8_t* data = &file[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13) {
            image.width = int32_t(getU32(data));
            image.height = int32_t(getU32(data + 4));
            if (data[8] != 8 || data[9] != 6 || data[12] != 0) {
                return false;
            }
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            compressed.insert(compressed.end(), data, data + length);
        }
        at += 12 + length;
    }
    size_t rowBytes = size_t(image.width) * 4;
    std::vector<uint8_t> raw((rowBytes + 1) * size_t(image.height));
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, compressed.data(), uLong(compressed.size())) != Z_OK ||
        rawSize != raw.size()) {
        return false;
    }
    image.pixels.clear();
    for (int32_t y = 0; y < image.height; y++) {
        const uint8_t* row = &raw[size_t(y) * (rowBytes + 1)];
        if (row[0] != 0) {
            return false;
        }
        image.pixels.insert(image.pixels.end(), row + 1, row + 1 + rowBytes);
    }
    return true;
}

RgbaImage imageOfCanvas(const PixelCanvas& canvas) {
    RgbaImage image;
    image.width = canvas.width();
    image.height = canvas.height();
    for (int32_t y = 0; y < canvas.height(); y++) {
        for (int32_t x = 0; x < canvas.width(); x++) {
            uint32_t argb = unmultiplyColorByAlpha(canvas.pixel32(x, y));
            image.pixels.insert(image.pixels.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
                                                     uint8_t(argb >> 24)});
        }
    }
    return image;
}

std::optional<size_t> bytesOffReference(const RgbaImage& image, const std::string& path, int tolerance) {
    if (std::getenv("RENDER_UPDATE_REFERENCES") != nullptr && !writePng(path, image))
        return std::nullopt;
    RgbaImage expected;
    if (!readPng(path, expected) || expected.width != image.width || expected.height != image.height ||
        expected.pixels.size() != image.pixels.size())
        return std::nullopt;
    size_t off = 0;
    for (size_t i = 0; i < image.pixels.size(); i++)
        off += std::abs(int(image.pixels[i]) - int(expected.pixels[i])) > tolerance;
    return off;
}
