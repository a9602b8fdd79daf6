// Small byte-code blocks for tests of the constant pool and of methods. A
// BlockBuilder appends encoded entries to one byte vector and remembers
// where each lies; build() copies the bytes into a pool and fills the pool
// the way the block reader does (sections, positions, namespaces), so tests
// reach the pool's lazy paths exactly as parsed blocks do.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/abc/AbcEncoding.h"
#include "vm/core/AvmCore.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {

class BlockBuilder {
public:
    BlockBuilder() {
        appendAbcU16(m_bytes, kAbcMinorVersion);
        appendAbcU16(m_bytes, kAbcMajorVersion);
    }

    // ---- Constants (index 0 of every section is reserved) ----
    uint32_t addInt(int32_t value) {
        m_ints.push_back(value);
        return uint32_t(m_ints.size());
    }
    uint32_t addUint(uint32_t value) {
        m_uints.push_back(value);
        return uint32_t(m_uints.size());
    }
    uint32_t addDouble(double value) {
        m_doubles.push_back(value);
        return uint32_t(m_doubles.size());
    }
    // UTF-8 text.
    uint32_t addString(const std::string& text) {
        m_strings.push_back(position());
        appendAbcVarU32(m_bytes, uint32_t(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return uint32_t(m_strings.size());
    }
    uint32_t addNamespace(Namespace::Kind kind, const std::string& uri) {
        m_namespaces.emplace_back(kind, addString(uri));
        return uint32_t(m_namespaces.size());
    }
    uint32_t addNamespaceSet(std::vector<uint32_t> members) {
        m_sets.push_back(std::move(members));
        return uint32_t(m_sets.size());
    }

    // ---- Multinames: the kind byte and its fields ----
    uint32_t addMultiname(uint8_t kind, std::vector<uint32_t> fields) {
        m_multinames.push_back(position());
        m_bytes.push_back(kind);
        for (uint32_t field : fields)
            appendAbcVarU32(m_bytes, field);
        return uint32_t(m_multinames.size());
    }
    uint32_t addQName(uint32_t ns, uint32_t name) { return addMultiname(kNameQName, {ns, name}); }

    // ---- Methods ----
    struct Method {
        uint32_t returnType = 0;
        std::vector<uint32_t> paramTypes = {};
        uint32_t name = 0;
        uint8_t flags = 0;
        // {value index, kind} of each optional parameter (HAS_OPTIONAL).
        std::vector<std::pair<uint32_t, uint8_t>> optional = {};
    };
    // The position of the method_info entry.
    uint32_t addMethodInfo(const Method& method) {
        const uint32_t at = position();
        appendAbcVarU32(m_bytes, uint32_t(method.paramTypes.size()));
        appendAbcVarU32(m_bytes, method.returnType);
        for (uint32_t type : method.paramTypes)
            appendAbcVarU32(m_bytes, type);
        appendAbcVarU32(m_bytes, method.name);
        m_bytes.push_back(method.flags);
        if (method.flags & MethodInfo::kHasOptional) {
            appendAbcVarU32(m_bytes, uint32_t(method.optional.size()));
            for (auto [index, kind] : method.optional) {
                appendAbcVarU32(m_bytes, index);
                m_bytes.push_back(kind);
            }
        }
        return at;
    }
    // A method body without exceptions or traits; the position after its
    // method index, which is where MethodInfo expects it.
    uint32_t addBody(uint32_t maxStack, uint32_t localCount, uint32_t initScope, uint32_t maxScope) {
        appendAbcVarU32(m_bytes, 0);  // the method index
        const uint32_t at = position();
        for (uint32_t field : {maxStack, localCount, initScope, maxScope, 1u})
            appendAbcVarU32(m_bytes, field);
        m_bytes.push_back(0x47);  // returnvoid
        return at;
    }

    // ---- Metadata: a name and no items ----
    uint32_t addMetadata(uint32_t name) {
        m_metadata.push_back(position());
        appendAbcVarU32(m_bytes, name);
        appendAbcVarU32(m_bytes, 0);
        return uint32_t(m_metadata.size() - 1);
    }
    // A trait's metadata list (count, indexes); its position.
    uint32_t addMetadataList(std::vector<uint32_t> indexes) {
        const uint32_t at = position();
        appendAbcVarU32(m_bytes, uint32_t(indexes.size()));
        for (uint32_t index : indexes)
            appendAbcVarU32(m_bytes, index);
        return at;
    }

    // The pool, filled as the block reader fills it. Namespaces are made
    // without interning (the core's namespace table is not used here).
    PoolObject* build(AvmCore& core) const {
        PoolBytes* data = PoolBytes::copyOf(core.gc(), m_bytes.data(), uint32_t(m_bytes.size()));
        PoolObject* pool = PoolObject::create(&core, data, 4, PoolObject::kNewestApiVersion);
        pool->initIntConstants(uint32_t(m_ints.size() + 1));
        for (size_t i = 0; i < m_ints.size(); i++)
            pool->setIntConstant(uint32_t(i + 1), m_ints[i]);
        pool->initUintConstants(uint32_t(m_uints.size() + 1));
        for (size_t i = 0; i < m_uints.size(); i++)
            pool->setUintConstant(uint32_t(i + 1), m_uints[i]);
        pool->initDoubleConstants(uint32_t(m_doubles.size() + 1));
        for (size_t i = 0; i < m_doubles.size(); i++)
            pool->setDoubleConstant(uint32_t(i + 1), m_doubles[i]);
        pool->initStrings(uint32_t(m_strings.size() + 1), 4, uint32_t(m_bytes.size()));
        for (size_t i = 0; i < m_strings.size(); i++)
            pool->setStringPosition(uint32_t(i + 1), m_strings[i]);
        pool->initNamespaces(uint32_t(m_namespaces.size() + 1));
        for (size_t i = 0; i < m_namespaces.size(); i++) {
            String* uri = pool->stringAt(m_namespaces[i].second);
            pool->setNamespace(uint32_t(i + 1),
                               Namespace::create(core.gc(), kUndefinedValue, uri, m_namespaces[i].first,
                                                 PoolObject::kNewestApiVersion));
        }
        pool->initNamespaceSets(uint32_t(m_sets.size() + 1));
        for (size_t i = 0; i < m_sets.size(); i++) {
            NamespaceSet* set = NamespaceSet::create(core.gc(), uint32_t(m_sets[i].size()));
            for (size_t k = 0; k < m_sets[i].size(); k++)
                set->initNamespaceAt(uint32_t(k), pool->namespaceAt(m_sets[i][k]));
            pool->setNamespaceSet(uint32_t(i + 1), set);
        }
        pool->initMultinames(uint32_t(m_multinames.size() + 1));
        for (size_t i = 0; i < m_multinames.size(); i++)
            pool->setMultinamePosition(uint32_t(i + 1), m_multinames[i]);
        for (size_t i = 0; i < m_metadata.size(); i++)
            pool->setMetadataPosition(uint32_t(i), m_metadata[i]);
        return pool;
    }

    uint32_t position() const { return uint32_t(m_bytes.size()); }

private:
    std::vector<uint8_t> m_bytes;
    std::vector<int32_t> m_ints;
    std::vector<uint32_t> m_uints;
    std::vector<double> m_doubles;
    std::vector<uint32_t> m_strings;
    std::vector<std::pair<Namespace::Kind, uint32_t>> m_namespaces;
    std::vector<std::vector<uint32_t>> m_sets;
    std::vector<uint32_t> m_multinames;
    std::vector<uint32_t> m_metadata;
};

// A type of the pool with a builtin code, for declared types.
inline Traits* builtinTraits(PoolObject* pool, BuiltinType code) {
    Traits* type = Traits::newTraits(pool, nullptr, 0, 0, Traits::kNoPosition, TraitsPosKind::Instance);
    type->setBuiltinType(code);
    return type;
}

inline std::u16string widen(const char* text) {
    return std::u16string(text, text + std::strlen(text));
}

}  // namespace Nerith::testing
