// The movie-sound decoders (ADPCM, PCM, Nellymoser, G.711, Speex) over
// arbitrary sound data. The first byte picks the codec, the second the
// sample layout (stereo, 16-bit, rate); the rest is the sound's data, which
// is decoded in pieces of varying size, with a skip and a loss concealment.
//
// Some 750 inputs a second: decoding every frame (Nellymoser above all) takes
// four fifths of an input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/audio/SoundDecoder.h"
#include "media/audio/SoundDecoderFactory.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"

namespace {

constexpr uint32_t kCodecs[] = {
    soundformat::kPcmNative,  soundformat::kAdpcm,    soundformat::kPcmLittleEndian,
    soundformat::kNellymoser, soundformat::kG711Alaw, soundformat::kG711Ulaw,
    soundformat::kSpeex};
constexpr int32_t kMaxPiece = 2048;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 2)
        return 0;
    const uint32_t codec = kCodecs[bytes[0] % (sizeof(kCodecs) / sizeof(kCodecs[0]))];
    const uint32_t layout = bytes[1] & (soundformat::kStereo | soundformat::k16Bit | soundformat::kRateMask);
    // The data lives in a buffer of its own size, so that reads past it are
    // caught.
    std::vector<uint8_t> data(bytes + 2, bytes + size);
    SoundRecord sound;
    sound.format = int32_t(codec | layout);
    sound.data = data.empty() ? nullptr : data.data();
    sound.dataLength = int32_t(data.size());
    sound.sampleCount = int32_t(data.size()) * 4 + 1;
    soundDuration(&sound);

    SoundDecoder* decoder = createSoundDecoder(codec);
    if (decoder == nullptr)
        return 0;
    std::vector<uint8_t> out(size_t(kMaxPiece) * 4);
    decoder->setup(&sound, true, false);
    if (bytes[1] & 0x80)
        decoder->decompress(nullptr, bytes[1] * 17);
    for (int call = 0; call < 16; call++) {
        const int32_t piece = 1 + (bytes[(call + 2) % size] * 8 + call) % kMaxPiece;
        const int32_t got = decoder->decompress(out.data(), piece);
        if (got < 0 || got > piece)
            __builtin_trap();
        if (got == 0 && decoder->concealLoss(out.data(), piece) > piece)
            __builtin_trap();
    }
    decoder->setup(&sound, true, false);
    decoder->decompress(out.data(), kMaxPiece);
    delete decoder;
    return 0;
}
