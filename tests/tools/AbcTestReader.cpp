#include "AbcTestReader.h"

#include <cstring>
#include <set>
#include <stdexcept>

namespace AbcTest {

namespace {

struct ReadFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    Block run() {
        block_.minorVersion = u16();
        block_.majorVersion = u16();
        if (block_.majorVersion != 46 || block_.minorVersion != 16) {
            fail("version " + std::to_string(block_.majorVersion) + "." +
                 std::to_string(block_.minorVersion));
        }
        readPool();
        readMethods();
        readMetadata();
        uint32_t classCount = count("class count");
        for (uint32_t i = 0; i < classCount; ++i) {
            block_.instances.push_back(readInstance(classCount));
        }
        for (uint32_t i = 0; i < classCount; ++i) {
            ClassInfo info;
            info.initializer = methodIndex();
            info.traits = readTraits(classCount);
            block_.classes.push_back(std::move(info));
        }
        uint32_t scriptCount = count("script count");
        for (uint32_t i = 0; i < scriptCount; ++i) {
            Script script;
            script.initializer = methodIndex();
            script.traits = readTraits(classCount);
            block_.scripts.push_back(std::move(script));
        }
        readBodies(classCount);
        if (at_ != bytes_.size()) {
            fail(std::to_string(bytes_.size() - at_) + " bytes after the last section");
        }
        checkBindings();
        return std::move(block_);
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw ReadFault(what + " (at byte " + std::to_string(at_) + ")");
    }

    uint8_t u8() {
        if (at_ >= bytes_.size()) {
            fail("read beyond the end");
        }
        return bytes_[at_++];
    }

    uint16_t u16() {
        uint16_t low = u8();
        return static_cast<uint16_t>(low | (u8() << 8));
    }

