#include "player/util/TRandomFast.h"

#include "platform/ios/system/PlatformClock.h"

namespace {

// The signed shifts of the hash, written on unsigned words so that they
// wrap instead of overflowing.
int32_t mixBits(int32_t x) {
    const uint32_t u = uint32_t(x);
    return int32_t((u ^ (u << 13)) - uint32_t(x >> 21));
}

}  // namespace

int32_t integerNoise(int32_t x) {
    x = mixBits(x);
    const uint32_t u = uint32_t(x);
    x = int32_t(u + ((u * (u * u * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu));
    return mixBits(x);
}

int32_t TRandomFast::next() {
    if (seed == 0) {
        // In the clock's first millisecond its reading is 0, where the
        // register would stay and every draw give the same value: the
        // mask stands in, as the script side's generator does.
        mask = 0x48000000;
        seed = uint32_t(getMillisecondsSinceStart());
        if (seed == 0)
            seed = mask;
        range = 0x7FFFFFFF;
    }
    const bool lowBit = (seed & 1) != 0;
    seed >>= 1;
    if (lowBit)
        seed ^= mask;
    return integerNoise(int32_t(seed * 71u)) & 0x7FFFFFFF;
}
