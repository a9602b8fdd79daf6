// libFuzzer target: keys of legacy variables worked out from text (a text
// field's variable name comes from content). The first byte picks the case
// rule; the rest is the start clip's target path and the name, split at the
// first NUL. A key always starts with a level, holds at most 256 components
// and one ":" before the variable, whose name is at most 127 characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "player/legacy/VariablePathBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1u << 16)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t split = std::min(input.find('\0'), input.size());
    const std::string_view start = input.substr(0, split);
    const std::string_view name = split < input.size() ? input.substr(split + 1) : std::string_view();

    VariablePathBuilder builder((data[0] & 1) != 0);
    builder.startAt(start);
    const std::string key = builder.follow(name);
    if (key.compare(0, 6, "_level") != 0)
        std::abort();
    if (std::count(key.begin(), key.end(), '/') > long(VariablePathBuilder::kMaxComponents))
        std::abort();
    const size_t colon = key.rfind(':');
    if (colon == std::string::npos || key.size() - colon - 1 > VariablePathBuilder::kMaxComponentLength)
        std::abort();
    return 0;
}