    // The 32-bit variable-length form: up to five bytes, seven bits each.
    uint32_t u32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            uint8_t byte = u8();
            value |= static_cast<uint32_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0 || shift == 28) {
                break;
            }
        }
        return value;
    }

    uint32_t u30() {
        uint32_t value = u32();
        if (value >= (1u << 30)) {
            fail("u30 out of range");
        }
        return value;
    }

    uint32_t count(const char* what) {
        uint32_t value = u30();
        if (value > bytes_.size() - at_) {
            fail(std::string(what) + " larger than the bytes left");
        }
        return value;
    }

    uint32_t below(uint32_t limit, const char* what) {
        uint32_t value = u30();
        if (value >= limit) {
            fail(std::string(what) + " " + std::to_string(value) + " out of range " + std::to_string(limit));
        }
        return value;
    }

    uint32_t stringIndex() { return below(static_cast<uint32_t>(block_.strings.size()), "string index"); }
    uint32_t multinameIndex() {
        return below(static_cast<uint32_t>(block_.multinames.size()), "multiname index");
    }
    uint32_t methodIndex() { return below(static_cast<uint32_t>(block_.methods.size()), "method index"); }

    void readPool() {
        uint32_t n = count("int count");
        for (uint32_t i = 1; i < n; ++i) {
            block_.ints.push_back(static_cast<int32_t>(u32()));
        }
        n = count("uint count");
        for (uint32_t i = 1; i < n; ++i) {
            block_.uints.push_back(u32());
        }
        n = count("double count");
        for (uint32_t i = 1; i < n; ++i) {
            if (bytes_.size() - at_ < 8) {
                fail("double beyond the end");
            }
            uint64_t bits = 0;
            for (int b = 0; b < 8; ++b) {
                bits |= static_cast<uint64_t>(u8()) << (8 * b);
            }
            double value;
            std::memcpy(&value, &bits, sizeof value);
            block_.doubles.push_back(value);
        }
        n = count("string count");
        for (uint32_t i = 1; i < n; ++i) {
            uint32_t length = u30();
            if (length >= bytes_.size() - at_) {
                fail("string reaching the end of the block");
            }
            block_.strings.emplace_back(reinterpret_cast<const char*>(bytes_.data() + at_), length);
            at_ += length;
        }
        readNamespaces();
        readMultinames();
    }

    void readNamespaces() {
        uint32_t n = count("namespace count");
        static const std::set<uint8_t> kKinds = {0x05, 0x08, 0x16, 0x17, 0x18, 0x19, 0x1A};
        for (uint32_t i = 1; i < n; ++i) {
            Namespace ns;
            ns.kind = u8();
            if (!kKinds.contains(ns.kind)) {
                fail("namespace kind " + std::to_string(ns.kind));
            }
            ns.name = stringIndex();
            block_.namespaces.push_back(ns);
        }
        n = count("namespace set count");
        for (uint32_t i = 1; i < n; ++i) {
            uint32_t size = count("namespace set size");
            std::vector<uint32_t> set;
            for (uint32_t k = 0; k < size; ++k) {
                uint32_t ns = below(static_cast<uint32_t>(block_.namespaces.size()), "namespace index");
                if (ns == 0) {
                    fail("namespace 0 in a namespace set");
                }
                set.push_back(ns);
            }
            block_.namespaceSets.push_back(std::move(set));
        }
    }

    void readMultinames() {
        uint32_t n = count("multiname count");
        uint32_t nsCount = static_cast<uint32_t>(block_.namespaces.size());
        uint32_t setCount = static_cast<uint32_t>(block_.namespaceSets.size());
        for (uint32_t i = 1; i < n; ++i) {
            Multiname name;
            name.kind = u8();
            switch (name.kind) {
                case 0x07:
                case 0x0D:
                    name.ns = below(nsCount, "namespace index");
                    name.name = stringIndex();
                    break;
                case 0x09:
                case 0x0E:
                    name.name = stringIndex();
                    name.nsSet = below(setCount, "namespace set index");
                    if (name.nsSet == 0) {
                        fail("namespace set 0 in a multiname");
                    }
                    break;
                case 0x1D:
                    name.base = below(n, "type name base");
                    if (name.base == 0 || u30() != 1) {
                        fail("type name without base or with a parameter count other than 1");
                    }
                    name.parameter = below(n, "type parameter");
                    break;
                default:
                    fail("multiname kind " + std::to_string(name.kind));
            }
            block_.multinames.push_back(name);
        }
        for (const Multiname& name : block_.multinames) {
            if (name.kind == 0x1D && block_.multinames[name.base].kind == 0x1D) {
                fail("type name whose base is a type name");
            }
        }
    }

    void checkValue(const Value& value) {
        if (value.index == 0) {
            return;
        }
        size_t limit = 0;
        switch (value.kind) {
            case 0x01:
                limit = block_.strings.size();
                break;
            case 0x03:
                limit = block_.ints.size();
                break;
            case 0x04:
                limit = block_.uints.size();
                break;
            case 0x06:
                limit = block_.doubles.size();
                break;
            case 0x08:
            case 0x16:
            case 0x17:
            case 0x18:
            case 0x19:
            case 0x1A:
            case 0x05:
                limit = block_.namespaces.size();
                break;
            case 0x0A:
            case 0x0B:
            case 0x0C:
                return;
            default:
                fail("value kind " + std::to_string(value.kind));
        }
        if (value.index >= limit) {
            fail("value index " + std::to_string(value.index) + " out of range");
        }
    }

    void readMethods() {
        uint32_t n = count("method count");
        for (uint32_t m = 0; m < n; ++m) {
            Method method;
            uint32_t parameterCount = u30();
            method.returnType = multinameIndex();
            for (uint32_t p = 0; p < parameterCount; ++p) {
                method.parameterTypes.push_back(multinameIndex());
            }
            method.name = stringIndex();
            method.flags = u8();
            if ((method.flags & 0x08) != 0) {
                uint32_t optionalCount = u30();
                if (optionalCount == 0 || optionalCount > parameterCount) {
                    fail("optional count " + std::to_string(optionalCount));
                }
                for (uint32_t o = 0; o < optionalCount; ++o) {
                    Value value;
                    value.index = u30();
                    value.kind = u8();
                    checkValue(value);
                    method.optionals.push_back(value);
                }
            }
            if ((method.flags & 0x80) != 0) {
                for (uint32_t p = 0; p < parameterCount; ++p) {
                    stringIndex();
                }
            }
            block_.methods.push_back(std::move(method));
        }
    }

    void readMetadata() {
        uint32_t n = count("metadata count");
        for (uint32_t i = 0; i < n; ++i) {
            Metadata metadata;
            metadata.name = stringIndex();
            if (metadata.name == 0) {
                fail("metadata without name");
            }
            uint32_t items = count("metadata item count");
            std::vector<uint32_t> keys;
            for (uint32_t k = 0; k < items; ++k) {
                keys.push_back(stringIndex());
            }
            for (uint32_t k = 0; k < items; ++k) {
                metadata.items.emplace_back(keys[k], stringIndex());
            }
            block_.metadata.push_back(std::move(metadata));
        }
    }

    // A definition name: a QName with namespace and name, or a namespace-set
    // multiname (library blocks name versioned definitions that way).
    uint32_t definitionName() {
        uint32_t index = multinameIndex();
        const Multiname& name = block_.multinames[index];
        bool qname = name.kind == 0x07 && name.ns != 0 && name.name != 0;
        bool versioned = name.kind == 0x09 && name.name != 0;
        if (!qname && !versioned) {
            fail("definition name " + std::to_string(index) + " is not a qualified name");
        }
        return index;
    }

    std::vector<Trait> readTraits(uint32_t classCount) {
        std::vector<Trait> traits;
        uint32_t n = count("trait count");
        for (uint32_t i = 0; i < n; ++i) {
            Trait trait;
            trait.name = definitionName();
            uint8_t kind = u8();
            trait.kind = kind & 0x0F;
            trait.attributes = kind & 0xF0;
            switch (trait.kind) {
                case 0:
                case 6:
                    trait.slotId = u30();
                    trait.typeName = multinameIndex();
                    trait.value.index = u30();
                    if (trait.value.index != 0) {
                        trait.value.kind = u8();
                    }
                    checkValue(trait.value);
                    break;
                case 1:
                case 2:
                case 3:
                    u30();
                    trait.methodIndex = methodIndex();
                    break;
                case 4:
                    trait.slotId = u30();
                    trait.classIndex = below(classCount, "class index");
                    break;
                default:
                    fail("trait kind " + std::to_string(trait.kind));
            }
            if ((trait.attributes & 0x40) != 0) {
                uint32_t metadataCount = count("trait metadata count");
                for (uint32_t k = 0; k < metadataCount; ++k) {
                    trait.metadata.push_back(
                        below(static_cast<uint32_t>(block_.metadata.size()), "metadata index"));
                }
            }
            traits.push_back(std::move(trait));
        }
        return traits;
    }

    Instance readInstance(uint32_t classCount) {
        Instance instance;
        instance.name = definitionName();
        instance.superName = multinameIndex();
        instance.flags = u8();
        if ((instance.flags & 0x08) != 0) {
            instance.protectedNs =
                below(static_cast<uint32_t>(block_.namespaces.size()), "protected namespace");
        }
        uint32_t interfaceCount = count("interface count");
        for (uint32_t i = 0; i < interfaceCount; ++i) {
            uint32_t interface = multinameIndex();
            if (interface == 0) {
                fail("interface name 0");
            }
            instance.interfaces.push_back(interface);
        }
        instance.initializer = methodIndex();
        instance.traits = readTraits(classCount);
        return instance;
    }

    void readBodies(uint32_t classCount) {
        uint32_t n = count("body count");
        std::set<uint32_t> seen;
        for (uint32_t i = 0; i < n; ++i) {
            Body body;
            body.method = methodIndex();
            if (!seen.insert(body.method).second) {
                fail("second body for method " + std::to_string(body.method));
            }
            body.maxStack = u30();
            body.localCount = u30();
            body.initScopeDepth = u30();
            body.maxScopeDepth = u30();
            body.codeLength = u30();
            if (body.codeLength >= bytes_.size() - at_) {
                fail("code beyond the end");
            }
            at_ += body.codeLength;
            body.exceptionCount = u30();
            for (uint32_t e = 0; e < body.exceptionCount; ++e) {
                u30();
                u30();
                u30();
                multinameIndex();
                multinameIndex();
            }
            body.traits = readTraits(classCount);
            bool needsActivation = (block_.methods[body.method].flags & 0x02) != 0;
            if (!body.traits.empty() && !needsActivation) {
                fail("activation traits without the need-activation flag");
            }
            block_.bodies.push_back(std::move(body));
        }
    }

    // Every method is bound once (as an initializer or by a trait); interface
    // methods and native methods have no body.
    void checkBindings() {
        std::vector<int> bound(block_.methods.size(), 0);
        std::set<uint32_t> interfaceMethods;
        auto bind = [&](uint32_t method) {
            if (++bound[method] > 1) {
                fail("method " + std::to_string(method) + " bound twice");
            }
        };
        auto bindTraits = [&](const std::vector<Trait>& traits, bool isInterface) {
            for (const Trait& trait : traits) {
                if (trait.kind >= 1 && trait.kind <= 3) {
                    bind(trait.methodIndex);
                    if (isInterface) {
                        interfaceMethods.insert(trait.methodIndex);
                    }
                }
            }
        };
        for (size_t i = 0; i < block_.instances.size(); ++i) {
            bool isInterface = (block_.instances[i].flags & 0x04) != 0;
            bind(block_.instances[i].initializer);
            if (isInterface) {
                interfaceMethods.insert(block_.instances[i].initializer);
            }
            bindTraits(block_.instances[i].traits, isInterface);
            bind(block_.classes[i].initializer);
            bindTraits(block_.classes[i].traits, false);
        }
        for (const Script& script : block_.scripts) {
            bind(script.initializer);
            bindTraits(script.traits, false);
        }
        for (const Body& body : block_.bodies) {
            if (interfaceMethods.contains(body.method)) {
                fail("interface method " + std::to_string(body.method) + " has a body");
            }
            if ((block_.methods[body.method].flags & 0x20) != 0) {
                fail("native method " + std::to_string(body.method) + " has a body");
            }
        }
    }

    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    Block block_;
};

