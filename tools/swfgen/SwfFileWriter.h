// Whole SWF files: the 8-byte header ("FWS", "CWS" with zlib, "ZWS" with
// LZMA), the frame rectangle, rate and count, then the tags.
#pragma once

#include <cstdint>
#include <vector>

#include "display/geometry/Rect.h"

namespace SwfGen {

class SwfBuffer;

enum class SwfCompression { None, Zlib, Lzma };

struct SwfHeader {
    uint8_t version = 23;
    SRECT frameSize{0, 11000, 0, 8000};  // twips
    uint16_t frameRate = 24 << 8;        // 8.8 frames per second
    uint16_t frameCount = 1;
};

// The file: its declared length is the uncompressed length, header
// included. A "ZWS" file keeps the compressed length after it, then the
// five LZMA property bytes and the stream.
std::vector<uint8_t> writeSwfFile(const SwfHeader& header, const SwfBuffer& tags, SwfCompression compression);

}  // namespace SwfGen
