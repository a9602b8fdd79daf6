#include "platform/ios/system/PlatformCodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace PlatformCodePage {

namespace {

// UTF-16 in the host's byte order, as the converter names it.
constexpr const char* kHostUtf16 = "UTF-16LE";

// The converter's name of a code page.
std::string converterName(int32_t codePage) {
    switch (codePage) {
        case 65001:
            return "UTF-8";
        case 65000:
            return "UTF-7";
        case kUtf16LittleEndian:
            return "UTF-16LE";
        case kUtf16BigEndian:
            return "UTF-16BE";
        case 12000:
            return "UTF-32LE";
        case 12001:
            return "UTF-32BE";
        case 20127:
            return "ASCII";
        case 10000:
            return "MACINTOSH";
        case 20866:
            return "KOI8-R";
        case 21866:
            return "KOI8-U";
        case 20932:
        case 51932:
            return "EUC-JP";
        case 51949:
            return "EUC-KR";
        case 50220:
        case 50221:
        case 50222:
            return "ISO-2022-JP";
        case 54936:
            return "GB18030";
        case 52936:
            return "HZ";
        default:
            break;
    }
    char name[24];
    if (codePage >= 28591 && codePage <= 28605) {
        std::snprintf(name, sizeof name, "ISO-8859-%d", int(codePage - 28590));
        return name;
    }
    // The IBM EBCDIC and PC pages, the Windows pages and the Asian double-
    // byte pages are known by their numbers.
    if ((codePage >= 20273 && codePage <= 20871) || codePage == 37 || codePage == 500 || codePage == 875 ||
        (codePage >= 1026 && codePage <= 1149)) {
        std::snprintf(name, sizeof name, codePage >= 1140 && codePage <= 1149 ? "IBM%05d" : "IBM%03d",
                      int(codePage >= 20000 ? codePage - 20000 : codePage));
        return name;
    }
    std::snprintf(name, sizeof name, "CP%d", int(codePage));
    return name;
}

// Runs the whole input through the converter into `out`, growing it as
// needed. False when the converter does not exist or the input does not
// convert.
bool convert(const char* to, const char* from, const char* input, size_t length, std::string& out) {
    out.clear();
    iconv_t converter = iconv_open(to, from);
    if (converter == iconv_t(-1))
        return false;
    std::string buffer(length * 2 + 16, '\0');
    size_t written = 0;
    char* in = const_cast<char*>(input);
    size_t inLeft = length;
    // One call over what is left of the input, then (flushing any shift
    // state) one without input; each again with a larger buffer when the
    // output did not fit.
    bool flushing = false;
    bool converted = true;
    for (;;) {
        char* outStart = buffer.data() + written;
        char* outPointer = outStart;
        size_t outLeft = buffer.size() - written;
        const size_t result = flushing ? iconv(converter, nullptr, nullptr, &outPointer, &outLeft)
                                       : iconv(converter, &in, &inLeft, &outPointer, &outLeft);
        written += size_t(outPointer - outStart);
        if (result == size_t(-1) && errno == E2BIG) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (result == size_t(-1)) {
            converted = false;
            break;
        }
        if (flushing)
            break;
        flushing = true;
    }
    iconv_close(converter);
    if (converted)
        out.assign(buffer.data(), written);
    return converted;
}

}  // namespace

bool fromUtf16(int32_t codePage, const char16_t* units, size_t count, std::string& bytes) {
    const std::string name = converterName(codePage);
    return convert(name.c_str(), kHostUtf16, reinterpret_cast<const char*>(units), count * sizeof(char16_t),
                   bytes);
}

bool toUtf16(int32_t codePage, const char* bytes, size_t length, std::u16string& units) {
    units.clear();
    const std::string name = converterName(codePage);
    std::string converted;
    if (!convert(kHostUtf16, name.c_str(), bytes, length, converted))
        return false;
    units.assign(reinterpret_cast<const char16_t*>(converted.data()), converted.size() / sizeof(char16_t));
    return true;
}

}  // namespace PlatformCodePage
