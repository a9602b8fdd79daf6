#include "net/url/Punycode.h"

#include <cstring>

#include "net/url/IdnaCodes.h"

namespace idna {

namespace {

constexpr uint32_t kBase = 36;
constexpr uint32_t kTMin = 1;
constexpr uint32_t kTMax = 26;
constexpr uint32_t kSkew = 38;
constexpr uint32_t kDamp = 700;
constexpr uint32_t kInitialBias = 72;
constexpr uint32_t kInitialN = 0x80;
constexpr uint32_t kMaxInt = 0xFFFFFFFFu;
// The encoded text of a label leaves room for the prefix and a terminator.
constexpr int32_t kMaxEncoded = kMaxLabelBytes - 4;

char digit(uint32_t value) {
    return char(value < 26 ? 'a' + value : '0' + (value - 26));
}

uint32_t adapt(uint32_t delta, uint32_t points, bool first) {
    delta = first ? delta / kDamp : delta / 2;
    delta += delta / points;
    uint32_t k = 0;
    while (delta > ((kBase - kTMin) * kTMax) / 2) {
        delta /= kBase - kTMin;
        k += kBase;
    }
    return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

}  // namespace

int32_t punycodeEncode(int32_t count, const uint32_t* codePoints, int32_t* length, char* output) {
    const int32_t capacity = *length;
    int32_t out = 0;
    for (int32_t i = 0; i < count; i++) {
        if (codePoints[i] > 127)
            continue;
        if (capacity - out < 2)
            return kBadArgument;
        output[out++] = char(codePoints[i]);
    }
    uint32_t h = uint32_t(out);
    const uint32_t basic = h;
    if (basic > 0)
        output[out++] = '-';
    uint32_t n = kInitialN;
    uint32_t delta = 0;
    uint32_t bias = kInitialBias;
    while (h < uint32_t(count)) {
        uint32_t m = kMaxInt;
        for (int32_t i = 0; i < count; i++)
            if (codePoints[i] >= n && codePoints[i] < m)
                m = codePoints[i];
        if (m - n > (kMaxInt - delta) / (h + 1))
            return kTooLong;
        delta += (m - n) * (h + 1);
        n = m;
        for (int32_t i = 0; i < count; i++) {
            const uint32_t c = codePoints[i];
            if (c < n && ++delta == 0)
                return kTooLong;
            if (c != n)
                continue;
            uint32_t q = delta;
            for (uint32_t k = kBase;; k += kBase) {
                if (out >= capacity)
                    return kBadArgument;
                const uint32_t t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
                if (q < t)
                    break;
                output[out++] = digit(t + (q - t) % (kBase - t));
                q = (q - t) / (kBase - t);
            }
            output[out++] = digit(q);
            bias = adapt(delta, h + 1, h == basic);
            delta = 0;
            h++;
        }
        delta++;
        n++;
    }
    *length = out;
    return kOk;
}

int32_t punycodeEncodeLabel(const uint32_t* codePoints, int32_t count, char* output, int32_t* length) {
    if (count <= 0 || output == nullptr || length == nullptr || *length <= 0)
        return kBadArgument;
    const int32_t capacity = *length;
    std::memset(output, 0, size_t(capacity));
    if (count > kMaxLabelUnits)
        return kTooLong;
    bool ascii = true;
    for (int32_t i = 0; i < count; i++)
        ascii = ascii && codePoints[i] <= 127;
    if (ascii) {
        if (count > capacity)
            return kTooLong;
        for (int32_t i = 0; i < count; i++)
            output[i] = char(codePoints[i]);
        *length = count;
        return kOk;
    }
    char encoded[kMaxLabelBytes] = {};
    int32_t encodedLength = kMaxLabelBytes;
    const int32_t result = punycodeEncode(count, codePoints, &encodedLength, encoded);
    if (result != kOk)
        return result;
    // The prefix, the text and a terminator must fit the caller's buffer.
    if (encodedLength > kMaxEncoded || encodedLength + 5 > capacity)
        return kTooLong;
    std::memcpy(output, "xn--", 4);
    std::memcpy(output + 4, encoded, size_t(encodedLength));
    output[encodedLength + 4] = 0;
    *length = encodedLength + 4;
    return kOk;
}

}  // namespace idna
