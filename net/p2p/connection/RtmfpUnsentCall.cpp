// The local "_error" answer to a command that no server will hear.
#include "net/p2p/connection/RtmfpUnsentCall.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr uint8_t kAmf3CommandType = 17;
constexpr uint8_t kMarkerNumber = 0;
constexpr uint8_t kMarkerString = 2;
constexpr uint8_t kMarkerObject = 3;
constexpr uint8_t kMarkerNull = 5;
constexpr uint8_t kMarkerUndefined = 6;
constexpr uint8_t kMarkerObjectEnd = 9;
constexpr uint8_t kMarkerLongString = 12;

uint32_t bigEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

// Moves `at` past the command's name (a string, or null as a call without
// a name writes); false when the bytes hold none.
bool skipName(const uint8_t*& at, const uint8_t* end) {
    if (at >= end)
        return false;
    const uint8_t marker = *at++;
    if (marker == kMarkerNull || marker == kMarkerUndefined)
        return true;
    const int lengthBytes = marker == kMarkerString ? 2 : marker == kMarkerLongString ? 4 : 0;
    if (lengthBytes == 0 || end - at < lengthBytes)
        return false;
    const uint32_t length = bigEndian(at, lengthBytes);
    at += lengthBytes;
    if (uint32_t(end - at) < length)
        return false;
    at += length;
    return true;
}

// The transaction id as the receiving side reads it: a number truncated
// to an unsigned 32-bit value, saturating, NaN as 0.
bool readTransactionId(const uint8_t* at, const uint8_t* end, uint32_t& id) {
    if (end - at < 9 || at[0] != kMarkerNumber)
        return false;
    const uint64_t bits = uint64_t(bigEndian(at + 1, 4)) << 32 | bigEndian(at + 5, 4);
    double number = 0;
    std::memcpy(&number, &bits, sizeof number);
    if (std::isnan(number) || number <= 0)
        id = 0;
    else if (number >= 4294967295.0)
        id = UINT32_MAX;
    else
        id = uint32_t(number);
    return true;
}

void writeText(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(uint8_t(text.size() >> 8));
    out.push_back(uint8_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void writeStringValue(std::vector<uint8_t>& out, const std::string& text) {
    out.push_back(kMarkerString);
    writeText(out, text);
}

}  // namespace

namespace rtmfpcall {

std::vector<uint8_t> failedCallAnswer(uint8_t type, const uint8_t* payload, uint32_t length) {
    const uint8_t* at = payload;
    const uint8_t* end = payload + length;
    if (type == kAmf3CommandType) {
        if (length < 1 || payload[0] != 0)
            return {};
        ++at;
    } else if (type != kAmf0CommandType) {
        return {};
    }
    uint32_t id = 0;
    if (!skipName(at, end) || !readTransactionId(at, end, id) || id == 0)
        return {};
    std::vector<uint8_t> answer;
    writeStringValue(answer, "_error");
    const double number = id;
    uint64_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    answer.push_back(kMarkerNumber);
    for (int shift = 56; shift >= 0; shift -= 8)
        answer.push_back(uint8_t(bits >> shift));
    answer.push_back(kMarkerNull);
    answer.push_back(kMarkerObject);
    writeText(answer, "code");
    writeStringValue(answer, "NetConnection.Call.Failed");
    writeText(answer, "level");
    writeStringValue(answer, "error");
    writeText(answer, "");
    answer.push_back(kMarkerObjectEnd);
    return answer;
}

}  // namespace rtmfpcall
