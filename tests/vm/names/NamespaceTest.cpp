// Namespaces and namespace sets: what a namespace answers about itself, when
// two are equal, their printed forms, and the references they hold.
#include "vm/names/Namespace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/names/NamespaceSet.h"
#include "vm/strings/TextWriter.h"

namespace Nerith::testing {
namespace {

class NamespaceStringOutput : public TextOutput {
public:
    void writeCString(const char* text) override { this->text += text; }
    void writeBytes(const char* bytes, size_t length) override { text.append(bytes, length); }
    std::string text;
};

std::string namespacePrinted(const std::function<void(TextWriter&)>& write) {
    NamespaceStringOutput output;
    TextWriter writer(&output);
    write(writer);
    return output.text;
}

class NamespaceTest : public CoreTest {};

Namespace* makeNamespace(AvmCore& core, TaggedValue prefix, const char* uri, Namespace::Kind kind,
                         int32_t apiVersion = 36) {
    return Namespace::create(core.gc(), prefix, core.internCString(uri), kind, apiVersion);
}

TEST_F(NamespaceTest, PublicMeansKindPublicWithTheEmptyUriAndAPrefixIsANonEmptyString) {
    run([](AvmCore& core) {
        const TaggedValue empty = stringValue(core.emptyString());
        const TaggedValue p = stringValue(core.internCString("p"));
        const struct {
            const char* name;
            TaggedValue prefix;
            const char* uri;
            Namespace::Kind kind;
            int32_t apiVersion;
            bool isPublic;
            bool hasPrefix;
        } cases[] = {
            {"public, empty URI", empty, "", Namespace::kPublic, 36, true, false},
            {"public, empty URI, an older version", empty, "", Namespace::kPublic, 6, true, false},
            {"protected, empty URI", empty, "", Namespace::kProtected, 0, false, false},
            {"static protected, empty URI", empty, "", Namespace::kStaticProtected, 0, false, false},
            {"public, a URI without prefix", kUndefinedValue, "a.b", Namespace::kPublic, 36, false, false},
            {"explicit with a prefix", p, "a.b", Namespace::kExplicit, 36, false, true},
            {"private of the parser", kNullStringValue, "", Namespace::kPrivate, 0, false, false},
        };
        for (const auto& t : cases) {
            Namespace* ns = makeNamespace(core, t.prefix, t.uri, t.kind, t.apiVersion);
            EXPECT_EQ(ns->isPublic(), t.isPublic) << t.name;
            EXPECT_EQ(ns->hasPrefix(), t.hasPrefix) << t.name;
            EXPECT_EQ(ns->kind(), t.kind) << t.name;
            EXPECT_EQ(ns->uri(), core.internCString(t.uri)) << t.name;
            EXPECT_EQ(ns->uriAndKind(), reinterpret_cast<uintptr_t>(ns->uri()) | t.kind) << t.name;
            EXPECT_EQ(ns->apiVersion(), t.apiVersion) << t.name;
            EXPECT_EQ(ns->prefix(), t.prefix) << t.name;
            EXPECT_EQ(ns->toValue(), reinterpret_cast<uintptr_t>(ns) | kTagNamespace) << t.name;
            EXPECT_EQ(namespaceOf(ns->toValue()), ns) << t.name;
        }
    });
}

TEST_F(NamespaceTest, EqualityComparesUriKindAndVersionUnlessAPrefixIsNull) {
    run([](AvmCore& core) {
        const TaggedValue p = stringValue(core.internCString("p"));
        Namespace* ab = makeNamespace(core, kUndefinedValue, "a.b", Namespace::kPublic);
        Namespace* abWithPrefix = makeNamespace(core, p, "a.b", Namespace::kPublic);
        Namespace* abOlder = makeNamespace(core, kUndefinedValue, "a.b", Namespace::kPublic, 6);
        Namespace* abProtected = makeNamespace(core, kUndefinedValue, "a.b", Namespace::kProtected);
        Namespace* cd = makeNamespace(core, kUndefinedValue, "c.d", Namespace::kPublic);
        Namespace* privateOne = makeNamespace(core, kNullStringValue, "a.b", Namespace::kPublic);
        Namespace* privateTwo = makeNamespace(core, kNullStringValue, "a.b", Namespace::kPublic);
        const struct {
            const char* name;
            const Namespace* lhs;
            const Namespace* rhs;
            bool equal;
        } cases[] = {
            {"itself", ab, ab, true},
            {"another object, the prefix aside", ab, abWithPrefix, true},
            {"another version", ab, abOlder, false},
            {"another kind", ab, abProtected, false},
            {"another URI", ab, cd, false},
            {"a null prefix against an equal URI", privateOne, ab, false},
            {"two null prefixes", privateOne, privateTwo, false},
            {"a null prefix, itself", privateOne, privateOne, true},
        };
        for (const auto& t : cases) {
            EXPECT_EQ(t.lhs->equals(t.rhs), t.equal) << t.name;
            EXPECT_EQ(t.rhs->equals(t.lhs), t.equal) << t.name << " (swapped)";
        }
        EXPECT_FALSE(ab->equals(nullptr));
    });
}

TEST_F(NamespaceTest, PrintsItsUriAndCountsItsStringsInItsSize) {
    run([](AvmCore& core) {
        String* prefix = core.internCString("prefix");
        Namespace* ns = makeNamespace(core, stringValue(prefix), "a.b", Namespace::kExplicit);
        EXPECT_EQ(namespacePrinted([&](TextWriter& w) { ns->print(w); }), "a.b");
        EXPECT_EQ(namespacePrinted([&](TextWriter& w) { w.writeNamespace(ns); }), "a.b");
        EXPECT_EQ(namespacePrinted([&](TextWriter& w) { w.writeValue(ns->toValue()); }), "a.b");
        EXPECT_EQ(namespacePrinted([&](TextWriter& w) { w.writeNamespace(nullptr); }), "null");
        EXPECT_EQ(ns->sizeInBytes(), sizeof(Namespace) + memorySizeOf(ns->uri()) + memorySizeOf(prefix));

        Namespace* unprefixed = makeNamespace(core, kUndefinedValue, "a.b", Namespace::kPublic);
        EXPECT_EQ(unprefixed->sizeInBytes(), sizeof(Namespace) + memorySizeOf(unprefixed->uri()));
    });
}

// The prefix and the URI are counted references of the namespace, and a set
// counts its members: the deferred counting frees what nothing counts.
TEST_F(NamespaceTest, NamespacesCountTheirStringsAndSetsCountTheirMembers) {
    run([](AvmCore& core) {
        String* uri = core.internCString("counted.uri");
        String* prefix = core.internCString("countedPrefix");
        const uint32_t uriBefore = refCountOf(uri);
        const uint32_t prefixBefore = refCountOf(prefix);
        Namespace* ns = Namespace::create(core.gc(), stringValue(prefix), uri, Namespace::kExplicit, 36);
        EXPECT_EQ(refCountOf(uri), uriBefore + 1);
        EXPECT_EQ(refCountOf(prefix), prefixBefore + 1);

        const uint32_t nsBefore = ns->refCount();
        NamespaceSet* set = NamespaceSet::create(core.gc(), 2);
        set->initNamespaceAt(0, ns);
        set->initNamespaceAt(1, ns);
        EXPECT_EQ(ns->refCount(), nsBefore + 2);

        fullCollection(core);
        EXPECT_EQ(set->namespaceAt(1), ns);
        EXPECT_EQ(textOf(set->namespaceAt(0)->uri()), u"counted.uri");
        EXPECT_EQ(textOf(stringOf(ns->prefix())), u"countedPrefix");
    });
}

TEST_F(NamespaceTest, ASetKnowsWhetherItHoldsThePublicNamespaceAndPrintsItsMembers) {
    run([](AvmCore& core) {
        const TaggedValue empty = stringValue(core.emptyString());
        Namespace* pub = makeNamespace(core, empty, "", Namespace::kPublic);
        Namespace* pubOlder = makeNamespace(core, empty, "", Namespace::kPublic, 3);
        Namespace* prot = makeNamespace(core, empty, "", Namespace::kProtected);
        Namespace* ab = makeNamespace(core, kUndefinedValue, "a.b", Namespace::kPublic);
        Namespace* cd = makeNamespace(core, kUndefinedValue, "c.d", Namespace::kPackageInternal);
        const struct {
            const char* name;
            Namespace* members[3];
            uint32_t count;
            bool containsAnyPublic;
            const char* printed;
        } cases[] = {
            {"public and a URI", {pub, ab}, 2, true, "{public,a.b}"},
            {"URIs only", {ab, cd}, 2, false, "{a.b,c.d}"},
            {"an older public last", {ab, cd, pubOlder}, 3, true, "{a.b,c.d,public}"},
            {"protected of the empty URI", {prot, ab}, 2, false, "{,a.b}"},
            {"none", {}, 0, false, "{}"},
        };
        for (const auto& t : cases) {
            NamespaceSet* set = NamespaceSet::create(core.gc(), t.count);
            for (uint32_t i = 0; i < t.count; i++)
                set->initNamespaceAt(i, t.members[i]);
            EXPECT_EQ(set->count(), t.count) << t.name;
            EXPECT_EQ(set->containsAnyPublic(), t.containsAnyPublic) << t.name;
            for (uint32_t i = 0; i < t.count; i++)
                EXPECT_EQ(set->namespaceAt(i), t.members[i]) << t.name << " member " << i;
            EXPECT_EQ(namespacePrinted([&](TextWriter& w) { set->print(w); }), t.printed) << t.name;
            EXPECT_EQ(namespacePrinted([&](TextWriter& w) { w.writeNamespaceSet(set); }), t.printed) << t.name;
        }

        NamespaceSet* single = NamespaceSet::single(core.gc(), pub);
        EXPECT_EQ(single->count(), 1u);
        EXPECT_TRUE(single->containsAnyPublic());
        EXPECT_EQ(single->namespaceAt(0), pub);
        EXPECT_EQ(namespacePrinted([&](TextWriter& w) { w.writeNamespaceSet(nullptr); }), "null");
    });
}

}  // namespace
}  // namespace Nerith::testing
