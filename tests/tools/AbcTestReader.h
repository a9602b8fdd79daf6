// An independent reader of byte-code blocks for the generator's tests. It has
// its own decoding of every primitive (nothing shared with the writer), reads
// every section into plain structures and checks the structural rules that the
// VM's block reader enforces, so a block that passes here is one the VM will
// accept structurally.
//
// Its structures mirror the writer's (tools/abcgen/AbcFile.h) on purpose and
// stay apart from them: they hold what the bytes say (raw kind nibbles, code
// lengths), not what the writer meant, so a fault in the writer's model
// cannot hide in a type both sides share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace AbcTest {

struct Namespace {
    uint8_t kind = 0;
    uint32_t name = 0;
};

struct Multiname {
    uint8_t kind = 0;
    uint32_t ns = 0;
    uint32_t name = 0;
    uint32_t nsSet = 0;
    uint32_t base = 0;       // TypeName
    uint32_t parameter = 0;  // TypeName
};

struct Value {
    uint32_t index = 0;
    uint8_t kind = 0;
};

struct Method {
    std::vector<uint32_t> parameterTypes;
    uint32_t returnType = 0;
    uint32_t name = 0;
    uint8_t flags = 0;
    std::vector<Value> optionals;
};

struct Metadata {
    uint32_t name = 0;
    std::vector<std::pair<uint32_t, uint32_t>> items;  // key, value
};

struct Trait {
    uint32_t name = 0;
    uint8_t kind = 0;        // low nibble
    uint8_t attributes = 0;  // high nibble
    uint32_t slotId = 0;
    uint32_t typeName = 0;
    Value value;
    uint32_t classIndex = 0;
    uint32_t methodIndex = 0;
    std::vector<uint32_t> metadata;
};

struct Instance {
    uint32_t name = 0;
    uint32_t superName = 0;
    uint8_t flags = 0;
    uint32_t protectedNs = 0;
    std::vector<uint32_t> interfaces;
    uint32_t initializer = 0;
    std::vector<Trait> traits;
};

struct ClassInfo {
    uint32_t initializer = 0;
    std::vector<Trait> traits;
};

struct Script {
    uint32_t initializer = 0;
    std::vector<Trait> traits;
};

struct Body {
    uint32_t method = 0;
    uint32_t maxStack = 0;
    uint32_t localCount = 0;
    uint32_t initScopeDepth = 0;
    uint32_t maxScopeDepth = 0;
    uint32_t codeLength = 0;
    uint32_t exceptionCount = 0;
    std::vector<Trait> traits;
};

struct Block {
    uint16_t minorVersion = 0;
    uint16_t majorVersion = 0;
    // Index 0 of each pool is the implicit entry.
    std::vector<int32_t> ints{0};
    std::vector<uint32_t> uints{0};
    std::vector<double> doubles{0.0};
    std::vector<std::string> strings{""};
    std::vector<Namespace> namespaces{Namespace{}};
    std::vector<std::vector<uint32_t>> namespaceSets{{}};
    std::vector<Multiname> multinames{Multiname{}};
    std::vector<Method> methods;
    std::vector<Metadata> metadata;
    std::vector<Instance> instances;
    std::vector<ClassInfo> classes;
    std::vector<Script> scripts;
    std::vector<Body> bodies;

    // Text of pool entries for assertions: a namespace as "kind:uri" (kinds
    // "public", "internal", "protected", "staticprotected", "private",
    // "namespace"), a multiname as "uri::name" ("name" alone in the empty
    // public namespace), "{uri1,uri2}::name" for a namespace set,
    // "base.<param>" for a type name and "*" for index 0.
    std::string namespaceText(uint32_t index) const;
    std::string multinameText(uint32_t index) const;
    std::string stringAt(uint32_t index) const { return strings.at(index); }

    // The trait of that multiname text in a trait list; none when absent.
    const Trait* findTrait(const std::vector<Trait>& traits, const std::string& name) const;
    // The class index whose instance name has that text; -1 when absent.
    int classNamed(const std::string& name) const;
    // The body of a method; none when it has none.
    const Body* bodyOf(uint32_t method) const;
};

// Reads and checks a block. On a structural fault: none, and `error` says what
// and where (byte offset).
std::optional<Block> readBlock(std::span<const uint8_t> bytes, std::string& error);

}  // namespace AbcTest
