// Screenshots: an RGBA frame (rows from the top, straight alpha) written as
// a PNG file with libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ioskit {

// False when the file cannot be written or the size does not match.
bool writePngImage(const std::string& path, const std::vector<uint8_t>& rgba, int32_t width, int32_t height);

}  // namespace ioskit
