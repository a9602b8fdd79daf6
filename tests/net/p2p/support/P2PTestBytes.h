// Byte helpers of the support layer's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace p2ptest {

inline std::string hexOf(const uint8_t* bytes, size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; i++) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 15];
    }
    return text;
}

inline std::string hexOf(const std::vector<uint8_t>& bytes) {
    return hexOf(bytes.data(), bytes.size());
}

inline std::vector<uint8_t> bytesOf(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace p2ptest
