// PoolObject: one parsed byte-code block. Its constants, where its
// multinames and metadata lie in the block, its methods, the types of its
// classes and scripts, its name tables and its API version.
//
// The block reader fills a pool section by section (the init and set
// operations below, in block order) and then only reads it; everything else
// reads constants through it. Values are made lazily: a string constant is
// decoded and interned the first time it is asked for, a boxed default value
// the first time a signature needs it, and the table of decoded multinames
// the first time a method name or compiled code needs it.
//
// Positions are byte offsets from the first byte of the block (PoolBytes).
//
// Errors: operations that take a Toplevel raise their VerifyError through it
// (PoolErrors.h); given none, they answer none (null) or undefined.
//
// Files: PoolObject.cpp (the record, constants, lookups, names),
// PoolDefaultValues.cpp (default values of parameters and slots),
// PoolTypes.cpp (type names to types), PoolStringTable, PoolNameTable,
// PoolBytes.
//
// Not here yet: per-method debugger records (the debugger does not exist).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "memory/DataList.h"
#include "memory/GCList.h"
#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "memory/RCList.h"
#include "memory/TaggedValueList.h"
#include "memory/UnmanagedPointerList.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/names/Namespace.h"
#include "vm/abc/PoolBytes.h"
#include "vm/abc/PoolNameTable.h"
#include "vm/abc/PoolStringTable.h"
#include "vm/values/TaggedValue.h"

namespace Nerith {

class AvmCore;
class Domain;
class MethodInfo;
class Multiname;
class Namespace;
class NamespaceSet;
class PoolDeathWatch;
class String;
class Toplevel;
class Traits;
struct AotAbcDescriptor;

// The constant kinds of default values and slot values.
enum PoolConstantKind : uint8_t {
    kConstantUtf8 = 0x01,
    kConstantInt = 0x03,
    kConstantUInt = 0x04,
    kConstantPrivateNs = 0x05,
    kConstantDouble = 0x06,
    kConstantNamespace = 0x08,
    kConstantFalse = 0x0A,
    kConstantTrue = 0x0B,
    kConstantNull = 0x0C,
    kConstantPackageNamespace = 0x16,
    kConstantPackageInternalNs = 0x17,
    kConstantProtectedNamespace = 0x18,
    kConstantExplicitNamespace = 0x19,
    kConstantStaticProtectedNs = 0x1A,
};

// The kinds of multiname entries.
enum PoolMultinameKind : uint8_t {
    kNameQName = 0x07,
    kNameQNameA = 0x0D,
    kNameRTQName = 0x0F,
    kNameRTQNameA = 0x10,
    kNameRTQNameL = 0x11,
    kNameRTQNameLA = 0x12,
    kNameMultiname = 0x09,
    kNameMultinameA = 0x0E,
    kNameMultinameL = 0x1B,
    kNameMultinameLA = 0x1C,
    kNameTypeName = 0x1D,
};

class PoolObject final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;
    // The API version of the library blocks (and the newest one).
    static constexpr int32_t kNewestApiVersion = 36;

    // A pool over `data`, whose constant pool starts at `constantPoolStart`
    // (the byte after the version word).
    static PoolObject* create(AvmCore* core, PoolBytes* data, uint32_t constantPoolStart, int32_t apiVersion);
    ~PoolObject() override;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // ---- The block ----
    AvmCore* core() const { return m_core; }
    PoolBytes* data() const { return m_data; }
    const uint8_t* abcStart() const { return m_data->bytes(); }
    uint32_t abcLength() const { return m_data->length(); }
    std::span<const uint8_t> bytes() const { return m_data->span(); }
    uint32_t constantPoolStart() const { return m_constantPoolStart; }
    int32_t apiVersion() const { return m_apiVersion; }

