// PNG files through libpng: RGBA frames (rows from the top, straight alpha)
// written as screenshots, and the bundle's images read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ioskit {

// False when the file cannot be written or the size does not match.
bool writePngImage(const std::string& path, const std::vector<uint8_t>& rgba, int32_t width, int32_t height);
// False when the file is missing or not a PNG image it can decode.
bool readPngImage(const std::string& path, std::vector<uint8_t>& rgba, int32_t& width, int32_t& height);

}  // namespace ioskit
