// Percent-encoding of player strings for URLs and variables.
#include <cstring>

#include "memory/SystemMalloc.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/util/HexDigits.h"
#include "player/util/Utf8Conversion.h"
#include "player/util/ZarvoString.h"

namespace {

bool isAsciiAlphanumeric(uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

void ZarvoString::appendURLEncoded(const char* text, int swfVersion, bool spaceAsPlus, bool systemCodePage) {
    if (text == nullptr)
        return;
    char* converted = nullptr;
    if (swfVersion >= 6 && systemCodePage) {
        converted = utf8ToSystemString(text, false);
        // A text the code page cannot hold is encoded as it is rather than
        // lost.
        if (converted != nullptr && (converted[0] != 0 || text[0] == 0))
            text = converted;
    }
    for (const char* p = text; *p != 0; p++) {
        const uint8_t byte = uint8_t(*p);
        if (isAsciiAlphanumeric(byte)) {
            appendChar(char(byte));
        } else if (byte == ' ' && spaceAsPlus) {
            appendChar('+');
        } else {
            appendChar('%');
            appendHexByte(byte);
        }
    }
    TXgc::systemFree(converted);
}

char* ZarvoString::urlEncodeCopy(bool strict) const {
    if (m_length == 0)
        return nullptr;
    ZarvoString encoded;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(m_buffer);
    for (int32_t i = 0; i < m_length;) {
        const int sequence = utf8SequenceLength(bytes[i]);
        if (sequence >= 2) {
            // The whole sequence is encoded, but never past the text's end.
            for (int k = 0; k < sequence && i < m_length; k++, i++) {
                encoded.appendChar('%');
                encoded.appendHexByte(bytes[i]);
            }
            continue;
        }
        const uint8_t byte = bytes[i++];
        if (!strict || isAsciiAlphanumeric(byte) || byte == '-' || byte == '.') {
            encoded.appendChar(char(byte));
        } else {
            encoded.appendChar('%');
            encoded.appendHexByte(byte);
        }
    }
    char* result = static_cast<char*>(TXgc::systemMalloc(size_t(encoded.length()) + 1));
    memcpy(result, encoded.c_str(), size_t(encoded.length()) + 1);
    return result;
}
