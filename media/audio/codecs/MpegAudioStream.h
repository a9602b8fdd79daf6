// The decoder's view of its input: where the bytes are, where the frame
// search stands, the bit reader and the layer III bit reservoir.
#pragma once

#include <cstdint>

#include "media/audio/codecs/MpegBitReader.h"

struct MpegAudioStream {
    // Bytes the layer III bit reservoir holds: the most main data a frame can
    // claim from earlier frames plus the longest frame's own.
    static constexpr int32_t kReservoirCapacity = 2567;

    const uint8_t* inputStart;
    const uint8_t* inputEnd;
    bool inSync;             // the previous frame was verified by the sync word after it
    int32_t freeFormatRate;  // bits per second found for this input, 0 when none
    const uint8_t* frameStart;
    const uint8_t* scanPosition;  // where the next search begins
    MpegBitReader reader;
    uint8_t* reservoir;  // kReservoirCapacity bytes, allocated at the first layer III frame
    int32_t reservoirFill;
    int32_t lastError;

    bool hasInput() const { return inputStart != nullptr; }
};
