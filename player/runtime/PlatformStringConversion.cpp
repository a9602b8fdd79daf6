#include "player/runtime/PlatformStringConversion.h"

#include <cstdint>

#include "memory/SystemMalloc.h"
#include "platform/ioskit/Utf8.h"
#include "player/util/ImplementationLimit.h"
#include "player/util/Utf8Conversion.h"

char16_t* cfStringToUTF16(const std::string* text) {
    if (text == nullptr || !ioskit::isValidUtf8(*text))
        return nullptr;
    // Every UTF-8 byte gives at most one UTF-16 unit.
    if (text->size() >= size_t(INT32_MAX) / sizeof(char16_t))
        abortImplementationLimit();
    const int32_t count = int32_t(text->size());
    auto* units = static_cast<char16_t*>(TXgc::systemMalloc((size_t(count) + 1) * sizeof(char16_t)));
    const int32_t length =
        count == 0 ? 0
                   : utf8ToUtf16Buffer(reinterpret_cast<const uint8_t*>(text->data()), count, units, count);
    if (length == 0 && count > 0) {
        TXgc::systemFree(units);
        return nullptr;
    }
    units[length] = 0;
    return units;
}
