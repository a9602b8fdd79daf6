// Loads SWF bytes into the player's root content the way the stream layer
// feeds them: in chunks, each followed by the loaded-frame check.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "content/ScriptPlayer.h"

namespace content_testing {

inline void feedSwf(ScriptPlayer* content, const std::vector<uint8_t>& bytes, size_t chunk = 0) {
    if (chunk == 0)
        chunk = bytes.size();
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        const size_t n = std::min(chunk, bytes.size() - at);
        content->parseSwfHeader(bytes.data() + at, int32_t(n), nullptr, at + n < bytes.size());
    }
}

}  // namespace content_testing
