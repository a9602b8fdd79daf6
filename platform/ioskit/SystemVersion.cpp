#include "platform/ioskit/SystemVersion.h"

#include <cstdint>

#include "platform/ioskit/DeviceProfile.h"

namespace ioskit {

namespace {

// The number at the front of the text, and the text after it and its dot.
uint64_t takeComponent(std::string_view& text) {
    uint64_t value = 0;
    size_t used = 0;
    while (used < text.size() && text[used] >= '0' && text[used] <= '9') {
        if (value < UINT32_MAX)
            value = value * 10 + uint64_t(text[used] - '0');
        used++;
    }
    while (used < text.size() && text[used] != '.')
        used++;
    text.remove_prefix(used < text.size() ? used + 1 : used);
    return value;
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
    while (!a.empty() || !b.empty()) {
        const uint64_t left = takeComponent(a);
        const uint64_t right = takeComponent(b);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return 0;
}

bool systemVersionAtLeast(std::string_view version) {
    return compareVersions(currentDevice().systemVersion, version) >= 0;
}

}  // namespace ioskit
