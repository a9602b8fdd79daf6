#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegBitReader.h"
#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegLayer12.h"
#include "media/audio/codecs/MpegAudioTables.h"

namespace {

constexpr int kLayer1Slots = 12;

}  // namespace

int32_t decodeMpegLayer1(MpegAudioHeader& header, MpegBitReader& reader, int32_t (*samples)[1152]) {
    const int channels = header.channels();
    const int bound =
        (header.flags & MpegAudioHeader::kJointCoding) ? 4 * (header.modeExtension + 1) : kMpegSubbands;
    const uint8_t* dataStart = reader.position();

    uint8_t allocation[2][kMpegSubbands] = {};
    for (int sb = 0; sb < kMpegSubbands; ++sb) {
        for (int ch = 0; ch < channels; ++ch) {
            if (ch == 1 && sb >= bound) {
                allocation[1][sb] = allocation[0][sb];
                continue;
            }
            allocation[ch][sb] = static_cast<uint8_t>(reader.read(4));
            if (allocation[ch][sb] == 15)
                return mpegerror::kLayer1Allocation;
        }
    }
    if (!mpegCrcMatches(header, reader, dataStart, reader.bitsFrom(dataStart)))
        return mpegerror::kCrcMismatch;

    int32_t scale[2][kMpegSubbands] = {};
    for (int sb = 0; sb < kMpegSubbands; ++sb) {
        for (int ch = 0; ch < channels; ++ch) {
            if (allocation[ch][sb] == 0)
                continue;
            const uint32_t index = reader.read(6);
            if (index == 63)
                return mpegerror::kScaleFactorIndex;
            scale[ch][sb] = mpegtables::kScaleFactors[index];
        }
    }

    for (int slot = 0; slot < kLayer1Slots; ++slot) {
        for (int sb = 0; sb < kMpegSubbands; ++sb) {
            uint32_t shared = 0;
            for (int ch = 0; ch < channels; ++ch) {
                const int bits = allocation[ch][sb] + 1;
                int32_t& out = samples[ch][slot * kMpegSubbands + sb];
                if (bits == 1) {
                    out = 0;
                    continue;
                }
                // Above the bound one code serves both channels, each with
                // its own scale factor.
                const uint32_t code = (ch == 1 && sb >= bound) ? shared : reader.read(bits);
                shared = code;
                out = mpegRequantizeLayer12(code, (1 << bits) - 1, scale[ch][sb]);
            }
        }
    }
    return mpegerror::kNone;
}