    // ---- Set by the block reader ----
    Domain* domain() const { return m_domain; }
    void setDomain(Domain* domain) { m_domain = domain; }
    // Whether the block was parsed with native bindings (an installer with
    // methods or classes, or a native method in verify-only mode): such a
    // block may name types with namespace sets.
    bool mayHoldNatives() const { return m_mayHoldNatives; }
    void setMayHoldNatives(bool on) { m_mayHoldNatives = on; }
    AotAbcDescriptor* descriptor() const { return m_descriptor; }
    void setDescriptor(AotAbcDescriptor* descriptor) { m_descriptor = descriptor; }
    uint32_t verboseFlags() const { return m_verboseFlags; }
    void setVerboseFlags(uint32_t flags) { m_verboseFlags = flags; }
    // The process-wide number of method 0; -1 until set.
    int32_t firstMethodNumber() const { return m_firstMethodNumber; }
    void setFirstMethodNumber(int32_t number) { m_firstMethodNumber = number; }

    // ---- Numeric constants ----
    // Each section has `count` entries; entry 0 is 0 (NaN for doubles).
    void initIntConstants(uint32_t count);
    void setIntConstant(uint32_t index, int32_t value) { m_intConstants.set(index, value); }
    void initUintConstants(uint32_t count);
    void setUintConstant(uint32_t index, uint32_t value) { m_uintConstants.set(index, value); }
    void initDoubleConstants(uint32_t count);
    // Boxes the double now.
    void setDoubleConstant(uint32_t index, double value);
    uint32_t intCount() const { return m_intConstants.length(); }
    uint32_t uintCount() const { return m_uintConstants.length(); }
    uint32_t doubleCount() const { return m_doubleConstants.length(); }
    int32_t intConstant(uint32_t index) const { return m_intConstants.get(index); }
    uint32_t uintConstant(uint32_t index) const { return m_uintConstants.get(index); }
    TaggedValue doubleConstant(uint32_t index) const { return m_doubleConstants.get(index); }

    // ---- Strings ----
    // `count` cells, cell 0 the empty string; the string data lies in
    // [dataStart, dataEnd) of the block.
    void initStrings(uint32_t count, uint32_t dataStart, uint32_t dataEnd);
    // Cell `index` is the string whose u30 length lies at `lengthPosition`.
    void setStringPosition(uint32_t index, uint32_t lengthPosition) {
        m_strings->setPosition(index, lengthPosition);
    }
    // Every cell emptied (the string section turned out corrupt).
    void clearStrings() { m_strings->clear(); }
    uint32_t stringCount() const { return m_strings->count(); }
    uint32_t stringDataStart() const { return m_stringDataStart; }
    uint32_t stringDataEnd() const { return m_stringDataEnd; }
    // The string of a valid index, made and interned on first use. The
    // pool holds it from then on.
    String* stringAt(uint32_t index);

    // ---- Namespaces and namespace sets ----
    // `count` entries; entry 0 is none.
    void initNamespaces(uint32_t count);
    void setNamespace(uint32_t index, Namespace* ns) { m_namespaces.set(index, ns); }
    uint32_t namespaceCount() const { return m_namespaces.length(); }
    Namespace* namespaceAt(uint32_t index) const { return m_namespaces.get(index); }
    void initNamespaceSets(uint32_t count);
    void setNamespaceSet(uint32_t index, NamespaceSet* set) { m_namespaceSets.set(index, set); }
    uint32_t namespaceSetCount() const { return m_namespaceSets.length(); }
    NamespaceSet* namespaceSetAt(uint32_t index) const { return m_namespaceSets.get(index); }