const char* namespaceKindName(uint8_t kind) {
    switch (kind) {
        case 0x05:
            return "private";
        case 0x08:
            return "namespace";
        case 0x16:
            return "public";
        case 0x17:
            return "internal";
        case 0x18:
            return "protected";
        case 0x1A:
            return "staticprotected";
        default:
            return "other";
    }
}

}  // namespace

std::string Block::namespaceText(uint32_t index) const {
    const Namespace& ns = namespaces.at(index);
    return std::string(namespaceKindName(ns.kind)) + ":" + strings.at(ns.name);
}

std::string Block::multinameText(uint32_t index) const {
    if (index == 0) {
        return "*";
    }
    const Multiname& name = multinames.at(index);
    switch (name.kind) {
        case 0x07: {
            const Namespace& ns = namespaces.at(name.ns);
            bool plain = ns.kind == 0x16 && strings.at(ns.name).empty();
            return plain ? strings.at(name.name) : strings.at(ns.name) + "::" + strings.at(name.name);
        }
        case 0x09: {
            std::string text = "{";
            const std::vector<uint32_t>& set = namespaceSets.at(name.nsSet);
            for (size_t i = 0; i < set.size(); ++i) {
                text += (i == 0 ? "" : ",") + strings.at(namespaces.at(set[i]).name);
            }
            return text + "}::" + strings.at(name.name);
        }
        case 0x1D:
            return multinameText(name.base) + ".<" + multinameText(name.parameter) + ">";
        default:
            return "?";
    }
}

const Trait* Block::findTrait(const std::vector<Trait>& traits, const std::string& name) const {
    for (const Trait& trait : traits) {
        if (multinameText(trait.name) == name) {
            return &trait;
        }
    }
    return nullptr;
}

int Block::classNamed(const std::string& name) const {
    for (size_t i = 0; i < instances.size(); ++i) {
        if (multinameText(instances[i].name) == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const Body* Block::bodyOf(uint32_t method) const {
    for (const Body& body : bodies) {
        if (body.method == method) {
            return &body;
        }
    }
    return nullptr;
}

std::optional<Block> readBlock(std::span<const uint8_t> bytes, std::string& error) {
    try {
        return Reader(bytes).run();
    } catch (const ReadFault& fault) {
        error = fault.what();
        return std::nullopt;
    }
}

}  // namespace AbcTest
