// The steps that turn one layer III granule and channel from main data into
// subband samples: scale factors, Huffman data, requantization, stereo
// processing and the hybrid filter bank (reordering, alias reduction, IMDCT,
// overlap and frequency inversion).
#pragma once

#include <cstdint>

class MpegBitReader;
struct MpegAudioHeader;
struct MpegGranuleChannel;
struct MpegScaleFactorBands;
struct MpegSideInfo;

constexpr int32_t kMpegGranuleLines = 576;

struct MpegScaleFactors {
    uint8_t longBands[22];
    uint8_t shortBands[13][3];
    // Lower-rate intensity stereo (right channel): the largest position each
    // band's scale factor length allows; that position is not an intensity one.
    uint8_t intensityMaxLong[22];
    uint8_t intensityMaxShort[13];
};

// Reads one granule's and channel's scale factors. MPEG-1 granule 1 keeps
// granule 0's values for the band groups whose scfsi bit is set, so the same
// record is passed for both granules of a channel. For lower-rate streams it
// also sets the granule's preflag, which their scalefac_compress carries.
void readMpegScaleFactors(const MpegAudioHeader& header, MpegSideInfo& info, int32_t granule, int32_t channel,
                          MpegBitReader& reader, MpegScaleFactors& factors);

// Decodes the Huffman data up to bit `endBit` (counted from `origin`) into
// 576 quantized lines; `nonzeroEnd` receives the line after the last one that
// may be non-zero. Returns 0 or a data error; the lines read before it stay.
int32_t readMpegHuffmanLines(MpegBitReader& reader, const uint8_t* origin, int64_t endBit,
                             const MpegGranuleChannel& g, const MpegScaleFactorBands& bands, int32_t* lines,
                             int32_t& nonzeroEnd);

// Quantized lines to values of 28 fraction bits, in place.
void requantizeMpegLines(const MpegGranuleChannel& g, const MpegScaleFactors& factors,
                         const MpegScaleFactorBands& bands, int32_t* lines, int32_t nonzeroEnd);

// Joint stereo: intensity and middle/side processing of both channels' lines.
// Returns 0, or 0x239 when the channels' block types differ (nothing done).
int32_t processMpegStereo(const MpegAudioHeader& header, const MpegGranuleChannel (&g)[2],
                          const MpegScaleFactors& rightFactors, const MpegScaleFactorBands& bands,
                          int32_t* left, int32_t* right, int32_t (&nonzeroEnd)[2]);

// The hybrid filter bank of one granule and channel: 18 slots of 32 subband
// samples to out[slot * 32 + subband]; `overlap` holds the channel's 576
// overlap values, also slot-major.
void mpegHybridFilter(const MpegGranuleChannel& g, const MpegScaleFactorBands& bands, int32_t* lines,
                      int32_t nonzeroEnd, int32_t* overlap, int32_t* out);

// The wide implementation of the hybrid filter's alias reduction between
// subbands sb and sb + 1 for sb < boundaries (AVX2 with fused multiply-add;
// call only where mpegfilters::wideAvailable()).
void mpegAliasReduceWide(int32_t* lines, int boundaries);

// The wide implementation of the hybrid filter's long blocks, after alias
// reduction (AVX2 with fused multiply-add; call only where
// mpegfilters::wideAvailable()): IMDCT with the window of `typeIndex` (0
// normal, 1 start, 2 stop), overlap and frequency inversion of every
// subband; those from `activeSubbands` on hold no lines.
void mpegLongSubbandsWide(const int32_t* lines, int32_t activeSubbands, int typeIndex, int32_t* overlap,
                          int32_t* out);
