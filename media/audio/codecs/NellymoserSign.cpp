#include "media/audio/codecs/NellymoserSign.h"

#include "platform/ios/system/PlatformClock.h"
#include "player/util/TRandomFast.h"

int32_t nellymoserZeroBitSign() {
    return integerNoise(getMillisecondsSinceStart()) <= 16384 ? 1 : -1;
}
