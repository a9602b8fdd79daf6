// A media stream's audio messages from outside (every codec's format byte,
// time stamps, empty messages, transform trailers) through
// StreamAudioOutput::pushMessage, the voice transcoder and the voice path's
// decodeFrame. The first byte sets the output up (bit 0: voice codecs
// untranscoded, bit 1: the stream's jitter-buffer option); then each message
// is a flags byte (bit 0: empty, bit 1: a trailer marker, bits 2-4: frames
// decoded afterwards), a time step (2 bytes), a length (2 bytes) and that
// many payload bytes, the first of which is the format byte. No audio queue
// opens: the output's own work is what is fuzzed.
//
// Each input's own player and collector (PlayerFuzzEnvironment.h) and
// libFuzzer's bookkeeping of the edges they pass cost about a millisecond of
// it; decoding the frames (Nellymoser, ADPCM, MP3) adds some two more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "PlayerFuzzEnvironment.h"
#include "media/audio/StreamAudioBlock.h"
#include "media/audio/StreamAudioOutput.h"
#include "net/stream/MediaMessage.h"
#include "net/stream/NetStreamEngine.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ioskit/AudioOutput.h"
#include "player/CorePlayer.h"

namespace {

class NoAudioOutputs final : public ioskit::AudioOutputProvider {
public:
    int32_t openOutput(const ioskit::AudioStreamDescription&, ioskit::AudioOutput** output) override {
        *output = nullptr;
        return ioskit::kAudioOutputUnavailable;
    }
};

// Blocks that decodeFrame fills: room for the longest voice frame.
constexpr int32_t kFrameBlockBytes = 2048 * 4;

void pushMessages(CorePlayer& player, const uint8_t* data, int32_t size) {
    if (size < 1)
        return;
    player.globals()->streamAudioTranscodeDisabled = (data[0] & 1) != 0;
    NetStreamEngine stream;
    stream.setJitterBufferOption((data[0] & 2) != 0);
    stream.setBufferLimitMs(4000);
    StreamAudioOutput output(&player, &stream);
    uint32_t time = 0;
    int32_t at = 1;
    while (at + 5 <= size) {
        const uint8_t flags = data[at];
        time += uint32_t(data[at + 1]) << 8 | data[at + 2];
        const int32_t length = std::min(int32_t(data[at + 3]) << 8 | data[at + 4], size - at - 5);
        at += 5;
        const bool empty = (flags & 1) != 0 || length == 0;
        MediaMessage* message = MediaMessage::create(empty ? 0 : uint32_t(length));
        message->setType(MediaMessage::kTypeAudio);
        message->setTimestamp(time);
        if (!empty) {
            message->setLength(uint32_t(length));
            std::memcpy(message->data(), data + at, size_t(length));
            at += length;
        }
        if (flags & 2)
            message->setStreamId(0xFFFFFF);
        output.pushMessage(message, nullptr, nullptr);
        for (int frame = 0; frame < ((flags >> 2) & 7); frame++) {
            StreamAudioBlock* block = output.takeBlock(kFrameBlockBytes);
            output.decodeFrame(block);
            output.freeBlock(block);
        }
        output.currentTime();
    }
    player.globals()->streamAudioTranscodeDisabled = false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static NoAudioOutputs noOutputs;
    ioskit::installAudioOutputProvider(&noOutputs);
    playerfuzz::initPlayerEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playerfuzz::runOnPlayer(data, size, pushMessages);
    return 0;
}
