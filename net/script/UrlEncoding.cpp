#include "net/script/UrlEncoding.h"

#include "player/util/HexDigits.h"

namespace urlencoding {

namespace {

bool isAsciiAlphanumeric(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

std::string escapeBytes(std::string_view bytes) {
    std::string escaped;
    escaped.reserve(bytes.size());
    for (const char character : bytes) {
        const auto byte = static_cast<unsigned char>(character);
        if (isAsciiAlphanumeric(byte)) {
            escaped += character;
        } else {
            escaped += '%';
            escaped += hexDigitUpper(byte >> 4);
            escaped += hexDigitUpper(byte);
        }
    }
    return escaped;
}

std::string unescapeBytes(std::string_view text, RunConverter convertRun) {
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '%') {
            result += text[at++];
            continue;
        }
        std::string run;
        while (at < text.size() && text[at] == '%') {
            const int high = at + 1 < text.size() ? hexDigitValue(static_cast<uint8_t>(text[at + 1])) : -1;
            if (high < 0) {
                at += 2;
                break;
            }
            const int low = at + 2 < text.size() ? hexDigitValue(static_cast<uint8_t>(text[at + 2])) : -1;
            if (low < 0) {
                at += 3;
                break;
            }
            run += char(high * 16 + low);
            at += 3;
        }
        result += convertRun != nullptr ? convertRun(run) : run;
    }
    return result;
}

}  // namespace urlencoding
