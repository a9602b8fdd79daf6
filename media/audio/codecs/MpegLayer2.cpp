#include "media/audio/codecs/MpegAudioErrors.h"
#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegBitReader.h"
#include "media/audio/codecs/MpegFilterTables.h"
#include "media/audio/codecs/MpegLayer12.h"
#include "media/audio/codecs/MpegLayer2Tables.h"
#include "media/audio/codecs/MpegAudioTables.h"

namespace {

constexpr int kGranules = 12;  // of three slots each

// Reads the three codes of one subband and granule.
void readCodes(MpegBitReader& reader, const MpegQuantizerClass& quantizer, uint32_t (&codes)[3]) {
    if (quantizer.grouped) {
        uint32_t group = reader.read(quantizer.bits);
        const uint32_t levels = static_cast<uint32_t>(quantizer.levels);
        for (uint32_t& code : codes) {
            code = group % levels;
            group /= levels;
        }
        return;
    }
    for (uint32_t& code : codes)
        code = reader.read(quantizer.bits);
}

}  // namespace

int32_t decodeMpegLayer2(MpegAudioHeader& header, MpegBitReader& reader, int32_t (*samples)[1152]) {
    const MpegAllocationTable& table = mpegLayer2AllocationTable(header);
    const int channels = header.channels();
    const int limit = table.subbandLimit;
    int bound = (header.flags & MpegAudioHeader::kJointCoding) ? 4 * (header.modeExtension + 1) : limit;
    if (bound > limit)
        bound = limit;
    const uint8_t* dataStart = reader.position();

    uint8_t allocation[2][kMpegSubbands] = {};
    for (int sb = 0; sb < limit; ++sb) {
        for (int ch = 0; ch < channels; ++ch) {
            allocation[ch][sb] = (ch == 1 && sb >= bound)
                                     ? allocation[0][sb]
                                     : static_cast<uint8_t>(reader.read(table.allocationBits[sb]));
        }
    }
    uint8_t scfsi[2][kMpegSubbands] = {};
    for (int sb = 0; sb < limit; ++sb) {
        for (int ch = 0; ch < channels; ++ch) {
            if (allocation[ch][sb] != 0)
                scfsi[ch][sb] = static_cast<uint8_t>(reader.read(2));
        }
    }
    if (!mpegCrcMatches(header, reader, dataStart, reader.bitsFrom(dataStart)))
        return mpegerror::kCrcMismatch;

    int32_t scale[2][kMpegSubbands][3] = {};
    for (int sb = 0; sb < limit; ++sb) {
        for (int ch = 0; ch < channels; ++ch) {
            if (allocation[ch][sb] == 0)
                continue;
            uint32_t index[3];
            switch (scfsi[ch][sb]) {
                case 0:
                    for (uint32_t& i : index)
                        i = reader.read(6);
                    break;
                case 1:
                    index[0] = index[1] = reader.read(6);
                    index[2] = reader.read(6);
                    break;
                case 2:
                    index[0] = index[1] = index[2] = reader.read(6);
                    break;
                default:
                    index[0] = reader.read(6);
                    index[1] = index[2] = reader.read(6);
                    break;
            }
            for (int part = 0; part < 3; ++part) {
                if (index[part] == 63)
                    return mpegerror::kScaleFactorIndex;
                scale[ch][sb][part] = mpegtables::kScaleFactors[index[part]];
            }
        }
    }

    for (int granule = 0; granule < kGranules; ++granule) {
        const int part = granule / 4;
        for (int sb = 0; sb < kMpegSubbands; ++sb) {
            uint32_t codes[3] = {};
            for (int ch = 0; ch < channels; ++ch) {
                const int alloc = sb < limit ? allocation[ch][sb] : 0;
                if (alloc == 0) {
                    for (int s = 0; s < 3; ++s)
                        samples[ch][(granule * 3 + s) * kMpegSubbands + sb] = 0;
                    continue;
                }
                const MpegQuantizerClass& quantizer = mpegQuantizerClass(table.classes[sb][alloc]);
                // Above the bound one set of codes serves both channels.
                if (!(ch == 1 && sb >= bound))
                    readCodes(reader, quantizer, codes);
                for (int s = 0; s < 3; ++s) {
                    samples[ch][(granule * 3 + s) * kMpegSubbands + sb] =
                        mpegRequantizeLayer12(codes[s], quantizer.levels, scale[ch][sb][part]);
                }
            }
        }
    }
    return mpegerror::kNone;
}
