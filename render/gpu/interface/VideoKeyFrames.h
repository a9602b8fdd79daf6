// Whether an embedded video frame's data starts a key frame, read from the
// codec's frame header; the timeline seeks back to such a frame.
#pragma once

#include <cstdint>

// Codec 2: byte 3's top three bits say where the header's picture type
// lies (bytes 3 and 4, 5 and 6, or 1 and 2); it is a key frame when the
// first of them is 0 and the second below 32. Codec 4: the first byte's
// top bit is clear. Frames of other codecs are always taken as key frames.
bool isEmbeddedKeyFrame(int32_t codec, const uint8_t* data, int32_t length);
