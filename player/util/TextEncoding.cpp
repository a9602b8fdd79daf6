#include "player/util/TextEncoding.h"

#include "memory/SystemMalloc.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/util/PlayerCString.h"
#include "player/util/Utf8Conversion.h"
#include "player/util/WideString.h"

using TXgc::systemFree;
using TXgc::systemMalloc;

namespace {

constexpr int32_t kCodePageUTF16 = 1200;
constexpr int32_t kCodePageUTF16BigEndian = 1201;

// UTF-16 bytes ending with a 0 unit, read into aligned units (the bytes may
// sit at any address) in the host's order.
char* utf16BytesToUtf8(const char* text, bool bigEndian) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t count = 0;
    while (bytes[2 * count] != 0 || bytes[2 * count + 1] != 0)
        count++;
    char16_t* units = static_cast<char16_t*>(systemMalloc((count + 1) * sizeof(char16_t)));
    for (size_t i = 0; i < count; i++) {
        const uint8_t first = bytes[2 * i];
        const uint8_t second = bytes[2 * i + 1];
        units[i] = bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    units[count] = 0;
    char* result = utf16ToUtf8(units, false);
    systemFree(units);
    return result;
}

}  // namespace

int detectByteOrderMark(const char* text) {
    if (text == nullptr)
        return 6;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    if (bytes[0] == 0xFE && bytes[1] == 0xFF)
        return kEncodingUTF16BigEndian;
    if (bytes[0] == 0xFF && bytes[1] == 0xFE)
        return kEncodingUTF16LittleEndian;
    if (bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return kEncodingUTF8;
    return 6;
}

char* convertStringEncoding(const char* text, int kind, bool flag) {
    if (text == nullptr)
        return playerStrDup("");
    switch (kind) {
        case kEncodingUTF8:
            return playerStrDup(text);
        case kEncodingUTF16BigEndian:
        case kEncodingUTF16LittleEndian:
            return utf16BytesToUtf8(text, kind == kEncodingUTF16BigEndian);
        case kEncodingWindowsLatin1:
        case kEncodingMacRoman:
        case kEncodingWindowsLatin1Table:
        case kEncodingSystemCodePage:
            return text[0] == 0 ? playerStrDup("") : toUtf8ByKind(text, kind, flag);
        default:
            return playerStrDup("");
    }
}

bool isAsciiText(const char* text) {
    if (text == nullptr)
        return true;
    for (const uint8_t* byte = reinterpret_cast<const uint8_t*>(text); *byte != 0; byte++) {
        if (*byte >= 0x80)
            return false;
    }
    return true;
}

char* convertForSwfVersion(const char* text, int swfVersion, int kind, bool flag) {
    if (text == nullptr)
        return nullptr;
    return swfVersion < 6 ? playerStrDup(text) : convertStringEncoding(text, kind, flag);
}

char* systemTextForSwfVersion(const char* text, int swfVersion, bool flag) {
    if (text == nullptr)
        return nullptr;
    return swfVersion >= 6 ? playerStrDup(text) : utf8ToSystemString(text, flag);
}

char* legacyTextToUTF8(const char* text, int swfVersion, bool codePageFlag) {
    char* result = nullptr;
    if (text != nullptr) {
        if (!isAsciiText(text) && swfVersion >= 6 && codePageFlag)
            result = convertStringEncoding(text, kEncodingSystemCodePage, true);
        else
            result = playerStrDup(text);
    }
    return result != nullptr ? result : playerStrDup("");
}

bool isUnicodeCodePage(int32_t codePage) {
    return codePage == kCodePageUTF16 || codePage == kCodePageUTF16BigEndian;
}

char16_t* copyUTF16ForCodePage(const char16_t* units, int32_t codePage) {
    char16_t* copy = wideStrCopy(units);
    if (copy != nullptr && codePage == kCodePageUTF16BigEndian)
        wideSwapBytes(copy, wideStrLen(copy));
    return copy;
}
