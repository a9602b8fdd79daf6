// What the NetStream playback tests share: the MP3 frames of an audio
// fixture, ADPCM packets written bit by bit, and the largest difference
// between a shown picture and the one it should be.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/bitmap/SBitmapCore.h"

namespace net_script_testing {

using ClipBytes = std::vector<uint8_t>;

// The MP3 frames of a fixture (MPEG-1 layer III at 44.1 kHz): each length
// from its header's bit rate and padding.
inline std::vector<ClipBytes> mp3FramesOf(const std::string& path) {
    std::vector<ClipBytes> frames;
    FILE* in = fopen(path.c_str(), "rb");
    if (in == nullptr)
        return frames;
    ClipBytes all;
    uint8_t chunk[4096];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, in)) > 0;)
        all.insert(all.end(), chunk, chunk + got);
    fclose(in);
    static const int kKbps[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    for (size_t at = 0; at + 4 <= all.size();) {
        if (all[at] != 0xFF || (all[at + 1] & 0xE0) != 0xE0)
            break;
        const int kbps = kKbps[all[at + 2] >> 4];
        const size_t length = size_t(144000 * kbps / 44100 + ((all[at + 2] >> 1) & 1));
        if (kbps == 0 || length > all.size() - at)
            break;
        frames.emplace_back(all.begin() + std::ptrdiff_t(at), all.begin() + std::ptrdiff_t(at + length));
        at += length;
    }
    return frames;
}

// The data of an FLV ADPCM tag (44.1 kHz, 16-bit, mono): a 2-bit code size
// of 4-bit codes, then blocks of 4096 samples, each a 16-bit first sample,
// a 6-bit step index and 4095 codes. The codes step the prediction up three
// times and down three times in turn, a steady tone well above silence.
inline ClipBytes adpcmTagData(int32_t samples) {
    ClipBytes bits = {0x1E};
    int used = 8;
    auto put = [&](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used == 8) {
                bits.push_back(0);
                used = 0;
            }
            if ((value >> i & 1) != 0)
                bits.back() |= uint8_t(0x80 >> used);
            used++;
        }
    };
    static const uint32_t kCodes[6] = {4, 3, 3, 12, 11, 11};
    put(2, 2);
    for (int32_t done = 0; done < samples;) {
        put(0, 16);
        put(40, 6);
        done++;
        for (int32_t i = 0; i < 4095 && done < samples; i++, done++)
            put(kCodes[i % 6], 4);
    }
    return bits;
}

// The largest difference of the red, green and blue channels between a
// shown picture and a reference of its size (A R G B words, top line first).
inline int largestDifference(const SBitmapCore& shown, const std::vector<uint32_t>& reference, int32_t width,
                             int32_t height) {
    if (shown.width() != width || shown.height() != height ||
        reference.size() != size_t(width) * size_t(height))
        return 256;
    int largest = 0;
    for (int32_t y = 0; y < height; y++) {
        const auto* row = reinterpret_cast<const uint32_t*>(shown.bits() + int64_t(y) * shown.rowBytes());
        for (int32_t x = 0; x < width; x++) {
            const uint32_t a = row[x];
            const uint32_t b = reference[size_t(y) * size_t(width) + size_t(x)];
            for (int shift = 0; shift < 24; shift += 8)
                largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        }
    }
    return largest;
}

}  // namespace net_script_testing
