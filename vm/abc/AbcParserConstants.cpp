// The constant pool: numbers, strings, namespaces, namespace sets and
// multinames. Numbers and namespaces are made at once; strings are only
// located (the pool makes each on first use); multinames are checked and
// located (the pool decodes each on use).
#include <vector>

#include "vm/abc/AbcParser.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "vm/names/ApiVersions.h"
#include "vm/core/AvmCore.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/abc/NativeBindingInstaller.h"
#include "vm/abc/PoolObject.h"

namespace Nerith {

void AbcParser::readConstantPool() {
    m_pool = PoolObject::create(m_core, m_data, position(), m_env.apiVersion);
    m_pool->setDomain(m_env.domain);
    m_pool->setMayHoldNatives(m_installer->bindsNatives());
    if (AotAbcDescriptor* descriptor = m_installer->descriptor()) {
        m_pool->setDescriptor(descriptor);
        descriptor->pool = m_pool;
        m_core->noteDescriptorBound(descriptor, m_pool);
    }
    m_pool->setVerboseFlags(m_core->config().verbose);

    readIntegerConstants();
    readStringConstants();
    readNamespaces();
    readNamespaceSets();
    readMultinames();
    checkTypeNames();
}

void AbcParser::readIntegerConstants() {
    uint32_t count = readCount();
    m_pool->initIntConstants(count);
    for (uint32_t i = 1; i < count; i++)
        m_pool->setIntConstant(i, readS32());

    count = readCount();
    m_pool->initUintConstants(count);
    for (uint32_t i = 1; i < count; i++)
        m_pool->setUintConstant(i, readU32());

    count = readCount();
    m_pool->initDoubleConstants(count);
    for (uint32_t i = 1; i < count; i++)
        m_pool->setDoubleConstant(i, readD64());
}

void AbcParser::readStringConstants() {
    const uint32_t count = readCount();
    const uint32_t dataStart = position();
    // Where each string's length lies; the pool learns them once the end of
    // the string data is known.
    std::vector<uint32_t> lengthPositions;
    lengthPositions.reserve(count);
    for (uint32_t i = 1; i < count; i++) {
        lengthPositions.push_back(position());
        const std::optional<uint32_t> length = m_in.readU30();
        // The bytes must end before the block does: a string is never the
        // last thing in a block.
        if (!length || *length >= m_in.remaining()) {
            m_pool->clearStrings();
            fail(kAbcCorrupt);
        }
        skipBytes(*length);
    }
    m_pool->initStrings(count, dataStart, position());
    for (uint32_t i = 1; i < count; i++)
        m_pool->setStringPosition(i, lengthPositions[i - 1]);
    m_stringCount = count > 0 ? count : 1;
}

namespace {

bool isNamespaceKind(uint8_t kind) {
    switch (kind) {
        case kConstantNamespace:
        case kConstantPackageNamespace:
        case kConstantPackageInternalNs:
        case kConstantProtectedNamespace:
        case kConstantExplicitNamespace:
        case kConstantStaticProtectedNs:
        case kConstantPrivateNs:
            return true;
        default:
            return false;
    }
}

}  // namespace

void AbcParser::registerMarkedUris(uint32_t count) {
    const uint32_t start = position();
    for (uint32_t i = 1; i < count; i++) {
        const uint8_t kind = readU8();
        if (!isNamespaceKind(kind))
            break;  // the entry's own read refuses it
        const uint32_t nameIndex = readU30();
        if ((kind != kConstantNamespace && kind != kConstantPackageNamespace) || nameIndex == 0)
            continue;
        String* uri = stringAt(nameIndex);
        int32_t version = 0;
        if (m_core->stripApiMarker(uri, version))
            m_core->registerVersionedUri(m_core->internString(uri));
    }
    seek(start);
}

void AbcParser::readNamespaces() {
    const uint32_t count = readCount();
    m_pool->initNamespaces(count);
    m_namespaceCount = count;
    const bool mayHoldNatives = m_pool->mayHoldNatives();
    // A library block may name one of its marked definitions without the
    // mark (a base class, a parameter type of another of its classes):
    // that name must be versioned as the definition is, so that it sees
    // it, whichever entry comes first.
    if (mayHoldNatives)
        registerMarkedUris(count);
    for (uint32_t i = 1; i < count; i++) {
        const uint8_t kind = readU8();
        Namespace::Kind nsKind;
        switch (kind) {
            case kConstantNamespace:
            case kConstantPackageNamespace:
                nsKind = Namespace::kPublic;
                break;
            case kConstantPackageInternalNs:
                nsKind = Namespace::kPackageInternal;
                break;
            case kConstantProtectedNamespace:
                nsKind = Namespace::kProtected;
                break;
            case kConstantExplicitNamespace:
                nsKind = Namespace::kExplicit;
                break;
            case kConstantStaticProtectedNs:
                nsKind = Namespace::kStaticProtected;
                break;
            case kConstantPrivateNs: {
                // Private namespaces equal only themselves: never interned,
                // so two entries with one URI are two namespaces.
                const uint32_t nameIndex = readU30();
                String* uri = nameIndex == 0 ? m_core->emptyString() : stringAt(nameIndex);
                m_pool->setNamespace(
                    i, Namespace::create(m_core->gc(), kNullStringValue, uri, Namespace::kPrivate, 0));
                continue;
            }
            default:
                fail(kAbcCpoolWrongType, {i});
        }
        const uint32_t nameIndex = readU30();
        String* uri = nameIndex == 0 ? m_core->constant(kStrUndefined) : stringAt(nameIndex);
        int32_t version = 0;
        const bool marked = m_core->stripApiMarker(uri, version);
        if (nsKind == Namespace::kPublic) {
            // Content names see the block's own version; library names
            // carry theirs, and a package an installer named is versioned
            // even where no mark says so.
            if (!mayHoldNatives)
                version = m_env.apiVersion;
            else if (!marked && m_core->uriHasVersions(uri))
                version = kApiVersionNewest;
        }
        m_pool->setNamespace(i, m_core->internNamespace(m_core->makeNamespace(uri, nsKind, version)));
    }
}

void AbcParser::readNamespaceSets() {
    const uint32_t count = readCount();
    m_pool->initNamespaceSets(count);
    m_namespaceSetCount = count;
    for (uint32_t i = 1; i < count; i++) {
        const uint32_t members = readCount();
        NamespaceSet* set = NamespaceSet::create(m_core->gc(), members);
        for (uint32_t j = 0; j < members; j++) {
            const uint32_t index = readU30();
            if (index == 0)
                fail(kAbcIllegalNamespace);
            set->initNamespaceAt(j, namespaceAt(index));
        }
        m_pool->setNamespaceSet(i, set);
    }
}

void AbcParser::readMultinames() {
    const uint32_t count = readCount();
    m_pool->initMultinames(count);
    m_multinameCount = count;
    auto readSetIndex = [&] {
        const uint32_t index = readU30();
        if (index == 0 || index >= m_namespaceSetCount)
            fail(kAbcCpoolIndexRange, {index, m_namespaceSetCount});
    };
    for (uint32_t i = 1; i < count; i++) {
        m_pool->setMultinamePosition(i, position());
        const uint8_t kind = readU8();
        switch (kind) {
            case kNameQName:
            case kNameQNameA:
                readNamespace();
                skipString();
                break;
            case kNameRTQName:
            case kNameRTQNameA:
                skipString();
                break;
            case kNameRTQNameL:
            case kNameRTQNameLA:
                break;
            case kNameMultiname:
            case kNameMultinameA:
                skipString();
                readSetIndex();
                break;
            case kNameMultinameL:
            case kNameMultinameLA:
                readSetIndex();
                break;
            case kNameTypeName: {
                const uint32_t base = readU30();
                if (base == 0 || base >= count)
                    fail(kAbcCpoolIndexRange, {base, count});
                if (readU30() != 1)
                    fail(kAbcCorrupt);
                const uint32_t parameter = readU30();
                if (parameter >= count)
                    fail(kAbcCpoolIndexRange, {parameter, count});
                break;
            }
            default:
                fail(kAbcCpoolWrongType, {i});
        }
    }
}

namespace {

// A validated TypeName entry's base and parameter indexes.
struct TypeNameLinks {
    uint32_t base;
    uint32_t parameter;
};

}  // namespace

void AbcParser::checkTypeNames() {
    const std::span<const uint8_t> bytes = m_bytes;
    auto kindOf = [&](uint32_t index) { return bytes[m_pool->multinamePosition(index)]; };
    auto linksOf = [&](uint32_t index) {
        AbcDecoder entry(bytes, m_pool->multinamePosition(index) + 1);
        TypeNameLinks links;
        links.base = *entry.readU30();
        entry.readU30();  // the parameter count, 1
        links.parameter = *entry.readU30();
        return links;
    };
    // A chain of parameters that comes back to an entry would never end
    // when the type is built. Each TypeName has one parameter, so the
    // chains form paths into cycles: every entry is walked once, marked
    // while on the walk and done after it, and a walk that meets an entry of
    // its own finds a cycle.
    enum : uint8_t { kUnseen, kOnWalk, kDone };
    std::vector<uint8_t> state(m_multinameCount, kUnseen);
    for (uint32_t i = 1; i < m_multinameCount; i++) {
        if (kindOf(i) != kNameTypeName)
            continue;
        if (kindOf(linksOf(i).base) == kNameTypeName)
            fail(kAbcCorrupt);
        if (state[i] != kUnseen)
            continue;
        uint32_t at = i;
        while (at != 0 && kindOf(at) == kNameTypeName && state[at] == kUnseen) {
            state[at] = kOnWalk;
            at = linksOf(at).parameter;
        }
        if (at != 0 && state[at] == kOnWalk)
            fail(kAbcCorrupt);
        for (at = i; at != 0 && state[at] == kOnWalk; at = linksOf(at).parameter)
            state[at] = kDone;
    }
}

}  // namespace Nerith
