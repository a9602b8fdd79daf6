#include "media/audio/codecs/MpegLayer3SideInfo.h"

#include <cstring>

#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegBitReader.h"

int32_t mpegSideInfoBytes(const MpegAudioHeader& header) {
    const bool mono = header.channels() == 1;
    if (header.lowerSampleRate())
        return mono ? 9 : 17;
    return mono ? 17 : 32;
}

int32_t readMpegSideInfo(const MpegAudioHeader& header, MpegBitReader& reader, MpegSideInfo& info) {
    std::memset(&info, 0, sizeof info);
    const int channels = header.channels();
    const bool lower = header.lowerSampleRate();
    int32_t error = mpegerror::kNone;
    const auto note = [&error](int32_t code) {
        if (error == mpegerror::kNone)
            error = code;
    };

    info.mainDataBegin = static_cast<int32_t>(reader.read(lower ? 8 : 9));
    reader.skip(lower ? (channels == 1 ? 1 : 2) : (channels == 1 ? 5 : 3));
    info.granules = lower ? 1 : 2;
    if (!lower) {
        for (int ch = 0; ch < channels; ++ch) {
            for (uint8_t& band : info.scfsi[ch])
                band = static_cast<uint8_t>(reader.read(1));
        }
    }
    for (int gr = 0; gr < info.granules; ++gr) {
        for (int ch = 0; ch < channels; ++ch) {
            MpegGranuleChannel& g = info.channel[gr][ch];
            g.part23Length = static_cast<uint16_t>(reader.read(12));
            g.bigValues = static_cast<uint16_t>(reader.read(9));
            if (g.bigValues > 288)
                note(mpegerror::kBigValues);
            g.globalGain = static_cast<uint16_t>(reader.read(8));
            g.scalefacCompress = static_cast<uint16_t>(reader.read(lower ? 9 : 4));
            g.windowSwitching = static_cast<uint8_t>(reader.read(1));
            if (g.windowSwitching) {
                g.blockType = static_cast<uint8_t>(reader.read(2));
                g.mixedBlock = static_cast<uint8_t>(reader.read(1));
                for (int i = 0; i < 2; ++i)
                    g.tableSelect[i] = static_cast<uint8_t>(reader.read(5));
                for (uint8_t& gain : g.subblockGain)
                    gain = static_cast<uint8_t>(reader.read(3));
                if (g.blockType == 0)
                    note(mpegerror::kBlockTypeZero);
                if (g.blockType == 2 && !lower &&
                    (info.scfsi[ch][0] | info.scfsi[ch][1] | info.scfsi[ch][2] | info.scfsi[ch][3])) {
                    note(mpegerror::kShortBlocksWithScfsi);
                }
                g.region0Count = (g.blockType == 2 && !g.mixedBlock) ? 8 : 7;
                g.region1Count = 36;
            } else {
                for (uint8_t& table : g.tableSelect)
                    table = static_cast<uint8_t>(reader.read(5));
                g.region0Count = static_cast<uint8_t>(reader.read(4));
                g.region1Count = static_cast<uint8_t>(reader.read(3));
            }
            if (!lower)
                g.preflag = static_cast<uint8_t>(reader.read(1));
            g.scalefacScale = static_cast<uint8_t>(reader.read(1));
            g.count1Table = static_cast<uint8_t>(reader.read(1));
        }
    }
    return error;
}
