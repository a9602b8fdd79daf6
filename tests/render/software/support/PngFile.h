// Minimal PNG files of 8-bit RGBA images (straight alpha), written and read
// with zlib, for the renderer's image tests and tools. Only the files this
// writer makes are read back: non-interlaced, filter 0 on every row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // rows of red, green, blue, alpha
};

bool writePng(const std::string& path, const RgbaImage& image);
bool readPng(const std::string& path, RgbaImage& image);

// A pixel test's image against its reference PNG at `path` (written there
// first when RENDER_UPDATE_REFERENCES is set): how many bytes differ by more
// than `tolerance`; nothing when the reference cannot be read or is of
// another size.
std::optional<size_t> bytesOffReference(const RgbaImage& image, const std::string& path, int tolerance);

class PixelCanvas;
// A 32-bit premultiplied canvas as a straight-alpha image.
RgbaImage imageOfCanvas(const PixelCanvas& canvas);
