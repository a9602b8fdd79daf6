#include "media/audio/codecs/MpegAudioCrc.h"
#include "media/audio/codecs/MpegAudioHeader.h"
#include "media/audio/codecs/MpegBitReader.h"
#include "media/audio/codecs/MpegFixedPoint.h"
#include "media/audio/codecs/MpegLayer12.h"

bool mpegCrcMatches(MpegAudioHeader& header, const MpegBitReader& reader, const uint8_t* dataStart,
                    int64_t bits) {
    if (!header.hasCrc())
        return true;
    const int64_t available = (reader.end() - dataStart) * 8;
    if (bits > available)
        bits = available;
    header.computedCrc = mpegAudioCrc16(header.computedCrc, dataStart, static_cast<int32_t>(bits));
    return header.computedCrc == header.storedCrc;
}

int32_t mpegRequantizeLayer12(uint32_t code, int32_t levels, int32_t scaleFactor) {
    const int64_t numerator = 2 * static_cast<int64_t>(code) - levels + 1;
    const int32_t fraction = static_cast<int32_t>((numerator << 28) / levels);
    return mpegfixed::scale(fraction, scaleFactor);
}
