// Namespace: the second half of every property name, and the value of kind
// namespace (tag 3) that scripts see as instances of the class Namespace.
//
// A namespace is a URI with a kind and an API version, plus an optional
// prefix. Namespaces are compared by identity wherever names are looked up:
// the core interns them by (URI-and-kind word, API version), so creating
// them through the core (makeNamespace, internNamespace) is the normal way;
// the constructor here only builds the object.
//
// API versions let one library block define names that only code compiled
// for a range of versions sees: the multiname tables compare them for
// public namespaces (MultinameHashtable.h). Values run from 0 to 36; 36 is
// both the newest and the version of unversioned library definitions.
//
// The prefix is a tagged value:
//   undefined     a URI without an explicit prefix
//   empty string  the namespace of the empty URI
//   a string      an explicit prefix (interned)
//   null string   never shared: the parser's private namespaces, which equal
//                 only themselves and which the core never interns
//
// Both the prefix and the URI are counted references held by the namespace.
#pragma once

#include <cstddef>
#include <cstdint>

#include "memory/GCBase.h"
#include "vm/values/TaggedValue.h"
#include "vm/values/VmRCObject.h"

namespace TXgc {
class GC;
}

namespace Nerith {

class String;
class TextWriter;

class Namespace final : public VmRCObject {
public:
    enum Kind : uint32_t {
        kPublic = 0,
        kProtected = 1,
        kPackageInternal = 2,
        kPrivate = 3,
        kExplicit = 4,
        kStaticProtected = 5,
    };
    // The kind lives in the low bits of the URI-and-kind word (strings are
    // 8-byte aligned).
    static constexpr uintptr_t kKindMask = 7;

    // Allocation flags of every namespace: counted, exactly traced.
    static constexpr int kAllocFlags = TXgc::gcFlagExactTrace;

    // A new, uninterned namespace. `uri` is an interned string (never null);
    // `prefix` one of the prefix values above.
    static Namespace* create(TXgc::GC* gc, TaggedValue prefix, String* uri, Kind kind, int32_t apiVersion);
    Namespace(TaggedValue prefix, String* uri, Kind kind, int32_t apiVersion);

    // ---- Fields ----
    TaggedValue prefix() const { return m_prefix; }
    String* uri() const { return reinterpret_cast<String*>(m_uriAndKind & ~kKindMask); }
    Kind kind() const { return Kind(m_uriAndKind & kKindMask); }
    // The interning key together with the API version: two namespaces with
    // the same word have the same URI string and the same kind.
    uintptr_t uriAndKind() const { return m_uriAndKind; }
    int32_t apiVersion() const { return m_apiVersion; }

    // ---- Questions ----
    // Kind public with the empty URI, at any API version.
    bool isPublic() const;
    // The prefix is a non-empty string.
    bool hasPrefix() const;
    // Same object; or, when neither prefix is null, the same URI-and-kind
    // word and API version. False for null.
    bool equals(const Namespace* other) const;

    // ---- Output ----
    // The URI.
    void print(TextWriter& writer) const;
    // This object plus its prefix string and URI string.
    size_t sizeInBytes() const;

    // ---- Script getters of Namespace (NamespaceScriptMethods.cpp) ----
    // The natives the core library's glue binds on namespace values: the
    // prefix value as it is stored, and the URI.
    TaggedValue get_prefix();
    String* get_uri();

    // ---- VM object ----
    uintptr_t toValue() const override { return reinterpret_cast<uintptr_t>(this) | kTagNamespace; }
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;
    ~Namespace() override;

private:
    // Never changes after construction: a counted reference when it names
    // a string.
    TaggedValue m_prefix;
    // The URI string (a counted reference) with the kind in the low bits.
    uintptr_t m_uriAndKind;
    int32_t m_apiVersion;
};

// The namespace a namespace value names (null for the null namespace).
inline Namespace* namespaceOf(TaggedValue value) {
    return static_cast<Namespace*>(pointerOf(value));
}

}  // namespace Nerith
