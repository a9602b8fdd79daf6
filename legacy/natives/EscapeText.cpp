#include "legacy/natives/EscapeText.h"

#include <cstdint>
#include <cstring>

#include "player/util/Utf8Conversion.h"

namespace {

bool isEscapeKept(uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// The value of a hexadecimal digit, or -1.
int escapeHexDigitOf(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string escapeText(const char* text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* c = text; *c != 0; c++) {
        const auto byte = uint8_t(*c);
        if (isEscapeKept(byte)) {
            out += char(byte);
            continue;
        }
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

std::string unescapeText(const char* text, bool wholeUtf8Sequences) {
    std::string out;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length;) {
        const char c = text[i];
        if (c == '%' && i + 2 < length && escapeHexDigitOf(text[i + 1]) >= 0 && escapeHexDigitOf(text[i + 2]) >= 0) {
            out += char(escapeHexDigitOf(text[i + 1]) * 16 + escapeHexDigitOf(text[i + 2]));
            i += 3;
            continue;
        }
        if (c == '+') {
            out += ' ';
            i++;
            continue;
        }
        size_t run = 1;
        if (wholeUtf8Sequences && uint8_t(c) >= 0xC0) {
            run = size_t(utf8SequenceLength(uint8_t(c)));
            if (run > length - i)
                run = length - i;
        }
        out.append(text + i, run);
        i += run;
    }
    return out;
}
