#include "player/util/WideString.h"

#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/ImplementationLimit.h"
#include "vm/strings/UnicodeCase.h"

namespace {

template <class Map>
int compareUnits(const char16_t* a, const char16_t* b, int32_t count, Map map) {
    for (int32_t i = 0; i < count; i++) {
        const int ua = map(a[i]);
        const int ub = map(b[i]);
        if (ua != ub || ua == 0)
            return ua - ub;
    }
    return 0;
}

int sameUnit(char16_t unit) {
    return unit;
}

int lowerUnit(char16_t unit) {
    return Nerith::unicodeToLower(unit);
}

}  // namespace

int32_t wideStrLen(const char16_t* text) {
    const char16_t* end = text;
    while (*end != 0)
        end++;
    if (end - text > INT32_MAX)
        abortImplementationLimit();
    return int32_t(end - text);
}

char16_t* wideStrCopy(const char16_t* text) {
    if (text == nullptr)
        return nullptr;
    const size_t bytes = (size_t(wideStrLen(text)) + 1) * sizeof(char16_t);
    char16_t* copy = static_cast<char16_t*>(TXgc::systemMalloc(bytes));
    memcpy(copy, text, bytes);
    return copy;
}

int wideStrCmp(const char16_t* a, const char16_t* b) {
    return compareUnits(a, b, INT32_MAX, sameUnit);
}

int wideStrNCmp(const char16_t* a, const char16_t* b, int32_t count) {
    return compareUnits(a, b, count, sameUnit);
}

int wideStrNCmpNoCase(const char16_t* a, const char16_t* b, int32_t count) {
    return compareUnits(a, b, count, lowerUnit);
}

void wideSwapBytes(char16_t* units, int32_t count) {
    for (int32_t i = 0; i < count; i++)
        units[i] = char16_t(units[i] << 8 | units[i] >> 8);
}

void wideToUpperCaseInPlace(char16_t* text) {
    for (; *text != 0; text++)
        *text = Nerith::unicodeToUpper(*text);
}

void wideToLowerCaseInPlace(char16_t* text) {
    for (; *text != 0; text++)
        *text = Nerith::unicodeToLower(*text);
}
