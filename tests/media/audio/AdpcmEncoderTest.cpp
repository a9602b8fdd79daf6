// The content generator's ADPCM encoder against the player's decoder: what
// it writes decodes to its source within the code's quantisation, packet by
// packet, sweeps and silence alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "media/audio/AdpcmDecoder.h"
#include "media/audio/SoundFormat.h"
#include "media/audio/SoundRecord.h"
#include "tools/swfgen/SwfAdpcmEncoder.h"

namespace {

std::vector<int16_t> decodeAdpcmMono(const std::vector<uint8_t>& data, int32_t count) {
    SoundRecord record;
    record.format = int32_t(soundformat::make(soundformat::kAdpcm, soundformat::kRate22050, true, false));
    record.data = data.data();
    record.dataLength = int32_t(data.size());
    record.sampleCount = count;
    AdpcmDecoder decoder;
    decoder.setup(&record, true, false);
    std::vector<int16_t> out(static_cast<size_t>(count));
    decoder.decompress(reinterpret_cast<uint8_t*>(out.data()), count);
    return out;
}

// The largest difference, and the packet starts, which are exact.
void expectCloseRoundTrip(const std::vector<int16_t>& source, int32_t tolerance, const char* what) {
    const std::vector<uint8_t> data = SwfGen::encodeAdpcm(source);
    // Two bits of code size, then 22 header bits and 4095 codes of 4 bits a
    // packet.
    const size_t packets = (source.size() + 4095) / 4096;
    const size_t bits = 2 + packets * 22 + (source.size() - packets) * 4;
    EXPECT_EQ(data.size(), (bits + 7) / 8) << what;
    const std::vector<int16_t> decoded = decodeAdpcmMono(data, int32_t(source.size()));
    int32_t worst = 0;
    for (size_t i = 0; i < source.size(); i++) {
        worst = std::max(worst, std::abs(int32_t(decoded[i]) - source[i]));
        if (i % 4096 == 0) {
            EXPECT_EQ(decoded[i], source[i]) << what << " packet start " << i;
        }
    }
    EXPECT_LE(worst, tolerance) << what;
}

TEST(AdpcmEncoderTest, TonesAndSilenceComeBackThroughThePlayersDecoder) {
    std::vector<int16_t> tone(10000);
    for (size_t i = 0; i < tone.size(); i++)
        tone[i] = int16_t(std::lround(12000 * std::sin(2 * M_PI * 440 * double(i) / 22050)));
    expectCloseRoundTrip(tone, 400, "a 440 Hz tone over three packets");
    expectCloseRoundTrip(std::vector<int16_t>(5000, 0), 8, "silence");
    // A rising chirp over the effects' range.
    std::vector<int16_t> chirp(6000);
    double phase = 0;
    for (size_t i = 0; i < chirp.size(); i++) {
        phase += 2 * M_PI * (300 + 700 * double(i) / double(chirp.size())) / 22050;
        chirp[i] = int16_t(std::lround(12000 * std::sin(phase)));
    }
    expectCloseRoundTrip(chirp, 800, "a chirp");
}

}  // namespace
