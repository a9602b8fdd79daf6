// Scaffolding for type tests: a small byte-code block written by hand
// (strings, namespaces, qualified names, method entries and type
// declarations in the block's own formats), the pool over it, and the types
// made from it the way the block reader makes them: newTraits at the
// declaration's position, then name, flags and initializer, methods bound to
// their type, and the type entered among the pool's own types so that type
// names resolve to it.
//
// With TXGC_STRESS=1 the pool (a local) keeps everything alive: its types
// through its type table, its methods and namespaces through its lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/abc/AbcEncoding.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolObject.h"
#include "vm/core/Toplevel.h"
#include "vm/types/Traits.h"
#include "vm/types/TraitsDeclaration.h"

namespace Nerith::testing {

// One trait of a declaration, as written in the block.
struct TestTrait {
    uint32_t name = 0;  // multiname index
    uint8_t kindByte = 0;
    uint32_t slotId = 0;
    uint32_t type = 0;  // multiname index of the slot type
    uint32_t valueIndex = 0;
    uint8_t valueKind = 0;
    uint32_t method = 0;  // method index; class index for class traits
    std::vector<uint32_t> metadata;

    static TestTrait slot(uint32_t name, uint32_t type, uint32_t slotId = 0) {
        TestTrait trait;
        trait.name = name;
        trait.kindByte = uint8_t(TraitTag::Slot);
        trait.slotId = slotId;
        trait.type = type;
        return trait;
    }
    static TestTrait constant(uint32_t name, uint32_t type, uint32_t valueIndex, uint8_t valueKind) {
        TestTrait trait = slot(name, type);
        trait.kindByte = uint8_t(TraitTag::Const);
        trait.valueIndex = valueIndex;
        trait.valueKind = valueKind;
        return trait;
    }
    static TestTrait function(TraitTag tag, uint32_t name, uint32_t method, uint8_t attrs = 0) {
        TestTrait trait;
        trait.name = name;
        trait.kindByte = uint8_t(uint8_t(tag) | attrs);
        trait.method = method;
        return trait;
    }
    TestTrait withMetadata(std::vector<uint32_t> indexes) const {
        TestTrait trait = *this;
        trait.kindByte |= kTraitAttrMetadata;
        trait.metadata = std::move(indexes);
        return trait;
    }
};

// A declaration written into the block, with what the reader would record.
struct TestDeclaration {
    uint32_t pos = 0;
    TraitsPosKind kind = TraitsPosKind::Instance;
    uint32_t name = 0;
    uint8_t flags = 0;
    uint32_t protectedNs = 0;
    std::vector<uint32_t> methods;
};

class TestBlock {
public:
    TestBlock() {
        appendAbcU16(m_bytes, kAbcMinorVersion);
        appendAbcU16(m_bytes, kAbcMajorVersion);
    }