    // ---- Multinames ----
    // `count` entries; entry 0 is none.
    void initMultinames(uint32_t count);
    // Where entry `index` (its kind byte) lies in the block.
    void setMultinamePosition(uint32_t index, uint32_t position) {
        m_multinamePositions.set(index, position);
    }
    uint32_t multinameCount() const { return m_multinamePositions.length(); }
    uint32_t multinamePosition(uint32_t index) const { return m_multinamePositions.get(index); }
    // Fills `name` from the entry at `position` (the reader has validated
    // it). A kind that is not a multiname kind leaves `name` unchanged.
    void decodeMultiname(uint32_t position, Multiname& name);
    // Entry `index` decoded. With a toplevel: 1032 for index 0 or beyond
    // the count; 1033 for a name that is not a plain qualified name (one
    // namespace, or a set in a pool that may hold natives, a name, no
    // attribute and nothing given at run time). Without: the record is left
    // as it is for a bad index, and wrong types are returned as decoded.
    void multinameAt(uint32_t index, Multiname& name, Toplevel* toplevel);

    // ---- Types (PoolTypes.cpp) ----
    // The type named by multiname `index`: none (the any type) for 0; a
    // TypeName instantiates Vector.<T>. With a toplevel: 1032 out of range,
    // ReferenceError 1008 ambiguous, 1014 not found, 1022 void where
    // `allowVoid` is false. Without, failures give none.
    Traits* typeFromNameIndex(uint32_t index, Toplevel* toplevel, bool allowVoid);
    // Vector.<parameter> for the generic Vector type; none for any other base.
    Traits* vectorTypeFor(Toplevel* toplevel, Traits* base, Traits* parameter);
    // The types this block defines that its domain chain did not, a cache
    // of resolved type names, and the same two for script definitions (the
    // domain manager reads and fills them).
    MultinameTypeTable* ownTypes() const { return m_ownTypes; }
    MultinameTypeTable* typeCache() const { return m_typeCache; }
    MultinameScriptTable* ownScripts() const { return m_ownScripts; }
    MultinameScriptTable* scriptCache() const { return m_scriptCache; }

    // ---- Default values (PoolDefaultValues.cpp) ----
    // The value of constant `index` of `kind` for a parameter or slot of
    // `declaredType` (null: any). Index 0 gives the type's zero. With a
    // toplevel: 1032 for an index beyond the kind's count, 1102 for an
    // unknown kind or a value that does not fit the type. Without, those
    // give undefined.
    TaggedValue defaultValueFor(Toplevel* toplevel, uint32_t index, uint8_t kind, Traits* declaredType);
    static bool defaultFitsType(TaggedValue value, Traits* declaredType);

    // ---- Methods, classes, scripts, metadata ----
    void initMethods(uint32_t count);
    void setMethodInfo(uint32_t index, MethodInfo* method) { m_methods.set(index, method); }
    uint32_t methodCount() const { return m_methods.length(); }
    MethodInfo* getMethodInfo(uint32_t index) const { return m_methods.get(index); }
    void initClasses(uint32_t count);
    void setClassTraits(uint32_t index, Traits* traits) { m_classTypes.set(index, traits); }
    uint32_t classCount() const { return m_classTypes.length(); }
    Traits* classTraits(uint32_t index) const { return m_classTypes.get(index); }
    void addScriptTraits(Traits* traits) { m_scriptTypes.add(traits); }
    uint32_t scriptCount() const { return m_scriptTypes.length(); }
    Traits* scriptTraits(uint32_t index) const { return m_scriptTypes.get(index); }
    // Where metadata entry `index` (its name index) lies in the block.
    void setMetadataPosition(uint32_t index, uint32_t position) { m_metadataPositions.set(index, position); }
    uint32_t metadataCount() const { return m_metadataPositions.length(); }
    uint32_t metadataPosition(uint32_t index) const { return m_metadataPositions.get(index); }
    // Whether one of the metadata entries listed at `position` (a count and
    // that many metadata indexes, after a trait) is named `name` (interned).
    bool hasMetadataNamed(uint32_t position, const String* name);

