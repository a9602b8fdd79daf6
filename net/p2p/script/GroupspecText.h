// The texts a group specifier is made of: bytes as lowercase hex digits,
// variable-length unsigned integers, options (length, type, value), and the
// address options of IP multicast (IPv4 and IPv6 addresses with a port).
// These are the class's own helpers, in C++ so that the address parsers can
// be fuzzed alone; they keep the script behaviour to the letter, including
// what the number conversions do to out-of-range text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace groupspec {

// What the script code raises: an ArgumentError or a RangeError with the
// message (often empty).
struct GroupspecError {
    enum Kind { kArgument, kRange };
    Kind kind;
    std::string message;
};

// A port as the script code got it: absent (null or undefined), or a value
// with its truth and its int conversion.
struct PortValue {
    bool absent = true;
    bool truthy = false;
    int32_t value = 0;

    static PortValue none() { return {}; }
    static PortValue of(int32_t port) { return {false, port != 0, port}; }
};

// Two lowercase hex digits; RangeError (empty message) above 255.
std::string hexByte(uint32_t value);
std::string bytesToHex(const uint8_t* bytes, size_t count);
// 7 bits per byte, most significant first, 0x80 on all but the last.
std::string vlu(uint32_t value);
// vlu(length) vlu(type) value, the length counting the bytes of the type
// and the value (hex text: half its characters).
std::string toOption(uint32_t type, const std::string& valueHex);

// Twelve digits: four address bytes and the port. The port comes from the
// text when `port` is absent ("a.b.c.d:p" or "[a.b.c.d]:p"), else from
// `port`. ArgumentError "Invalid address" when no pattern matches.
std::string inetToHex4(const std::string& address, const PortValue& port);
// 36 digits: sixteen address bytes ("::" expanded) and the port, which
// follows "]" in the text or comes from `port` (not both).
std::string inetToHex6(const std::string& address, const PortValue& port);
// Option 0x0a: the address as IPv6 or else as IPv4, then the source's
// address bytes of the same family when a source is given.
std::string encodeIPMulticastAddress(const std::string& address, const PortValue& port,
                                     const std::string* source);

}  // namespace groupspec
