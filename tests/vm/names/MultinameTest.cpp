// Multinames: which qualified names a multiname covers, its printed forms,
// and the counted form kept inside collected objects.
#include "vm/names/Multiname.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "memory/GCObject.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/strings/TextWriter.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class StringOutput : public TextOutput {
public:
    void writeCString(const char* text) override { this->text += text; }
    void writeBytes(const char* bytes, size_t length) override { text.append(bytes, length); }
    std::string text;
};

std::string printed(const std::function<void(TextWriter&)>& write) {
    StringOutput output;
    TextWriter writer(&output);
    write(writer);
    return output.text;
}

// The namespaces and names the cases are made of.
struct Names {
    explicit Names(AvmCore& core)
        : pub(Namespace::create(core.gc(), stringValue(core.emptyString()), core.emptyString(),
                                Namespace::kPublic, 36)),
          ab(Namespace::create(core.gc(), kUndefinedValue, core.internCString("a.b"), Namespace::kPublic,
                               36)),
          abOlder(Namespace::create(core.gc(), kUndefinedValue, core.internCString("a.b"), Namespace::kPublic,
                                    6)),
          abProtected(Namespace::create(core.gc(), kUndefinedValue, core.internCString("a.b"),
                                        Namespace::kProtected, 0)),
          cd(Namespace::create(core.gc(), kUndefinedValue, core.internCString("c.d"), Namespace::kPublic,
                               36)),
          x(core.internCString("x")),
          y(core.internCString("y")) {
        GC* gc = core.gc();
        pubAndAb = NamespaceSet::create(gc, 2);
        pubAndAb->initNamespaceAt(0, pub);
        pubAndAb->initNamespaceAt(1, ab);
        cdAndAb = NamespaceSet::create(gc, 2);
        cdAndAb->initNamespaceAt(0, cd);
        cdAndAb->initNamespaceAt(1, ab);
        justAb = NamespaceSet::single(gc, ab);
    }

    Namespace* pub;
    Namespace* ab;
    Namespace* abOlder;
    Namespace* abProtected;
    Namespace* cd;
    String* x;
    String* y;
    NamespaceSet* pubAndAb;
    NamespaceSet* cdAndAb;
    NamespaceSet* justAb;
};

Multiname withFlags(Multiname name, uint32_t flags) {
    name.setFlags(name.flags() | flags);
    return name;
}

class MultinameTest : public CoreTest {};

TEST_F(MultinameTest, MatchingComparesNamesByIdentityAndNamespacesByUriAndKind) {
    run([](AvmCore& core) {
        Names n(core);
        const Multiname abX(n.ab, n.x);
        const Multiname anyNameInAb(n.ab, nullptr);
        const Multiname anyNameInAnySet(n.cdAndAb, nullptr);
        Multiname xInAnyNamespace;
        xInAnyNamespace.setName(n.x);
        Multiname xAtRuntimeNamespace;
        xAtRuntimeNamespace.setName(n.x);
        xAtRuntimeNamespace.setRtns(true);
        const struct {
            const char* name;
            Multiname pattern;
            Multiname q;
            bool matches;
        } cases[] = {
            {"the same qualified name", abX, abX, true},
            {"another version of the namespace", abX, Multiname(n.abOlder, n.x), true},
            {"another kind", abX, Multiname(n.abProtected, n.x), false},
            {"another URI", abX, Multiname(n.cd, n.x), false},
            {"another name", abX, Multiname(n.ab, n.y), false},
            {"an attribute against a property", withFlags(abX, Multiname::kAttr), abX, false},
            {"a property against an attribute", abX, withFlags(abX, Multiname::kAttr), false},
            {"two attributes", withFlags(abX, Multiname::kAttr), withFlags(abX, Multiname::kAttr), true},
            {"a set member", Multiname(n.cdAndAb, n.x), Multiname(n.ab, n.x), true},
            {"no set member", Multiname(n.cdAndAb, n.x), Multiname(n.pub, n.x), false},
            {"q's first namespace decides", Multiname(n.cd, n.x), Multiname(n.pubAndAb, n.x), false},
            {"any name, no qualifier: anything", anyNameInAnySet, Multiname(n.pub, n.y), true},
            {"any name in a namespace: its names", anyNameInAb, Multiname(n.ab, n.y), true},
            {"any name in a namespace: not others", anyNameInAb, Multiname(n.cd, n.y), false},
            {"a name in any namespace", xInAnyNamespace, Multiname(n.cd, n.x), true},
            {"a runtime namespace not supplied", xAtRuntimeNamespace, Multiname(n.ab, n.x), false},
            {"any name and namespace", Multiname(), Multiname(n.cd, n.y), true},
        };
        for (const auto& t : cases)
            EXPECT_EQ(t.pattern.matches(&t.q), t.matches) << t.name;

        // Without a qualified name to compare, only any-name patterns match.
        EXPECT_TRUE(Multiname().matches(nullptr));
        EXPECT_TRUE(anyNameInAnySet.matches(nullptr));
        EXPECT_FALSE(anyNameInAb.matches(nullptr));
        EXPECT_TRUE(withFlags(Multiname(), Multiname::kQName).matches(nullptr));
        EXPECT_FALSE(abX.matches(nullptr));
        EXPECT_FALSE(xInAnyNamespace.matches(nullptr));
    });
}