    // ---- Method names ----
    // Made by the reader only when the core keeps method names: one entry
    // per method, a string index (positive), minus the multiname index of
    // the trait that binds the method (negative), or 0.
    void initMethodNames(uint32_t count);
    bool keepsMethodNames() const { return m_keepsMethodNames; }
    void setMethodNameEntry(uint32_t index, int32_t entry) { m_methodNames.set(index, entry); }
    int32_t methodNameEntry(uint32_t index) const { return m_methodNames.get(index); }
    // The method's name: its string, or its binding trait's name ("uri::"
    // for a public-kind namespace with a URI, then the name); null when the
    // pool keeps no names or the method has none.
    String* methodNameFor(uint32_t index);
    // How type and method names print: "uri::" only for a public-kind
    // namespace with a non-empty URI, then the name ("" for none).
    static String* qualifiedName(AvmCore* core, const Namespace* ns, String* name);

    // ---- The decoded multinames ----
    // Made once, on first need.
    PoolNameTable* buildNameTable();
    PoolNameTable* nameTable() const { return m_nameTable; }

    // ---- Strings outliving the block ----
    // Gives every string made from this pool that still reads the block's
    // bytes its own copy of its characters. Runs when the collector has
    // found the pool dead, before its bytes go (PoolDeathWatch), then
    // skipping the strings that die with it; nothing happens while the
    // collector itself is being destroyed.
    void detachStrings();

private:
    PoolObject(AvmCore* core, PoolBytes* data, uint32_t constantPoolStart, int32_t apiVersion);

    // The seam to the domain manager: the type a plain (not parameterised)
    // name resolves to, nullptr, or the ambiguity marker.
    Traits* findTypeByMultiname(const Multiname& name);
    // The count of the constant section a default-value kind reads; none
    // for the kinds without one (false, true, null, and unknown kinds).
    std::optional<uint32_t> sectionCount(uint8_t kind) const;
    // The boxed form of a large int or uint constant, cached.
    TaggedValue cachedNumberValue(TXgc::TaggedValueList& cache, uint32_t index, double value);

    AvmCore* const m_core;
    TXgc::DataList<int32_t> m_intConstants;
    TXgc::DataList<uint32_t> m_uintConstants;
    TXgc::TaggedValueList m_doubleConstants;
    TXgc::RCList<Namespace> m_namespaces;
    TXgc::GCList<NamespaceSet> m_namespaceSets;
    // Boxed int and uint constants beyond the integer range, by index;
    // the null object word until first made.
    TXgc::TaggedValueList m_intValues;
    TXgc::TaggedValueList m_uintValues;
    TXgc::DataList<uint32_t> m_multinamePositions;
    TXgc::DataList<uint32_t> m_metadataPositions;
    TXgc::GCMember<Domain> m_domain;
    TXgc::GCMember<PoolNameTable> m_nameTable;
    TXgc::GCMember<MultinameTypeTable> m_ownTypes;
    TXgc::GCMember<MultinameTypeTable> m_typeCache;
    TXgc::GCMember<MultinameScriptTable> m_ownScripts;
    TXgc::GCMember<MultinameScriptTable> m_scriptCache;
    TXgc::GCMember<PoolBytes> m_data;
    const uint32_t m_constantPoolStart;
    uint32_t m_stringDataStart = 0;
    uint32_t m_stringDataEnd = 0;
    TXgc::GCMember<PoolStringTable> m_strings;
    TXgc::GCList<Traits> m_classTypes;
    TXgc::GCList<Traits> m_scriptTypes;
    TXgc::GCList<MethodInfo> m_methods;
    // Filled only while the core keeps method names.
    TXgc::DataList<int32_t> m_methodNames;
    bool m_keepsMethodNames = false;
    const int32_t m_apiVersion;
    int32_t m_firstMethodNumber = -1;
    uint32_t m_verboseFlags = 0;
    bool m_mayHoldNatives = false;
    AotAbcDescriptor* m_descriptor = nullptr;
    // Only for bytes that die with the pool.
    PoolDeathWatch* m_deathWatch = nullptr;
};

}  // namespace Nerith
