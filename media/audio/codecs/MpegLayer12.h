// Layers I and II of MPEG audio: allocation, scale factors and sample
// requantization into the frame's subband samples.
#pragma once

#include <cstdint>

class MpegBitReader;
struct MpegAudioHeader;

// Each decodes the frame whose data the reader stands at (after the header
// and CRC word) into samples[channel][slot * 32 + subband]: 12 slots for layer
// I, 36 for layer II. Returns 0 or a data error (mpegerror); after a CRC
// mismatch or a bad field the samples are left as they were.
int32_t decodeMpegLayer1(MpegAudioHeader& header, MpegBitReader& reader, int32_t (*samples)[1152]);
int32_t decodeMpegLayer2(MpegAudioHeader& header, MpegBitReader& reader, int32_t (*samples)[1152]);

// Runs the header's CRC over `bits` bits from `dataStart` (never past the
// reader's end) and compares it with the stored one. True when it matches or
// the frame has no CRC.
bool mpegCrcMatches(MpegAudioHeader& header, const MpegBitReader& reader, const uint8_t* dataStart,
                    int64_t bits);

// The requantized value of code `code` of a quantizer of `levels` levels
// (an odd count), times a scale factor: scale x (2 code - levels + 1) / levels.
int32_t mpegRequantizeLayer12(uint32_t code, int32_t levels, int32_t scaleFactor);