    uint32_t string(const std::string& text) {
        for (uint32_t i = 0; i < m_strings.size(); i++) {
            if (m_strings[i].text == text)
                return i + 1;
        }
        m_strings.push_back({text, here()});
        appendAbcVarU32(m_bytes, uint32_t(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return uint32_t(m_strings.size());
    }

    // A package namespace ("" is the public one) or another kind.
    uint32_t ns(const char* uri, Namespace::Kind kind = Namespace::kPublic) {
        m_namespaces.push_back({uri, kind});
        return uint32_t(m_namespaces.size());
    }

    uint32_t qname(uint32_t ns, const std::string& name) {
        const uint32_t nameIndex = string(name);
        m_multinames.push_back(here());
        appendAbcU8(m_bytes, 0x07);
        appendAbcVarU32(m_bytes, ns);
        appendAbcVarU32(m_bytes, nameIndex);
        return uint32_t(m_multinames.size());
    }

    // A method_info entry; flags are the ABC method flags.
    uint32_t method(std::initializer_list<uint32_t> paramTypes = {}, uint32_t returnType = 0,
                    uint8_t flags = 0) {
        m_methods.push_back({here(), flags});
        appendAbcVarU32(m_bytes, uint32_t(paramTypes.size()));
        appendAbcVarU32(m_bytes, returnType);
        for (uint32_t type : paramTypes)
            appendAbcVarU32(m_bytes, type);
        appendAbcVarU32(m_bytes, 0);
        appendAbcU8(m_bytes, flags);
        return uint32_t(m_methods.size() - 1);
    }

    // An instance_info record (its initializer a new method entry).
    TestDeclaration instance(uint32_t name, uint32_t base, uint8_t flags, std::vector<TestTrait> traits,
                             std::initializer_list<uint32_t> interfaces = {}, uint32_t protectedNs = 0) {
        const uint32_t init = method();
        TestDeclaration decl;
        decl.pos = here();
        decl.kind = (flags & kInstanceInterface) != 0 ? TraitsPosKind::Interface : TraitsPosKind::Instance;
        decl.name = name;
        decl.flags = flags;
        decl.protectedNs = protectedNs;
        appendAbcVarU32(m_bytes, name);
        appendAbcVarU32(m_bytes, base);
        appendAbcU8(m_bytes, uint8_t(flags | (protectedNs != 0 ? kInstanceProtectedNs : 0)));
        if (protectedNs != 0)
            appendAbcVarU32(m_bytes, protectedNs);
        appendAbcVarU32(m_bytes, uint32_t(interfaces.size()));
        for (uint32_t itf : interfaces)
            appendAbcVarU32(m_bytes, itf);
        appendAbcVarU32(m_bytes, init);
        decl.methods.push_back(init);
        writeTraits(traits, decl);
        return decl;
    }

    // A method body's trait list: the activation scope of a method.
    TestDeclaration activation(std::vector<TestTrait> traits) {
        TestDeclaration decl;
        decl.pos = here();
        decl.kind = TraitsPosKind::Activation;
        writeTraits(traits, decl);
        return decl;
    }

    // A bare u30 (such as the type index of an exception handler); its
    // position.
    uint32_t u30(uint32_t value) {
        const uint32_t pos = here();
        appendAbcVarU32(m_bytes, value);
        return pos;
    }

    uint32_t intConstant(int32_t value) {
        m_ints.push_back(value);
        return uint32_t(m_ints.size());
    }
    uint32_t doubleConstant(double value) {
        m_doubles.push_back(value);
        return uint32_t(m_doubles.size());
    }

    // The pool over a copy of the bytes written so far.
    PoolObject* makePool(AvmCore& core) {
        TXgc::GC* gc = core.gc();
        PoolObject* pool =
            PoolObject::create(&core, PoolBytes::copyOf(gc, m_bytes.data(), uint32_t(m_bytes.size())), 4, 36);
        pool->initIntConstants(uint32_t(m_ints.size() + 1));
        for (uint32_t i = 0; i < m_ints.size(); i++)
            pool->setIntConstant(i + 1, m_ints[i]);
        pool->initUintConstants(1);
        pool->initDoubleConstants(uint32_t(m_doubles.size() + 1));
        for (uint32_t i = 0; i < m_doubles.size(); i++)
            pool->setDoubleConstant(i + 1, m_doubles[i]);
        pool->initStrings(uint32_t(m_strings.size() + 1), 4, uint32_t(m_bytes.size()));
        for (uint32_t i = 0; i < m_strings.size(); i++)
            pool->setStringPosition(i + 1, m_strings[i].pos);
        pool->initNamespaces(uint32_t(m_namespaces.size() + 1));
        for (uint32_t i = 0; i < m_namespaces.size(); i++) {
            const NamespaceEntry& entry = m_namespaces[i];
            String* uri = core.internCString(entry.uri);
            const TaggedValue prefix = uri == core.emptyString() ? stringValue(uri) : kUndefinedValue;
            pool->setNamespace(i + 1, Namespace::create(gc, prefix, uri, entry.kind, 36));
        }
        pool->initNamespaceSets(1);
        pool->initMultinames(uint32_t(m_multinames.size() + 1));
        for (uint32_t i = 0; i < m_multinames.size(); i++)
            pool->setMultinamePosition(i + 1, m_multinames[i]);
        pool->initMethods(uint32_t(m_methods.size()));
        for (uint32_t i = 0; i < m_methods.size(); i++)
            pool->setMethodInfo(
                i, MethodInfo::create(int32_t(i), pool, m_methods[i].pos, m_methods[i].flags, nullptr));
        pool->initClasses(0);
        return pool;
    }

private:
    struct StringEntry {
        std::string text;
        uint32_t pos;
    };
    struct NamespaceEntry {
        const char* uri;
        Namespace::Kind kind;
    };
    struct MethodEntry {
        uint32_t pos;
        uint8_t flags;
    };

    uint32_t here() const { return uint32_t(m_bytes.size()); }

    void writeTraits(const std::vector<TestTrait>& traits, TestDeclaration& decl) {
        appendAbcVarU32(m_bytes, uint32_t(traits.size()));
        for (const TestTrait& trait : traits) {
            appendAbcVarU32(m_bytes, trait.name);
            appendAbcU8(m_bytes, trait.kindByte);
            switch (TraitTag(trait.kindByte & 0x0F)) {
                case TraitTag::Slot:
                case TraitTag::Const:
                    appendAbcVarU32(m_bytes, trait.slotId);
                    appendAbcVarU32(m_bytes, trait.type);
                    appendAbcVarU32(m_bytes, trait.valueIndex);
                    if (trait.valueIndex != 0)
                        appendAbcU8(m_bytes, trait.valueKind);
                    break;
                case TraitTag::Method:
                case TraitTag::Getter:
                case TraitTag::Setter:
                    appendAbcVarU32(m_bytes, 0);
                    appendAbcVarU32(m_bytes, trait.method);
                    decl.methods.push_back(trait.method);
                    break;
                case TraitTag::Class:
                    appendAbcVarU32(m_bytes, trait.slotId);
                    appendAbcVarU32(m_bytes, trait.method);
                    break;
                case TraitTag::Function:
                    break;
            }
            if ((trait.kindByte & kTraitAttrMetadata) != 0) {
                appendAbcVarU32(m_bytes, uint32_t(trait.metadata.size()));
                for (uint32_t index : trait.metadata)
                    appendAbcVarU32(m_bytes, index);
            }
        }
    }

    std::vector<uint8_t> m_bytes;
    std::vector<StringEntry> m_strings;
    std::vector<NamespaceEntry> m_namespaces;
    std::vector<uint32_t> m_multinames;
    std::vector<MethodEntry> m_methods;
    std::vector<int32_t> m_ints;
    std::vector<double> m_doubles;
};

// The native part of the instances of the test's root types.
constexpr uint16_t kTestInstanceSize = 24;

// Makes the type the block reader would make for `decl`: named after its
// qualified name, dynamic unless sealed, final and interface as flagged, its
// initializer and methods bound to it, and entered among the pool's types.
inline Traits* makeTraits(PoolObject* pool, const TestDeclaration& decl, Traits* base,
                          uint16_t instanceSize = kTestInstanceSize, uint16_t slotOffset = 0) {
    Traits* traits = Traits::newTraits(pool, base, instanceSize, slotOffset, decl.pos, decl.kind);
    if (decl.name != 0) {
        Multiname name;
        pool->multinameAt(decl.name, name, nullptr);
        traits->setName(name.ns(), name.name());
        pool->ownTypes()->put(name.name(), name.ns(), traits);
    }
    if (decl.protectedNs != 0)
        traits->setProtectedNamespace(pool->namespaceAt(decl.protectedNs));
    if (decl.kind == TraitsPosKind::Instance || decl.kind == TraitsPosKind::Interface) {
        traits->setDynamic((decl.flags & kInstanceSealed) == 0);
        if ((decl.flags & kInstanceFinal) != 0)
            traits->setFinal();
    }
    for (size_t i = 0; i < decl.methods.size(); i++) {
        MethodInfo* method = pool->getMethodInfo(decl.methods[i]);
        method->bindToType(traits);
        if (i == 0 && decl.kind != TraitsPosKind::Activation)
            traits->setInitializer(method);
    }
    return traits;
}

// A root type without declaration that stands for a builtin type.
inline Traits* makeBuiltin(PoolObject* pool, uint32_t name, BuiltinType builtin) {
    TestDeclaration decl;
    decl.name = name;
    decl.flags = kInstanceSealed | kInstanceFinal;
    Traits* traits = makeTraits(pool, decl, nullptr);
    traits->setBuiltinType(builtin);
    return traits;
}

// A toplevel for the builders, which raise errors only when given one. It
// has no builtin classes, so an error is its bare id.
inline Toplevel* verifyingToplevel(AvmCore& core) {
    return new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
}

class TraitsTest : public CoreTest {};

}  // namespace Nerith::testing
