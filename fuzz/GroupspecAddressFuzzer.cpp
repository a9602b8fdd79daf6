// libFuzzer target for GroupSpecifier's address texts: the input's first
// byte picks the port (absent, a number from the next two bytes, or 0), the
// rest is an address and, after a zero byte, a source. A crash, a sanitizer
// report, a hang, an error other than the two the class raises, or an
// option that is not well-formed hex of the length its head declares is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/p2p/script/GroupspecText.h"

namespace {

bool isLowerHex(const std::string& text) {
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// An address of either family, four or sixteen bytes, and a port.
void checkAddress(const std::string& hex, size_t expectedSize) {
    if (hex.size() != expectedSize || !isLowerHex(hex))
        std::abort();
}

template <class Parse>
void tryParse(Parse&& parse) {
    try {
        parse();
    } catch (const groupspec::GroupspecError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3 || size > 4096)
        return 0;
    groupspec::PortValue port = groupspec::PortValue::none();
    if (data[0] % 3 == 1)
        port = groupspec::PortValue::of(int32_t(int16_t(data[1] << 8 | data[2])));
    else if (data[0] % 3 == 2)
        port = groupspec::PortValue::of(0);
    const std::string input(reinterpret_cast<const char*>(data + 3), size - 3);
    const size_t split = input.find('\0');
    const std::string address = input.substr(0, split);
    const std::string source = split == std::string::npos ? std::string() : input.substr(split + 1);

    tryParse([&] { checkAddress(groupspec::inetToHex4(address, port), 12); });
    tryParse([&] { checkAddress(groupspec::inetToHex6(address, port), 36); });
    tryParse([&] {
        const std::string option = groupspec::encodeIPMulticastAddress(
            address, port, split == std::string::npos ? nullptr : &source);
        // Length (one byte: at most 1 + 32 + 16), type 0x0a, the value.
        if (option.size() < 4 || !isLowerHex(option) || option.substr(2, 2) != "0a")
            std::abort();
        if (std::strtoul(option.substr(0, 2).c_str(), nullptr, 16) * 2 != option.size() - 2)
            std::abort();
    });
    return 0;
}
