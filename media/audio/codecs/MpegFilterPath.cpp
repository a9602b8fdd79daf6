#include "media/audio/codecs/MpegFilterPath.h"

#include <atomic>

namespace mpegfilters {

namespace {

bool detectWide() {
#if MPEG_WIDE_FILTERS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

std::atomic<bool> wideAllowed{true};

}  // namespace

bool wideAvailable() {
    static const bool available = detectWide();
    return available;
}

bool wideActive() {
    return wideAllowed.load(std::memory_order_relaxed) && wideAvailable();
}

void allowWide(bool allowed) {
    wideAllowed.store(allowed, std::memory_order_relaxed);
}

}  // namespace mpegfilters
