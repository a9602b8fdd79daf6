#include "net/p2p/script/GroupspecText.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace groupspec {

namespace {

[[noreturn]] void argumentError(const char* message = "") {
    throw GroupspecError{GroupspecError::kArgument, message};
}

[[noreturn]] void rangeError() {
    throw GroupspecError{GroupspecError::kRange, ""};
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// ToInt32 of a number.
int32_t toInt32(double number) {
    if (!std::isfinite(number))
        return 0;
    const double wrapped = std::fmod(std::trunc(number), 4294967296.0);
    const double positive = wrapped < 0 ? wrapped + 4294967296.0 : wrapped;
    return int32_t(uint32_t(positive));
}

// The number of a text of decimal digits (and dots, which make it NaN).
double numberOf(const std::string& text) {
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() ? number : std::nan("");
}

// hexByte(int(port / 256)) + hexByte(port & 0xff).
std::string portHex(double port) {
    return hexByte(uint32_t(toInt32(port / 256))) + hexByte(uint32_t(toInt32(port) & 0xff));
}

// The end of a run of digits starting at `at` (== at when none).
size_t digitsEnd(const std::string& text, size_t at) {
    while (at < text.size() && isDigit(text[at]))
        at++;
    return at;
}

// (\d+)\.(\d+)\.(\d+)\.(\d+) at `at`: the four runs and the end, or none.
// Each run is followed by a literal that is no digit, so the greedy match
// is the only one.
std::optional<size_t> dottedQuadAt(const std::string& text, size_t at, std::string (&numbers)[4]) {
    for (int i = 0; i < 4; i++) {
        if (i > 0) {
            if (at >= text.size() || text[at] != '.')
                return std::nullopt;
            at++;
        }
        const size_t end = digitsEnd(text, at);
        if (end == at)
            return std::nullopt;
        numbers[i] = text.substr(at, end - at);
        at = end;
    }
    return at;
}

// The unanchored search of "\[quad\]" or "quad", with ":(\d+)" after it
// when `withPort`: the leftmost match, its numbers and port text.
bool findQuad(const std::string& text, bool bracketed, bool withPort, std::string (&numbers)[4],
              std::string& port) {
    for (size_t start = 0; start < text.size(); start++) {
        size_t at = start;
        if (bracketed) {
            if (text[at] != '[')
                continue;
            at++;
        }
        std::optional<size_t> end = dottedQuadAt(text, at, numbers);
        if (!end)
            continue;
        at = *end;
        if (bracketed) {
            if (at >= text.size() || text[at] != ']')
                continue;
            at++;
        }
        if (withPort) {
            if (at >= text.size() || text[at] != ':')
                continue;
            const size_t portEnd = digitsEnd(text, at + 1);
            if (portEnd == at + 1)
                continue;
            port = text.substr(at + 1, portEnd - at - 1);
        }
        return true;
    }
    return false;
}

// The tokens of /(::)|([:\[\]])|(\d+\.\d+\.\d+\.\d+)|([0-9a-fA-F]+)/g,
// other characters skipped.
std::vector<std::string> addressTokens(const std::string& text) {
    std::vector<std::string> tokens;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ':' && at + 1 < text.size() && text[at + 1] == ':') {
            tokens.push_back("::");
            at += 2;
            continue;
        }
        if (c == ':' || c == '[' || c == ']') {
            tokens.push_back(std::string(1, c));
            at++;
            continue;
        }
        std::string numbers[4];
        if (std::optional<size_t> end = dottedQuadAt(text, at, numbers)) {
            tokens.push_back(text.substr(at, *end - at));
            at = *end;
            continue;
        }
        if (isHexDigit(c)) {
            size_t end = at;
            while (end < text.size() && isHexDigit(text[end]))
                end++;
            tokens.push_back(text.substr(at, end - at));
            at = end;
            continue;
        }
        at++;
    }
    return tokens;
}

// parseInt(token, 16), as a number.
double hexNumber(const std::string& token) {
    double value = 0;
    for (char c : token)
        value = value * 16 + double(isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
    return value;
}

}  // namespace