TEST_F(MultinameTest, FormatWritesQualifiersAttributesAndRuntimeParts) {
    run([](AvmCore& core) {
        Names n(core);
        Multiname anyAttribute;
        anyAttribute.setName(n.x);
        anyAttribute.setAttr(true);
        Multiname runtimeBoth;
        runtimeBoth.setFlags(Multiname::kRtns | Multiname::kRtname);
        Multiname runtimeName(n.ab, nullptr);
        runtimeName.setRtname(true);
        const struct {
            const char* name;
            Multiname multiname;
            Multiname::FormatMode mode;
            const char* printed;
        } cases[] = {
            {"qualified", Multiname(n.ab, n.x), Multiname::kFormatFull, "a.b::x"},
            {"qualified attribute", withFlags(Multiname(n.ab, n.x), Multiname::kAttr), Multiname::kFormatFull,
             "a.b::@x"},
            {"public", Multiname(n.pub, n.x), Multiname::kFormatFull, "x"},
            {"any name in a namespace", Multiname(n.ab, nullptr), Multiname::kFormatFull, "a.b::*"},
            {"any namespace, any name", Multiname(), Multiname::kFormatFull, "*::*"},
            {"attribute in any namespace", anyAttribute, Multiname::kFormatFull, "@*::x"},
            {"runtime namespace and name", runtimeBoth, Multiname::kFormatFull, "[]::[]"},
            {"runtime name", runtimeName, Multiname::kFormatFull, "a.b::[]"},
            {"a set of one", Multiname(n.justAb, n.x), Multiname::kFormatFull, "a.b::x"},
            {"a set", Multiname(n.pubAndAb, n.x), Multiname::kFormatFull, "{public,a.b}::x"},
            {"a set, attribute", withFlags(Multiname(n.pubAndAb, n.x), Multiname::kAttr),
             Multiname::kFormatFull, "@{public,a.b}::x"},
            {"a set, name only", Multiname(n.pubAndAb, n.x), Multiname::kFormatNameOnly, "x"},
            {"a set, namespaces only", Multiname(n.pubAndAb, n.x), Multiname::kFormatNamespacesOnly,
             "public,a.b"},
        };
        for (const auto& t : cases) {
            EXPECT_EQ(printed([&](TextWriter& w) { t.multiname.format(w, t.mode); }), t.printed) << t.name;
            if (t.mode == Multiname::kFormatFull) {
                EXPECT_EQ(printed([&](TextWriter& w) { w.writeMultiname(&t.multiname); }), t.printed)
                    << t.name;
            }
        }
        EXPECT_EQ(printed([&](TextWriter& w) { w.writeMultiname(nullptr); }), "null");
    });
}

