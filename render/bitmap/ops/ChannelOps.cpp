// copyChannel, mergeBitmaps and paletteMap: per-channel work on straight
// colours, stored back premultiplied by the result's own alpha (made opaque
// in an opaque bitmap).
#include "render/bitmap/ops/BitmapPixelOps.h"
#include "render/bitmap/ops/PixelPairWalk.h"

namespace {

// The bit position of a channel selector; -1 for any other value.
int channelShift(uint32_t channel) {
    switch (channel) {
        case kChannelRed:
            return 16;
        case kChannelGreen:
            return 8;
        case kChannelBlue:
            return 0;
        case kChannelAlpha:
            return 24;
        default:
            return -1;
    }
}

}  // namespace

void copyChannel(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                 const BitmapPixels& destination, uint32_t sourceChannel, uint32_t destinationChannel) {
    const int from = channelShift(sourceChannel);
    const int to = channelShift(destinationChannel);
    walkPixelPairs(source, sourceRect, destinationPoint, destination, [&](uint32_t in, uint32_t& out) {
        const uint32_t t = from < 0 ? 0 : (source.straight(in) >> from) & 0xFF;
        uint32_t u = destination.straight(out);
        if (to >= 0) {
            u = (u & ~(0xFFu << to)) | t << to;
        }
        out = destination.storedOf(u);
    });
}

void mergeBitmaps(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                  const BitmapPixels& destination, const MergeMultipliers& multipliers) {
    // Multipliers are used as given: the products wrap as the 32-bit
    // arithmetic they were written for does, and only the low byte is kept.
    const uint32_t m[4] = {multipliers.blue, multipliers.green, multipliers.red, multipliers.alpha};
    walkPixelPairs(source, sourceRect, destinationPoint, destination, [&](uint32_t in, uint32_t& out) {
        const uint32_t s = source.straight(in);
        const uint32_t d = destination.straight(out);
        uint32_t result = 0;
        for (int c = 0; c < 4; c++) {
            const uint32_t sc = (s >> (8 * c)) & 0xFF, dc = (d >> (8 * c)) & 0xFF;
            result |= (((sc * m[c] + dc * (256u - m[c])) >> 8) & 0xFF) << (8 * c);
        }
        out = destination.storedOf(result);
    });
}

void paletteMap(const BitmapPixels& source, SRECT sourceRect, SPOINT destinationPoint,
                const BitmapPixels& destination, const PaletteTables& tables) {
    walkPixelPairs(source, sourceRect, destinationPoint, destination, [&](uint32_t in, uint32_t& out) {
        const uint32_t h = source.straight(in);
        const uint32_t r = tables.red ? uint32_t(tables.red[(h >> 16) & 0xFF]) : h & 0xFF0000u;
        const uint32_t g = tables.green ? uint32_t(tables.green[(h >> 8) & 0xFF]) : h & 0xFF00u;
        const uint32_t b = tables.blue ? uint32_t(tables.blue[h & 0xFF]) : h & 0xFFu;
        const uint32_t a = tables.alpha ? uint32_t(tables.alpha[h >> 24]) : h & 0xFF000000u;
        out = destination.storedOf(r + g + b + a);
    });
}
