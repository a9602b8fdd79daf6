#include "net/url/IdnaToAscii.h"

#include <cstring>

#include "net/url/IdnaCodes.h"
#include "net/url/Nameprep.h"
#include "net/url/Punycode.h"

namespace idna {

namespace {

bool isSeparator(char16_t unit) {
    return unit == u'.' || unit == u'\u3002' || unit == u'\uFF0E' || unit == u'\uFF61';
}

constexpr int32_t kMinLabel = 1;
constexpr int32_t kMaxLabel = 63;

}  // namespace

int32_t idnaToAsciiLabel(const char16_t* units, int32_t count, char* output, int32_t* length) {
    if (units == nullptr || output == nullptr || length == nullptr || count <= 0 || *length <= 0)
        return kBadArgument;
    if (count > kMaxLabelUnits || *length < kMaxLabelBytes)
        return kTooLong;
    uint32_t codePoints[kMaxPreparedCodePoints + 1] = {};
    int32_t n = 0;
    bool ascii = true;
    for (int32_t i = 0; i < count; i++)
        ascii = ascii && units[i] <= 127;
    if (ascii) {
        for (int32_t i = 0; i < count; i++)
            codePoints[i] = units[i];
        n = count;
    } else {
        uint32_t offending = 0;
        const int32_t result = nameprep(units, count, codePoints, &n, &offending);
        if (result != kOk)
            return result;
    }
    bool basic = true;
    for (int32_t i = 0; i < n; i++) {
        if (isNonLdhAscii(codePoints[i]))
            return kNotHostCharacter;
        basic = basic && codePoints[i] <= 127;
    }
    if (n > 0 && (codePoints[0] == '-' || codePoints[n - 1] == '-'))
        return kHyphenAtEdge;
    if (!basic) {
        if (n >= 4 && codePoints[0] == 'x' && codePoints[1] == 'n' && codePoints[2] == '-' &&
            codePoints[3] == '-')
            return kAcePrefixed;
        int32_t written = *length;
        const int32_t result = punycodeEncodeLabel(codePoints, n, output, &written);
        if (result != kOk)
            return result;
        if (written < kMinLabel || written > kMaxLabel)
            return kLabelLength;
        *length = written;
        return kOk;
    }
    if (n < kMinLabel || n > kMaxLabel)
        return kLabelLength;
    for (int32_t i = 0; i < n; i++)
        output[i] = char(codePoints[i]);
    *length = n;
    return kOk;
}

int32_t idnaToAsciiDomain(const char16_t* units, int32_t count, char* output, int32_t* length) {
    if (units == nullptr || output == nullptr || length == nullptr || count <= 0 || *length <= 0)
        return kBadArgument;
    if (count > kMaxDomainBytes || *length < kMaxDomainBytes)
        return kTooLong;
    char result[kMaxDomainBytes];
    int32_t total = 0;
    int32_t start = 0;
    for (int32_t i = 0; i <= count; i++) {
        if (i < count && !isSeparator(units[i]))
            continue;
        if (i > start) {
            char label[kMaxLabelBytes];
            int32_t labelLength = kMaxLabelBytes;
            const int32_t code = idnaToAsciiLabel(units + start, i - start, label, &labelLength);
            if (code != kOk)
                return code;
            if (labelLength > kMaxDomainBytes - total)
                return kTooLong;
            std::memcpy(result + total, label, size_t(labelLength));
            total += labelLength;
        }
        if (i < count) {
            if (total >= kMaxDomainBytes)
                return kTooLong;
            result[total++] = '.';
        }
        start = i + 1;
    }
    std::memcpy(output, result, size_t(total));
    *length = total;
    return kOk;
}

int32_t idnaDomainToAscii(const char16_t* units, int32_t count, char* output, int32_t* length,
                          int32_t* code) {
    if (units == nullptr || output == nullptr || length == nullptr || code == nullptr ||
        *length < kMaxLabelBytes || count <= 0)
        return kBadArgument;
    std::memset(output, 0, size_t(*length));
    *code = kOk;
    const int32_t result = idnaToAsciiDomain(units, count, output, length);
    if (result == kOk)
        return kOk;
    *code = result;
    return kFailed;
}

}  // namespace idna
