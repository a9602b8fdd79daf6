// NamespaceSet: the ordered list of namespaces that a multiname may choose
// from (the namespaces open at a lookup site). Sets come from byte-code
// pools and scope chains and are never changed once filled.
//
// A set is a plain collected object (not counted): holders keep it through
// an ordinary collected pointer. Its members are counted references, so the
// set is finalized to release them.
//
// The count word is the member count times two, plus one when a member is
// the public namespace (Namespace::isPublic), which lookups of public names
// test without walking the set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBase.h"
#include "memory/GCObject.h"

namespace Nerith {

class Namespace;
class TextWriter;

class NamespaceSet final : public TXgc::GCObject {
public:
    static constexpr int kAllocFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;

    // ---- Creation ----
    // A set of `count` empty members, which the maker fills once, in order,
    // through initNamespaceAt before the set is used. Counts whose members
    // would pass the collector's size limit take its too-large abort.
    static NamespaceSet* create(TXgc::GC* gc, uint32_t count);
    // A set of one.
    static NamespaceSet* single(TXgc::GC* gc, Namespace* ns);
    // Stores member i (a counted reference) and notes a public member.
    void initNamespaceAt(uint32_t i, Namespace* ns);

    // ---- Reading ----
    uint32_t count() const { return m_countWord >> 1; }
    bool containsAnyPublic() const { return (m_countWord & 1) != 0; }
    // Member i (i < count()).
    Namespace* namespaceAt(uint32_t i) const { return members()[i]; }

    // ---- Output ----
    // "{" the members separated by "," "}": the public namespace as
    // "public", others by URI.
    void print(TextWriter& writer) const;
    // The members alone, separated by ",".
    void printMembers(TextWriter& writer) const;

    // ---- Collector operations ----
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ~NamespaceSet() override;

private:
    explicit NamespaceSet(uint32_t count) : m_countWord(count << 1) {}

    // The members follow the object.
    Namespace** members() { return reinterpret_cast<Namespace**>(this + 1); }
    Namespace* const* members() const { return reinterpret_cast<Namespace* const*>(this + 1); }

    uint32_t m_countWord;
};

}  // namespace Nerith
