// Loaded images wrapped as a SWF that shows them.
#include <cstdio>

#include "content/ScriptPlayer.h"

void ScriptPlayer::wrapAsSwf(const uint8_t*, size_t, int32_t imageType) {
    std::fprintf(stderr, "not built yet: showing loaded images and sounds (image type %d)\n", int(imageType));
}