std::string hexByte(uint32_t value) {
    if (value > 255)
        rangeError();
    static const char kDigits[] = "0123456789abcdef";
    return {kDigits[value >> 4], kDigits[value & 15]};
}

std::string bytesToHex(const uint8_t* bytes, size_t count) {
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; i++)
        text += hexByte(bytes[i]);
    return text;
}

std::string vlu(uint32_t value) {
    std::string text;
    do {
        text = hexByte((value & 0x7f) + (text.empty() ? 0 : 0x80)) + text;
        value >>= 7;
    } while (value != 0);
    return text;
}

std::string toOption(uint32_t type, const std::string& valueHex) {
    const std::string option = vlu(type) + valueHex;
    // The script counts UTF-16 units; a peer ID's text may be any text.
    uint32_t units = 0;
    for (unsigned char c : option)
        units += (c & 0xc0) != 0x80 ? (c >= 0xf0 ? 2 : 1) : 0;
    return vlu(units / 2) + option;
}

std::string inetToHex4(const std::string& address, const PortValue& port) {
    std::string numbers[4];
    std::string portText;
    const bool withPort = port.absent;
    if (!findQuad(address, true, withPort, numbers, portText) &&
        !findQuad(address, false, withPort, numbers, portText))
        argumentError("Invalid address");
    std::string hex;
    for (const std::string& number : numbers)
        hex += hexByte(uint32_t(toInt32(numberOf(number))));
    return hex + portHex(withPort ? numberOf(portText) : double(port.value));
}

std::string inetToHex6(const std::string& address, const PortValue& givenPort) {
    const std::vector<std::string> tokens = addressTokens(address);
    if (tokens.empty())
        argumentError();
    std::string head;
    std::string tail;
    bool ended = false;
    bool colonSeen = false;
    bool doubleColonSeen = false;
    std::optional<double> port;
    if (!givenPort.absent)
        port = double(givenPort.value);
    for (const std::string& token : tokens) {
        if (token == "]") {
            ended = true;
        } else if (token == "::") {
            colonSeen = true;
            if (doubleColonSeen)
                rangeError();
            doubleColonSeen = true;
        } else if (token == ":") {
            colonSeen = true;
        } else if (token == "[") {
        } else if (ended) {
            if (givenPort.truthy)
                argumentError();
            port = double(toInt32(numberOf(token)));
        } else if (std::string numbers[4]; dottedQuadAt(token, 0, numbers)) {
            if (!colonSeen || !(doubleColonSeen || head.size() == 24))
                argumentError();
            for (const std::string& number : numbers)
                tail += hexByte(uint32_t(toInt32(numberOf(number))));
            ended = true;
        } else {
            const int32_t value = toInt32(hexNumber(token));
            if (value >= 65536)
                rangeError();
            const std::string group =
                hexByte(uint32_t(toInt32(value / 256.0))) + hexByte(uint32_t(value & 0xff));
            (doubleColonSeen ? tail : head) += group;
        }
    }
    if (!colonSeen)
        argumentError();
    if (head.size() + tail.size() > 32)
        rangeError();
    head.append(32 - head.size() - tail.size(), '0');
    if (!port)
        argumentError();
    const int32_t p = toInt32(*port);
    if (p < 0 || p > 65535)
        rangeError();
    return head + tail + portHex(p);
}

std::string encodeIPMulticastAddress(const std::string& address, const PortValue& port,
                                     const std::string* source) {
    std::string value;
    bool isIPv6 = true;
    try {
        value = inetToHex6(address, port);
    } catch (const GroupspecError&) {
        isIPv6 = false;
        value = inetToHex4(address, port);
    }
    if (source != nullptr && !source->empty()) {
        const std::string sourceHex =
            isIPv6 ? inetToHex6(*source, PortValue::of(0)) : inetToHex4(*source, PortValue::of(0));
        value += sourceHex.substr(0, sourceHex.size() - 4);
    }
    return toOption(0x0a, value);
}

}  // namespace groupspec
