// Finding and parsing MPEG audio frames in the decoder's input.
#pragma once

#include <cstdint>

struct MpegAudioHeader;
struct MpegAudioStream;

// The header fields of the four bytes at `at` (the sync bits are not
// tested). Returns 0 or the error code of the first invalid field.
int32_t parseMpegHeaderFields(const uint8_t* at, MpegAudioHeader& header);

// True when `at` begins a sync word: 0xFF, then a byte with its top three bits set.
inline bool isMpegSyncWord(const uint8_t* at) {
    return at[0] == 0xFF && (at[1] & 0xE0) == 0xE0;
}

// Positions the stream on the next frame whose end is confirmed by the next
// frame's sync word, parses its header into `header` and places the bit
// reader after the header and its CRC word. Returns 0 or an error code
// (mpegerror): 1 more input is needed, 2 no input, others a lost sync or an
// invalid header field.
int32_t findMpegFrame(MpegAudioStream& stream, MpegAudioHeader& header);
