// The prepared inputs of the game's content beside its description: the
// embedded-font tags that fontgen wrote, and the MP3 streams that lame
// encoded, each read whole and checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/swfgen/content/SymbolSource.h"

namespace SwfGen::content {

// A whole definition tag as fontgen writes it: its code and its body,
// which starts with the font's id.
struct FontTagFile {
    uint32_t code = 0;
    uint16_t id = 0;
    std::vector<uint8_t> body;
};
FontTagFile readFontTagFile(const std::string& path);

// An MPEG audio layer III stream: its frames, sample rate and sample count.
struct Mp3Stream {
    std::vector<uint8_t> frames;
    int32_t sampleRate = 0;
    int32_t channels = 0;
    uint32_t sampleCount = 0;
};
Mp3Stream readMp3Stream(const std::string& path);

std::vector<uint8_t> readWholeFile(const std::string& path);

}  // namespace SwfGen::content