TEST_F(MultinameTest, QualifiedNamesOfTypesAndMethodsShowOnlyPublicKindUris) {
    run([](AvmCore& core) {
        Names n(core);
        const struct {
            const char* name;
            const Namespace* ns;
            bool attr;
            bool publicKindOnly;
            const char* namespaceAndName;
            const char* qualified;
        } cases[] = {
            {"a URI", n.ab, false, false, "a.b::x", "a.b::x"},
            {"a URI, attribute", n.ab, true, false, "@a.b::x", "a.b::x"},
            {"a URI, public kind only", n.ab, false, true, "a.b::x", "a.b::x"},
            {"the public namespace", n.pub, false, false, "x", "x"},
            {"protected", n.abProtected, false, false, "a.b::x", "x"},
            {"protected, public kind only", n.abProtected, false, true, "x", "x"},
        };
        for (const auto& t : cases) {
            EXPECT_EQ(printed([&](TextWriter& w) {
                          Multiname::printNamespaceAndName(w, t.ns, n.x, t.attr, t.publicKindOnly);
                      }),
                      t.namespaceAndName)
                << t.name;
            EXPECT_EQ(printed([&](TextWriter& w) { Multiname::printQualified(w, t.ns, n.x); }), t.qualified)
                << t.name;
        }
    });
}

TEST_F(MultinameTest, NamespacesOfASetOrOfASingleNamespace) {
    run([](AvmCore& core) {
        Names n(core);
        const Multiname single(n.ab, n.x);
        EXPECT_EQ(single.namespaceCount(), 1u);
        EXPECT_EQ(single.firstNamespace(), n.ab);
        EXPECT_EQ(single.ns(), n.ab);
        EXPECT_EQ(single.namespaceSet(), nullptr);

        const Multiname inSet(n.cdAndAb, n.x);
        EXPECT_EQ(inSet.namespaceCount(), 2u);
        EXPECT_EQ(inSet.firstNamespace(0), n.cd);
        EXPECT_EQ(inSet.firstNamespace(1), n.ab);
        EXPECT_EQ(inSet.ns(), nullptr);
        EXPECT_EQ(inSet.namespaceSet(), n.cdAndAb);

        EXPECT_EQ(Multiname().namespaceCount(), 0u);
        EXPECT_EQ(Multiname().firstNamespace(), nullptr);
    });
}

// A collected object holding a multiname, traced exactly.
class Holder final : public TXgc::GCObject {
public:
    static constexpr int kFlags =
        TXgc::gcFlagZero | TXgc::gcFlagHasPointers | TXgc::gcFlagFinalize | TXgc::gcFlagExactTrace;
    bool traceExact(TXgc::GCBase* gc, size_t) override {
        name.traceExact(gc);
        return false;
    }
    HeapMultiname name;
};

TEST_F(MultinameTest, AStoredMultinameCountsItsNameAndASingleNamespaceButNotASet) {
    run([](AvmCore& core) {
        Names n(core);
        const uint32_t xBase = refCountOf(n.x);
        const uint32_t yBase = refCountOf(n.y);
        const uint32_t abBase = n.ab->refCount();
        const uint32_t cdBase = n.cd->refCount();
        Holder* holder = new (core.gc(), Holder::kFlags) Holder();

        holder->name = Multiname(n.ab, n.x);
        EXPECT_EQ(refCountOf(n.x), xBase + 1);
        EXPECT_EQ(n.ab->refCount(), abBase + 1);

        // Namespace to set: the namespace's count goes, the set takes none.
        holder->name = withFlags(Multiname(n.cdAndAb, n.y), Multiname::kAttr);
        EXPECT_EQ(refCountOf(n.x), xBase);
        EXPECT_EQ(refCountOf(n.y), yBase + 1);
        EXPECT_EQ(n.ab->refCount(), abBase);
        EXPECT_EQ(n.cd->refCount(), cdBase);
        EXPECT_EQ(holder->name->namespaceSet(), n.cdAndAb);
        EXPECT_TRUE(holder->name->isAttr());

        // Set to set, then back to a namespace.
        holder->name = Multiname(n.pubAndAb, n.y);
        EXPECT_EQ(n.cd->refCount(), cdBase);
        holder->name = Multiname(n.cd, n.x);
        EXPECT_EQ(n.cd->refCount(), cdBase + 1);
        EXPECT_EQ(refCountOf(n.y), yBase);

        fullCollection(core);
        EXPECT_EQ(holder->name->ns(), n.cd);
        EXPECT_EQ(textOf(holder->name->name()), u"x");
        EXPECT_FALSE(holder->name->isAttr());

        delete holder;
        EXPECT_EQ(refCountOf(n.x), xBase);
        EXPECT_EQ(n.cd->refCount(), cdBase);
    });
}

}  // namespace
}  // namespace Nerith::testing
