#include "net/XMLSocketFraming.h"

#include "memory/SystemMalloc.h"
#include "player/util/TextEncoding.h"
#include "player/util/Utf8Conversion.h"

namespace {

// The UTF-8 text of UTF-16 units read from `size` bytes; a last odd byte is
// dropped, never read past.
std::string utf16MessageText(const uint8_t* bytes, size_t size, bool bigEndian) {
    std::u16string units;
    units.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2)
        units += bigEndian ? char16_t(bytes[i] << 8 | bytes[i + 1]) : char16_t(bytes[i + 1] << 8 | bytes[i]);
    char* text = utf16ToUtf8(units.c_str(), false);
    std::string out(text != nullptr ? text : "");
    TXgc::systemFree(text);
    return out;
}

}  // namespace

std::string XMLSocketFraming::decodeMessage(const std::string& bytes, bool useCodePage) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t size = bytes.size();
    if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF)
        return utf16MessageText(data + 2, size - 2, true);
    if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        return utf16MessageText(data + 2, size - 2, false);
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        return bytes.substr(3);
    if (!useCodePage)
        return bytes;
    char* converted = convertStringEncoding(bytes.c_str(), kEncodingSystemCodePage, false);
    std::string out(converted != nullptr ? converted : "");
    TXgc::systemFree(converted);
    return out;
}
