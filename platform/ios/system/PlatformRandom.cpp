#include "platform/ios/system/PlatformRandom.h"

#include <errno.h>
#include <sys/random.h>

bool fillRandomBytes(uint8_t* buffer, size_t count) {
    size_t filled = 0;
    while (filled < count) {
        const ssize_t got = getrandom(buffer + filled, count - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        filled += size_t(got);
    }
    return true;
}
