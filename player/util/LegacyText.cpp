#include "player/util/LegacyText.h"

#include "memory/GCHeap.h"
#include "memory/SystemMalloc.h"

namespace {

void checkCount(int32_t count, int32_t bytesPerItem) {
    if (count < 0 || count > (INT32_MAX - 1) / bytesPerItem)
        TXgc::GCHeap::instance()->abortObjectTooLarge();
}

}  // namespace

char16_t* legacyTextToWide(const char* text, int32_t start, int32_t length) {
    checkCount(length, 2);
    char16_t* units = static_cast<char16_t*>(TXgc::systemMalloc((size_t(length) + 1) * sizeof(char16_t)));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text) + start;
    for (int32_t i = 0; i < length; i++)
        units[i] = bytes[i];
    units[length] = 0;
    return units;
}

char* wideToLegacyText(const char16_t* units, int32_t start, int32_t count) {
    checkCount(count, 2);
    char* text = static_cast<char*>(TXgc::systemMalloc(size_t(count) * 2 + 1));
    int32_t length = 0;
    for (int32_t i = start; i < start + count; i++) {
        if (units[i] >= 256)
            text[length++] = char(units[i] >> 8);
        text[length++] = char(units[i]);
    }
    text[length] = 0;
    return text;
}

int32_t textWideLength(const char16_t* units) {
    int32_t length = 0;
    while (units[length] != 0)
        length++;
    return length;
}
