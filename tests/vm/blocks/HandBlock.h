// Byte-code blocks assembled by hand, entry by entry, for the reader's tests
// of malformed input: the block generator refuses to write what these tests
// need (bad indexes, wrong kinds, cut sections). Every entry is raw bytes, so
// a test states exactly the bytes it breaks; the section counts are derived
// from the entries unless a test overrides one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "vm/abc/AbcEncoding.h"

namespace Nerith::testing {

// Raw bytes of one entry: u30 items and single bytes in order.
class Raw {
public:
    Raw() = default;
    // Each item as a u30 (values beyond 32 bits are not needed).
    Raw(std::initializer_list<uint32_t> u30s) {
        for (uint32_t value : u30s)
            u30(value);
    }
    Raw& u30(uint32_t value) {
        appendAbcVarU32(bytes, value);
        return *this;
    }
    Raw& u8(uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    Raw& s32(int32_t value) {
        appendAbcS32(bytes, value);
        return *this;
    }
    Raw& d64(double value) {
        appendAbcD64(bytes, value);
        return *this;
    }
    Raw& raw(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// Constant kinds and flags the tests name.
inline constexpr uint8_t kHandQName = 0x07;
inline constexpr uint8_t kHandMultiname = 0x09;
inline constexpr uint8_t kHandTypeName = 0x1D;
inline constexpr uint8_t kHandPackageNs = 0x16;
inline constexpr uint8_t kHandPrivateNs = 0x05;

struct HandBlock {
    uint16_t minor = 16;
    uint16_t major = 46;
    // Constant pool entries from index 1 on (index 0 is implicit).
    std::vector<int32_t> ints;
    std::vector<uint32_t> uints;
    std::vector<double> doubles;
    std::vector<std::string> strings;
    std::vector<Raw> namespaces;     // kind byte, name index
    std::vector<Raw> namespaceSets;  // count, indexes
    std::vector<Raw> multinames;     // kind byte, fields
    std::vector<Raw> methods;
    std::vector<Raw> metadata;
    std::vector<Raw> instances;  // one class entry is needed per instance
    std::vector<Raw> classes;
    std::vector<Raw> scripts;
    std::vector<Raw> bodies;

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        appendAbcU16(out, minor);
        appendAbcU16(out, major);
        poolCount(out, ints.size());
        for (int32_t value : ints)
            appendAbcS32(out, value);
        poolCount(out, uints.size());
        for (uint32_t value : uints)
            appendAbcVarU32(out, value);
        poolCount(out, doubles.size());
        for (double value : doubles)
            appendAbcD64(out, value);
        poolCount(out, strings.size());
        for (const std::string& text : strings) {
            appendAbcVarU32(out, uint32_t(text.size()));
            out.insert(out.end(), text.begin(), text.end());
        }
        poolEntries(out, namespaces);
        poolEntries(out, namespaceSets);
        poolEntries(out, multinames);
        entries(out, methods);
        entries(out, metadata);
        entries(out, instances);
        for (const Raw& entry : classes)
            out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
        entries(out, scripts);
        entries(out, bodies);
        return out;
    }

private:
    // Constant pool counts include the implicit entry 0; an empty section is
    // written as 0.
    static void poolCount(std::vector<uint8_t>& out, size_t size) {
        appendAbcVarU32(out, size == 0 ? 0 : uint32_t(size + 1));
    }
    static void poolEntries(std::vector<uint8_t>& out, const std::vector<Raw>& list) {
        poolCount(out, list.size());
        for (const Raw& entry : list)
            out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
    static void entries(std::vector<uint8_t>& out, const std::vector<Raw>& list) {
        appendAbcVarU32(out, uint32_t(list.size()));
        for (const Raw& entry : list)
            out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
    }
};

}  // namespace Nerith::testing
