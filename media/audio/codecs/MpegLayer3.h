// Layer III of MPEG audio: side information, the bit reservoir and the
// granules of one frame.
#pragma once

#include <cstdint>

struct MpegAudioHeader;
struct MpegAudioStream;

// Decodes the frame the stream stands on (its reader after the header and
// CRC word, its scan position at the frame's end) into samples[channel]
// [slot * 32 + subband], 18 slots per granule. `overlap` is the decoder's
// IMDCT overlap buffer (2 x 576 values); it and the stream's reservoir are
// allocated at the first call. Returns 0, 49 when an allocation failed
// (nothing changed), or a data error of the frame.
int32_t decodeMpegLayer3(MpegAudioHeader& header, MpegAudioStream& stream, int32_t (*samples)[1152],
                         int32_t*& overlap);
