// libFuzzer target: a SWF file from outside through a content's header
// road (the signature, zlib or LZMA inflation, FileAttributes, the header
// tail and the frame count), fed in chunks, then every tag dispatched
// through the content's timeline and dictionary: the frames stepped to the
// end and looped, sought back, and the labels scanned. The first byte
// chooses the chunk size; the rest is the file.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; running every tag through the timeline, stepping, looping and seeking
// costs some four more.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "PlayerFuzzEnvironment.h"
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"

namespace {

// Enough steps to reach the end of a fuzzed file's frames and loop once.
constexpr int kFrameSteps = 48;

void fuzzSwfContent(CorePlayer& player, const uint8_t* data, int32_t size) {
    ScriptPlayer* root = player.rootPlayer();
    const int32_t chunk = 1 + data[0] * 37;
    for (int32_t at = 1; at < size && root->status() == 0; at += chunk) {
        const int32_t n = std::min(chunk, size - at);
        root->parseSwfHeader(data + at, n, nullptr, at + n < size);
    }
    root->checkLoadedFrames();
    for (int step = 0; step < kFrameSteps && !player.isQuitRequested(); step++)
        root->advanceFrame(1, false);
    if (player.isQuitRequested())
        return;
    root->gotoFrame(1);
    root->gotoFrame(0);
    root->findFrameLabel("a", 0, false);
    root->labelOfFrame(2);
    for (uint32_t id = 0; id < 0x10000; id += 97)
        root->findCharacter(uint16_t(id));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9 || size > (1u << 20))
        return 0;
    playerfuzz::runOnPlayer(data, size, fuzzSwfContent);
    return 0;
}
