// Percent-encoding of player strings for URLs and variables.
#include <cstring>

#include "memory/SystemMalloc.h"
#include "player/util/HexDigits.h"
#include "player/util/Utf8Conversion.h"
#include "player/util/ZarvoString.h"

namespace {

bool isAsciiAlphanumeric(uint8_t byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

}  // namespace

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
