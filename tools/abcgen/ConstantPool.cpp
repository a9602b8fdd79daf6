#include "tools/abcgen/ConstantPool.h"

#include <bit>

#include "tools/abcgen/AbcOutputError.h"
#include "vm/abc/AbcEncoding.h"

namespace AbcGen {

namespace {

template <typename Key, typename Value>
uint32_t intern(std::vector<Value>& entries, std::map<Key, uint32_t>& index, const Key& key,
                const Value& value) {
    auto found = index.find(key);
    if (found != index.end()) {
        return found->second;
    }
    entries.push_back(value);
    uint32_t assigned = static_cast<uint32_t>(entries.size());
    index.emplace(key, assigned);
    return assigned;
}

// A section's count is its entries plus the implicit entry 0; an empty section
// is written as count 0.
void writeCount(std::vector<uint8_t>& out, size_t entries, const char* what) {
    appendCheckedU30(out, entries == 0 ? 0 : entries + 1, what);
}

}  // namespace

uint32_t ConstantPool::intIndex(int32_t value) {
    return intern(ints_, intIndex_, value, value);
}

uint32_t ConstantPool::uintIndex(uint32_t value) {
    return intern(uints_, uintIndex_, value, value);
}

uint32_t ConstantPool::doubleIndex(double value) {
    return intern(doubles_, doubleIndex_, std::bit_cast<uint64_t>(value), value);
}

uint32_t ConstantPool::stringIndex(const std::string& utf8) {
    return intern(strings_, stringIndex_, utf8, utf8);
}

uint32_t ConstantPool::namespaceIndex(uint8_t kind, const std::string& uri) {
    uint32_t name = stringIndex(uri);
    return intern(namespaces_, namespaceIndex_, std::make_pair(kind, name), NamespaceEntry{kind, name});
}

uint32_t ConstantPool::privateNamespaceIndex(const void* owner, const std::string& uri) {
    constexpr uint8_t kPrivateNamespace = 0x05;
    uint32_t name = stringIndex(uri);
    return intern(namespaces_, privateIndex_, owner, NamespaceEntry{kPrivateNamespace, name});
}

uint32_t ConstantPool::namespaceSetIndex(const std::vector<uint32_t>& namespaces) {
    return intern(namespaceSets_, namespaceSetIndex_, namespaces, namespaces);
}

uint32_t ConstantPool::qnameIndex(uint32_t ns, uint32_t name) {
    auto key = std::make_tuple(static_cast<uint8_t>(MultinameKind::QName), ns, name);
    return intern(multinames_, multinameIndex_, key, MultinameEntry{MultinameKind::QName, ns, name});
}

uint32_t ConstantPool::multinameIndex(uint32_t name, uint32_t namespaceSet) {
    auto key = std::make_tuple(static_cast<uint8_t>(MultinameKind::Multiname), name, namespaceSet);
    return intern(multinames_, multinameIndex_, key,
                  MultinameEntry{MultinameKind::Multiname, name, namespaceSet});
}

uint32_t ConstantPool::typeNameIndex(uint32_t base, uint32_t parameter) {
    auto key = std::make_tuple(static_cast<uint8_t>(MultinameKind::TypeName), base, parameter);
    return intern(multinames_, multinameIndex_, key,
                  MultinameEntry{MultinameKind::TypeName, base, parameter});
}

uint32_t ConstantPool::lateNameIndex(uint32_t namespaceSet) {
    auto key = std::make_tuple(static_cast<uint8_t>(MultinameKind::MultinameL), namespaceSet, 0u);
    return intern(multinames_, multinameIndex_, key, MultinameEntry{MultinameKind::MultinameL, namespaceSet, 0});
}

uint32_t ConstantPool::lateNamespaceNameIndex(uint32_t name) {
    auto key = std::make_tuple(static_cast<uint8_t>(MultinameKind::RTQName), name, 0u);
    return intern(multinames_, multinameIndex_, key, MultinameEntry{MultinameKind::RTQName, name, 0});
}

void ConstantPool::write(std::vector<uint8_t>& out) const {
    writeCount(out, ints_.size(), "int constant count");
    for (int32_t value : ints_) {
        Nerith::appendAbcS32(out, value);
    }
    writeCount(out, uints_.size(), "uint constant count");
    for (uint32_t value : uints_) {
        Nerith::appendAbcVarU32(out, value);
    }
    writeCount(out, doubles_.size(), "double constant count");
    for (double value : doubles_) {
        Nerith::appendAbcD64(out, value);
    }
    writeCount(out, strings_.size(), "string constant count");
    for (const std::string& text : strings_) {
        appendCheckedU30(out, text.size(), "string length");
        out.insert(out.end(), text.begin(), text.end());
    }
    writeCount(out, namespaces_.size(), "namespace count");
    for (const NamespaceEntry& entry : namespaces_) {
        Nerith::appendAbcU8(out, entry.kind);
        appendCheckedU30(out, entry.name, "string index");
    }
    writeCount(out, namespaceSets_.size(), "namespace set count");
    for (const std::vector<uint32_t>& set : namespaceSets_) {
        appendCheckedU30(out, set.size(), "namespace set size");
        for (uint32_t ns : set) {
            appendCheckedU30(out, ns, "namespace index");
        }
    }
    writeCount(out, multinames_.size(), "multiname count");
    for (const MultinameEntry& entry : multinames_) {
        Nerith::appendAbcU8(out, static_cast<uint8_t>(entry.kind));
        appendCheckedU30(out, entry.first, "multiname field");
        if (entry.kind == MultinameKind::MultinameL || entry.kind == MultinameKind::RTQName) {
            continue;
        }
        if (entry.kind == MultinameKind::TypeName) {
            appendCheckedU30(out, 1, "type parameter count");
        }
        appendCheckedU30(out, entry.second, "multiname field");
    }
}

}  // namespace AbcGen
