// libFuzzer target: a content's first tags from outside through the scan for
// its debug tag, and the input as a content URL through the companion URL.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/ContentDebugInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > size_t(INT32_MAX))
        return 0;
    scanForDebugTag(data, int32_t(size));
    const std::string url(reinterpret_cast<const char*>(data), size);
    debugInfoUrl(url.c_str());
    return 0;
}
