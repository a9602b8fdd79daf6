// RootSwfBuilder: the game's root SWF from its description: the fonts,
// every symbol's pieces defined on the root timeline before the sprites that
// place them (children named as the description names them), the sounds,
// the DoABC stubs of the blocks its code needs and the SymbolClass tag binding every symbol,
// sound and the document class.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/swfgen/content/ContentInputs.h"
#include "tools/swfgen/content/SymbolSource.h"

namespace SwfGen::content {

struct RootSwfInputs {
    std::map<std::string, FontTagFile> fonts;  // by the description's font name
    std::map<std::string, Mp3Stream> mp3;      // by the description's key
    // The DoABC payloads of the blocks the content's code needs, in order.
    std::vector<std::vector<uint8_t>> abcStubs;
};

// The whole file, zlib-compressed.
std::vector<uint8_t> buildRootSwf(const ContentSource& source, const RootSwfInputs& inputs);

// The samples of a swept tone at 22050 Hz: a sine gliding from one
// frequency to the other, with a short attack and a decay to silence.
std::vector<int16_t> sweptTone(double fromHz, double toHz, double seconds);

}  // namespace SwfGen::content
