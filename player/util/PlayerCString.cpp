#include "player/util/PlayerCString.h"

#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/AsciiCase.h"
#include "player/util/DecimalPrefix.h"
#include "player/util/ZarvoString.h"
#include "vm/strings/StringText.h"

using TXgc::systemMalloc;

namespace {

char* copyBytes(const char* text, size_t count) {
    char* copy = static_cast<char*>(systemMalloc(count + 1));
    memcpy(copy, text, count);
    copy[count] = 0;
    return copy;
}

template <class Unit>
const Unit* skipPrefix(const Unit* text, const char* prefix, bool ignoreCase) {
    if (text == nullptr || prefix == nullptr)
        return nullptr;
    for (; *prefix != 0; text++, prefix++) {
        const uint32_t unit = uint32_t(*text);
        const uint32_t byte = uint8_t(*prefix);
        if (ignoreCase ? asciiToLower(unit) != asciiToLower(byte) : unit != byte)
            return nullptr;
    }
    return text;
}

const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

}  // namespace

char* playerStrDup(const char* text) {
    return text != nullptr ? copyBytes(text, strlen(text)) : nullptr;
}

char* playerStrNDup(const char* text, int32_t count) {
    return text != nullptr ? copyBytes(text, count > 0 ? size_t(count) : 0) : nullptr;
}

char* vmStringToUTF8Dup(Nerith::String* string) {
    const Nerith::UTF8Text text(string);
    return copyBytes(text.c_str(), size_t(text.length()));
}

char* playerStrConcat(const char* a, const char* b) {
    if (a == nullptr || b == nullptr)
        return nullptr;
    const size_t lengthA = strlen(a);
    const size_t lengthB = strlen(b);
    char* result = static_cast<char*>(systemMalloc(lengthA + lengthB + 1));
    memcpy(result, a, lengthA);
    memcpy(result + lengthA, b, lengthB + 1);
    return result;
}

const char* playerStrChr(const char* text, char byte) {
    if (text == nullptr || byte == 0)
        return nullptr;
    return strchr(text, byte);
}

int32_t playerStrIndexOf(const char* text, char byte) {
    const char* found = playerStrChr(text, byte);
    return found != nullptr ? int32_t(found - text) : -1;
}

const char* playerStrRChr(const ZarvoString& string, char byte) {
    if (string.length() == 0 || byte == 0)
        return nullptr;
    return static_cast<const char*>(memrchr(string.c_str(), byte, size_t(string.length())));
}

const char* playerStrStr(const char* text, const char* part) {
    if (text == nullptr)
        return nullptr;
    if (part == nullptr || *part == 0)
        return text;
    return strstr(text, part);
}

const char* playerSkipPrefix(const char* text, const char* prefix) {
    return skipPrefix(text, prefix, false);
}

const char* playerSkipPrefixNoCase(const char* text, const char* prefix) {
    return skipPrefix(text, prefix, true);
}

const char16_t* playerSkipPrefix16(const char16_t* text, const char* prefix) {
    return skipPrefix(text, prefix, false);
}

const char16_t* playerSkipPrefixNoCase16(const char16_t* text, const char* prefix) {
    return skipPrefix(text, prefix, true);
}

int playerStrNCmpNoCase(const char* a, const char* b, int32_t count) {
    a = orEmpty(a);
    b = orEmpty(b);
    for (int32_t i = 0; i < count; i++) {
        const int ca = int(asciiToLower(uint8_t(a[i])));
        const int cb = int(asciiToLower(uint8_t(b[i])));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}

int playerStrCmpNoCase(const char* a, const char* b) {
    return playerStrNCmpNoCase(a, b, INT32_MAX);
}

bool playerStrEqualNoCase(const char* a, const char* b) {
    return a != nullptr && b != nullptr && playerStrCmpNoCase(a, b) == 0;
}

bool playerStrEqualCase(const char* a, const char* b, int mode) {
    if (a == nullptr || b == nullptr)
        return false;
    return mode == 1 ? strcmp(a, b) == 0 : playerStrCmpNoCase(a, b) == 0;
}

int32_t playerToInt16(const char16_t* text) {
    return leadingDecimalValue(text);
}

uint32_t playerStrHashNoCase(const char* text) {
    uint32_t hash = 0;
    for (; *text != 0; text++)
        hash = ((hash << 4) | (hash >> 28)) ^ asciiToUpper(uint8_t(*text));
    return hash;
}
