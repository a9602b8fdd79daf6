// libFuzzer target: host-name conversion over random UTF-16 units (two
// bytes each, the first byte choosing the output capacity). Checked: the
// entry never writes past its capacity and a success is printable ASCII of
// host-name characters, dots and hyphens, its labels at most 63 bytes;
// Punycode over the same units as code points never overflows its buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/url/IdnaCodes.h"
#include "net/url/IdnaToAscii.h"
#include "net/url/Punycode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096)
        return 0;
    const int32_t capacity = 200 + int32_t(data[0]) * 4;
    std::vector<char16_t> units;
    for (size_t i = 1; i + 1 < size; i += 2)
        units.push_back(char16_t(data[i] | (data[i + 1] << 8)));
    if (units.empty())
        return 0;
    // Guard bytes after the capacity catch a write past it.
    std::vector<char> output(size_t(capacity) + 16, '\x7F');
    int32_t length = capacity;
    int32_t detail = 0;
    const int32_t result =
        idna::idnaDomainToAscii(units.data(), int32_t(units.size()), output.data(), &length, &detail);
    for (size_t i = size_t(capacity); i < output.size(); i++)
        if (output[i] != '\x7F')
            std::abort();
    if (result == idna::kOk) {
        int32_t label = 0;
        for (int32_t i = 0; i < length; i++) {
            const char c = output[size_t(i)];
            const bool host = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                              c == '-' || c == '.';
            if (!host)
                std::abort();
            label = c == '.' ? 0 : label + 1;
            if (label > 63)
                std::abort();
        }
    }
    std::vector<uint32_t> codePoints(units.begin(), units.end());
    char encoded[64];
    int32_t encodedLength = sizeof encoded;
    idna::punycodeEncode(int32_t(codePoints.size()), codePoints.data(), &encodedLength, encoded);
    if (encodedLength > int32_t(sizeof encoded))
        std::abort();
    return 0;
}
