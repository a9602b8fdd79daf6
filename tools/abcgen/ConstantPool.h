// The constant pool of a block being written. Every constant is entered once
// (equal constants share one index, in order of first use), except private
// namespaces, which are distinct by owner as the VM requires. Index 0 of each
// section is the implicit "none" entry, so real entries start at 1.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace AbcGen {

// Multiname kinds written by the generator.
enum class MultinameKind : uint8_t {
    QName = 0x07,
    Multiname = 0x09,
    TypeName = 0x1D,
    MultinameL = 0x1B,
    RTQName = 0x0F,
};

class ConstantPool {
public:
    uint32_t intIndex(int32_t value);
    uint32_t uintIndex(uint32_t value);
    uint32_t doubleIndex(double value);  // by bit pattern: -0.0 and 0.0 are two entries
    uint32_t stringIndex(const std::string& utf8);
    // A shared namespace of a kind other than private.
    uint32_t namespaceIndex(uint8_t kind, const std::string& uri);
    // The one private namespace of `owner`.
    uint32_t privateNamespaceIndex(const void* owner, const std::string& uri);
    uint32_t namespaceSetIndex(const std::vector<uint32_t>& namespaces);
    uint32_t qnameIndex(uint32_t ns, uint32_t name);
    uint32_t multinameIndex(uint32_t name, uint32_t namespaceSet);
    uint32_t typeNameIndex(uint32_t base, uint32_t parameter);
    // A name given at run time (on the stack) over a namespace set.
    uint32_t lateNameIndex(uint32_t namespaceSet);
    // A name whose namespace is given at run time (on the stack).
    uint32_t lateNamespaceNameIndex(uint32_t name);

    // Appends the constant pool section in the block format.
    void write(std::vector<uint8_t>& out) const;

private:
    struct NamespaceEntry {
        uint8_t kind;
        uint32_t name;
    };
    struct MultinameEntry {
        MultinameKind kind;
        uint32_t first;   // QName: namespace; Multiname: name; TypeName: base; MultinameL: namespace set; RTQName: name
        uint32_t second;  // QName: name; Multiname: namespace set; TypeName: parameter
    };

    std::vector<int32_t> ints_;
    std::map<int32_t, uint32_t> intIndex_;
    std::vector<uint32_t> uints_;
    std::map<uint32_t, uint32_t> uintIndex_;
    std::vector<double> doubles_;
    std::map<uint64_t, uint32_t> doubleIndex_;
    std::vector<std::string> strings_;
    std::map<std::string, uint32_t> stringIndex_;
    std::vector<NamespaceEntry> namespaces_;
    std::map<std::pair<uint8_t, uint32_t>, uint32_t> namespaceIndex_;
    std::map<const void*, uint32_t> privateIndex_;
    std::vector<std::vector<uint32_t>> namespaceSets_;
    std::map<std::vector<uint32_t>, uint32_t> namespaceSetIndex_;
    std::vector<MultinameEntry> multinames_;
    std::map<std::tuple<uint8_t, uint32_t, uint32_t>, uint32_t> multinameIndex_;
};

}  // namespace AbcGen
