// JPEG XR files made for the tests: pixels coded by jxrlib's encoder
// (lossless) inside a container laid out by our writer.
#pragma once

#include <cstdint>
#include <vector>

enum class JxrTestAlpha {
    none,    // B, G, R only
    planar,  // the alpha channel as a plane of its own after the image
};

// `bgra` holds width x height pixels as B, G, R, A bytes (A read only
// with planar alpha).
std::vector<uint8_t> makeJxrImage(const std::vector<uint8_t>& bgra, int width, int height, JxrTestAlpha alpha);
