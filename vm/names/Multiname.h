// Multiname: the name of every property lookup. A local name (or any name,
// or a name given at run time) paired with one namespace, a namespace set to
// choose from, any namespace, or a namespace given at run time.
//
// Multiname is a small value record that lives on the stack or inside
// other records, with plain pointers: the conservative stack scan keeps
// its name and namespaces alive. Inside a collected object a multiname is
// kept as a HeapMultiname, whose stores count the name and a single
// namespace (a namespace set is not counted) and take the collector's
// barriers.
//
// Both the name and the namespaces are interned, so matching compares
// them by identity.
#pragma once

#include <cstdint>

namespace TXgc {
class GC;
class GCBase;
}

namespace Nerith {

class Namespace;
class NamespaceSet;
class String;
class TextWriter;

class Multiname {
public:
    enum Flags : uint32_t {
        kAttr = 0x01,       // an attribute name (@x)
        kQName = 0x02,      // a single namespace
        kRtns = 0x04,       // the namespace is given at run time
        kRtname = 0x08,     // the name is given at run time
        kNsset = 0x10,      // the namespace field holds a NamespaceSet
        kTypeParam = 0x20,  // a parameterised type name (Vector.<T>)
    };

    // What format writes.
    enum FormatMode : int32_t { kFormatFull = 0, kFormatNameOnly = 1, kFormatNamespacesOnly = 2 };

    // ---- Construction ----
    // Any name in any namespace.
    Multiname() = default;
    // The qualified name ns::name.
    Multiname(Namespace* ns, String* name);
    // name in one of the set's namespaces.
    Multiname(NamespaceSet* set, String* name);

    // ---- Fields ----
    // Null for any name (and for a runtime name not supplied yet).
    String* name() const { return m_name; }
    // The single namespace; null when the multiname holds a set.
    Namespace* ns() const { return isNsset() ? nullptr : reinterpret_cast<Namespace*>(m_namespaceOrSet); }
    // The set; null when the multiname holds a single namespace.
    NamespaceSet* namespaceSet() const {
        return isNsset() ? reinterpret_cast<NamespaceSet*>(m_namespaceOrSet) : nullptr;
    }
    // The namespace, or namespace i of the set; null when there is none.
    Namespace* firstNamespace(uint32_t i = 0) const;
    // 1 for a single namespace, the set's count, 0 for none.
    uint32_t namespaceCount() const;
    uint32_t flags() const { return m_flags; }
    // For kTypeParam: the pool's multiname index of the type parameter.
    uint32_t typeParameter() const { return m_typeParameter; }

    // ---- Flags ----
    bool isAttr() const { return (m_flags & kAttr) != 0; }
    bool isQName() const { return (m_flags & kQName) != 0; }
    bool isRtns() const { return (m_flags & kRtns) != 0; }
    bool isRtname() const { return (m_flags & kRtname) != 0; }
    bool isNsset() const { return (m_flags & kNsset) != 0; }
    bool isParameterizedType() const { return (m_flags & kTypeParam) != 0; }
    bool isRuntime() const { return (m_flags & (kRtns | kRtname)) != 0; }
    // No name and no runtime name.
    bool isAnyName() const { return m_name == nullptr && !isRtname(); }
    // No namespace, no runtime namespace, no set.
    bool isAnyNamespace() const { return m_namespaceOrSet == 0 && (m_flags & (kRtns | kNsset)) == 0; }
    // A compile-time name (no runtime part, not an attribute) in a public
    // namespace or in a set that holds one: the names that dynamic
    // properties and the prototypes of primitives answer to.
    bool isPlainPublicName() const;

    // ---- Changes ----
    void setName(String* name) { m_name = name; }
    // A single namespace: clears kNsset.
    void setNamespace(Namespace* ns);
    // A set: sets kNsset.
    void setNamespaceSet(NamespaceSet* set);
    // Every flag at once; the caller keeps kNsset in step with the field.
    void setFlags(uint32_t flags) { m_flags = flags; }
    void setAttr(bool on) { setFlag(kAttr, on); }
    void setQName(bool on) { setFlag(kQName, on); }
    void setRtns(bool on) { setFlag(kRtns, on); }
    void setRtname(bool on) { setFlag(kRtname, on); }
    // Sets kTypeParam with the parameter's index.
    void setTypeParameter(uint32_t index);

    // ---- Matching ----
    // Whether this name, as a pattern, covers the qualified name q (whose
    // namespace is its first namespace when it holds a set). Namespaces
    // match by URI and kind: API versions are not compared. A null q stands
    // for no name at all: only a pattern with any name covers it, when it is
    // not a QName or has any namespace.
    bool matches(const Multiname* q) const;

    // ---- Output ----
    // The debugging forms: "ns::name", "@name", "*::*", "[]::[]",
    // "{public,a.b}::x" and their parts (see MultinamePrinting.cpp).
    void format(TextWriter& writer, FormatMode mode = kFormatFull) const;
    // "@" for an attribute, "uri::" unless ns is the public namespace (or,
    // with publicKindOnly, is not of kind public), then the name.
    static void printNamespaceAndName(TextWriter& writer, const Namespace* ns, const String* name, bool attr,
                                      bool publicKindOnly);
    // The name of a type or method: "uri::" only for a public-kind
    // namespace with a non-empty URI, then the name.
    static void printQualified(TextWriter& writer, const Namespace* ns, const String* name);

private:
    friend class HeapMultiname;

    void setFlag(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

    String* m_name = nullptr;
    // A Namespace*, or a NamespaceSet* while kNsset is set.
    uintptr_t m_namespaceOrSet = 0;
    uint32_t m_flags = 0;
    uint32_t m_typeParameter = 0;
};

// A multiname stored inside a collected object (or a root). Its name and a
// single namespace are counted references; a set is an ordinary collected
// pointer. Every store takes the matching barrier, and a store that turns a
// namespace into a set (or back) releases the old field by its own kind
// first.
class HeapMultiname {
public:
    HeapMultiname() = default;
    explicit HeapMultiname(const Multiname& value) { set(value); }
    // Drops the counted references without a barrier: the holder is dying.
    ~HeapMultiname();
    HeapMultiname(const HeapMultiname&) = delete;
    HeapMultiname& operator=(const HeapMultiname&) = delete;

    HeapMultiname& operator=(const Multiname& value) {
        set(value);
        return *this;
    }
    void set(const Multiname& value);

    const Multiname& value() const { return m_value; }
    operator const Multiname&() const { return m_value; }  // NOLINT: reads like the record it holds
    const Multiname* operator->() const { return &m_value; }

    // For the exact tracer of the holder.
    void traceExact(TXgc::GCBase* gc) const;

private:
    Multiname m_value;
};

}  // namespace Nerith
