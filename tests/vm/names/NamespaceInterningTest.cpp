// Namespaces made and interned by the core: API versions and their markers,
// the public namespaces, versioned URIs, the namespace table and its
// clean-up, namespaces from values, and namespaces as values.
#include <cmath>

#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/names/ApiVersions.h"
#include "vm/names/NamespaceSet.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class NamespaceInterningTest : public CoreTest {};

TestCore& testCore(AvmCore& core) {
    return static_cast<TestCore&>(core);
}

TEST(ApiVersionsTest, EachSeriesMapsEveryIndexToItsValue) {
    constexpr int32_t kSeries0[kApiVersionCount] = {0,  1,  3,  3,  4,  6,  6,  8,  8,  9,  11, 11, 13,
                                                    13, 15, 15, 17, 17, 19, 19, 21, 21, 23, 23, 25, 25,
                                                    27, 27, 29, 29, 31, 31, 33, 33, 35, 35, 36};
    constexpr int32_t kSeries1[kApiVersionCount] = {0,  36, 2,  36, 36, 5,  36, 7,  36, 36, 10, 36, 12,
                                                    36, 14, 36, 16, 36, 18, 36, 20, 36, 22, 36, 24, 36,
                                                    26, 36, 28, 36, 30, 36, 32, 36, 34, 36, 36};
    for (int32_t index = 0; index < kApiVersionCount; index++) {
        EXPECT_EQ(apiVersionValue(index, 0), kSeries0[index]) << index;
        EXPECT_EQ(apiVersionValue(index, 1), kSeries1[index]) << index;
    }
}

TEST_F(NamespaceInterningTest, StripApiMarkerTakesOnlyATrailingMarker) {
    run([](AvmCore& core) {
        const struct {
            const char16_t* uri;
            bool stripped;
            int32_t version;
            const char16_t* rest;
        } cases[] = {
            {u"http://a\uE2A0", true, 12, u"http://a"},
            {u"x\uE294", true, 0, u"x"},
            {u"x\uE2B8", true, 36, u"x"},
            {u"\uE2A0", true, 12, u""},
            {u"x\uE293", false, 0, u"x\uE293"},
            {u"x\uE2B9", false, 0, u"x\uE2B9"},
            {u"\uE2A0x", false, 0, u"\uE2A0x"},
            {u"", false, 0, u""},
        };
        for (const auto& c : cases) {
            String* uri = core.newStringUTF16(c.uri);
            int32_t version = 0;
            EXPECT_EQ(core.stripApiMarker(uri, version), c.stripped);
            EXPECT_EQ(version, c.version);
            EXPECT_EQ(textOf(uri), c.rest);
        }
        // Index 12 is stored as 13 by series 0.
        String* uri = core.newStringUTF16(u"http://a\uE2A0");
        int32_t index = 0;
        ASSERT_TRUE(core.stripApiMarker(uri, index));
        Namespace* ns = core.makeNamespace(uri, Namespace::kPublic, index);
        EXPECT_EQ(ns->apiVersion(), 13);
        EXPECT_EQ(ns->uri(), core.internCString("http://a"));
        EXPECT_EQ(core.stripApiMarker(uri, index), false);
    });
}

TEST_F(NamespaceInterningTest, MadeNamespacesGetTheirPrefixAndVersion) {
    run([](AvmCore& core) {
        String* uri = latin1(core, "http://example.com");
        Namespace* named = core.makeNamespace(uri, Namespace::kProtected, 5);
        EXPECT_EQ(named->prefix(), kUndefinedValue);
        EXPECT_EQ(named->kind(), Namespace::kProtected);
        EXPECT_EQ(named->apiVersion(), 6);
        // The URI is interned, so namespaces compare URIs by identity.
        EXPECT_EQ(named->uri(), core.internCString("http://example.com"));
        Namespace* unnamed = core.makeNamespace(core.emptyString(), Namespace::kPublic, 0);
        EXPECT_EQ(unnamed->prefix(), stringValue(core.emptyString()));
        EXPECT_TRUE(unnamed->isPublic());
        EXPECT_EQ(core.makeNamespaceUnversioned(uri, Namespace::kPublic)->apiVersion(), kApiVersionNewest);
        EXPECT_EQ(core.makeNamespaceUnversioned(uri, Namespace::kPrivate)->apiVersion(), 0);
        // Made, not interned.
        EXPECT_NE(core.makeNamespace(uri, Namespace::kProtected, 5), named);
    });
}

TEST_F(NamespaceInterningTest, InterningSharesOneNamespacePerUriKindAndVersion) {
    run([](AvmCore& core) {
        String* uri = core.internCString("http://example.com");
        Namespace* first = core.internNamespace(core.makeNamespace(uri, Namespace::kPublic, 12));
        EXPECT_EQ(core.internNamespace(core.makeNamespace(uri, Namespace::kPublic, 12)), first);
        // Index 13 maps to the same version as 12.
        EXPECT_EQ(core.internNamespace(core.makeNamespace(uri, Namespace::kPublic, 13)), first);
        EXPECT_EQ(core.lookupNamespace(first->uriAndKind(), 13), first);
        EXPECT_NE(core.internNamespace(core.makeNamespace(uri, Namespace::kPublic, 14)), first);
        EXPECT_NE(core.internNamespace(core.makeNamespace(uri, Namespace::kExplicit, 12)), first);
        EXPECT_EQ(core.lookupNamespace(first->uriAndKind(), 0), nullptr);

        // A namespace with a null prefix is never shared, not even with
        // itself through the table.
        Namespace* priv = Namespace::create(core.gc(), kNullStringValue, uri, Namespace::kPrivate, 0);
        Namespace* twin = Namespace::create(core.gc(), kNullStringValue, uri, Namespace::kPrivate, 0);
        const uint32_t live = core.namespaceTable().liveCount();
        EXPECT_EQ(core.internNamespace(priv), priv);
        EXPECT_EQ(core.internNamespace(twin), twin);
        EXPECT_EQ(core.lookupNamespace(priv->uriAndKind(), 0), nullptr);
        EXPECT_EQ(core.namespaceTable().liveCount(), live);
    });
}

TEST_F(NamespaceInterningTest, ThePublicNamespacesExistFromConstruction) {
    run([](AvmCore& core) {
        Namespace* publicNs = core.publicNamespace();
        EXPECT_TRUE(publicNs->isPublic());
        EXPECT_EQ(publicNs->apiVersion(), 0);
        EXPECT_EQ(publicNs->prefix(), stringValue(core.emptyString()));
        EXPECT_EQ(core.lookupNamespace(publicNs->uriAndKind(), 0), publicNs);
        NamespaceSet* set = core.publicNamespaces();
        ASSERT_EQ(set->count(), uint32_t(kApiVersionCount));
        EXPECT_TRUE(set->containsAnyPublic());
        for (int32_t v = 0; v < kApiVersionCount; v++) {
            Namespace* ns = core.publicNamespaceFor(v);
            EXPECT_TRUE(ns->isPublic()) << v;
            EXPECT_EQ(ns->apiVersion(), apiVersionValue(v, 0)) << v;
            EXPECT_EQ(core.lookupNamespace(ns->uriAndKind(), ns->apiVersion()), ns) << v;
        }
        EXPECT_EQ(core.publicNamespaceFor(0), publicNs);
        EXPECT_EQ(core.publicNamespaceFor(12), core.publicNamespaceFor(13));
        // One entry per distinct version value of series 0.
        EXPECT_EQ(core.namespaceTable().liveCount(), 21u);

        // The constants were interned first: interning their texts finds them.
        EXPECT_EQ(core.internCString("toString"), core.constant(kStrToString));
        EXPECT_EQ(core.internCString("A"), core.sharedStrings()->ascii('A'));
        EXPECT_TRUE(isInterned(core.sharedStrings()->ascii('A')));

        // What the core holds survives collections.
        core.gc()->collect(false);
        core.gc()->zct().reap(false);
        EXPECT_EQ(core.lookupNamespace(publicNs->uriAndKind(), 0), publicNs);
        EXPECT_EQ(core.namespaceTable().liveCount(), 21u);
    });
}

TEST_F(NamespaceInterningTest, OnlyPublicNamespacesOfVersionedUrisHaveVersionedForms) {
    run([](AvmCore& core) {
        String* uri = core.internCString("game.display");
        Namespace* unversioned = core.internNamespace(core.makeNamespaceUnversioned(uri, Namespace::kPublic));
        EXPECT_FALSE(core.uriHasVersions(uri));
        EXPECT_TRUE(core.uriHasVersions(core.emptyString()));
        EXPECT_EQ(core.namespaceForApi(unversioned, 9), unversioned);

        const char* const uris[] = {"game.display", "game.events", nullptr};
        core.registerVersionedUris(uris);
        EXPECT_TRUE(core.uriHasVersions(uri));
        EXPECT_TRUE(core.uriHasVersions(core.internCString("game.events")));
        Namespace* at9 = core.namespaceForApi(unversioned, 9);
        EXPECT_NE(at9, unversioned);
        EXPECT_EQ(at9->uri(), uri);
        EXPECT_EQ(at9->kind(), Namespace::kPublic);
        EXPECT_EQ(at9->apiVersion(), 9);
        EXPECT_EQ(core.namespaceForApi(unversioned, 9), at9);
        EXPECT_EQ(core.lookupNamespace(at9->uriAndKind(), 9), at9);
        EXPECT_EQ(core.namespaceForApi(at9, kApiVersionNewest), unversioned);

        Namespace* internal = core.makeNamespace(uri, Namespace::kPackageInternal, 0);
        EXPECT_EQ(core.namespaceForApi(internal, 9), internal);
        // The empty URI is versioned from the start.
        EXPECT_EQ(core.namespaceForApi(core.publicNamespace(), 13), core.publicNamespaceFor(13));
    });
}

TEST_F(NamespaceInterningTest, VisibilityComparesWithTheCurrentApiVersion) {
    run([](AvmCore& core) {
        testCore(core).apiVersion = 13;
        EXPECT_TRUE(core.namespaceVisibleNow(core.publicNamespaceFor(9)));
        EXPECT_TRUE(core.namespaceVisibleNow(core.publicNamespaceFor(13)));
        EXPECT_FALSE(core.namespaceVisibleNow(core.publicNamespaceFor(15)));
        EXPECT_EQ(core.currentPublicNamespace(), core.publicNamespaceFor(13));
    });
}

// The table has no deleted markers: a dead entry is removed and the table
// rebuilt, or a probe that passed the dead entry's slot would stop short.
TEST_F(NamespaceInterningTest, ASweepRemovesDeadNamespacesAndKeepsTheOthersFindable) {
    run([](AvmCore& core) {
        TXgc::testing::TestRoot<3> kept(core.gc());
        String* uri = core.internCString("http://example.com/chain");
        kept.slots[0] = uri;
        // Same URI and kind: the same first slot, so the second entry's
        // probe passes the first's.
        Namespace* dying = core.internNamespace(core.makeNamespace(uri, Namespace::kPublic, 0));
        Namespace* survivor = core.internNamespace(core.makeNamespace(uri, Namespace::kPublic, 36));
        kept.slots[1] = survivor;
        kept.slots[2] = core.gc()->getWeakRef(dying);
        const uintptr_t key = dying->uriAndKind();
        const uint32_t live = core.namespaceTable().liveCount();

        core.gc()->collect(false);
        EXPECT_TRUE(static_cast<TXgc::GCWeakRef*>(kept.slots[2])->isNull());
        EXPECT_EQ(core.namespaceTable().liveCount(), live - 1);
        EXPECT_EQ(core.namespaceTable().capacity(), NamespaceInternTable::kInitialCapacity);
        EXPECT_EQ(core.lookupNamespace(key, 0), nullptr);
        EXPECT_EQ(core.lookupNamespace(key, 36), survivor);
        EXPECT_EQ(core.internNamespace(core.makeNamespace(uri, Namespace::kPublic, 36)), survivor);
        EXPECT_EQ(core.lookupNamespace(core.publicNamespace()->uriAndKind(), 0), core.publicNamespace());
    });
}

TEST_F(NamespaceInterningTest, TheTableGrowsWhenFourFifthsFull) {
    run([](AvmCore& core) {
        constexpr int kCount = 820;
        TXgc::testing::TestRoot<kCount> kept(core.gc());
        String* uri = core.internCString("http://example.com/many");
        const NamespaceInternTable& table = core.namespaceTable();
        uint32_t liveBeforeGrowth = 0;
        for (int i = 0; i < kCount; i++) {
            const uint32_t live = table.liveCount();
            // Each kind and version is a key of its own.
            Namespace* ns = Namespace::create(core.gc(), kUndefinedValue, uri, Namespace::Kind(i % 6), i / 6);
            kept.slots[i] = core.internNamespace(ns);
            EXPECT_EQ(kept.slots[i], ns);
            if (liveBeforeGrowth == 0 && table.capacity() != NamespaceInternTable::kInitialCapacity)
                liveBeforeGrowth = live;
        }
        EXPECT_EQ(liveBeforeGrowth, 820u);
        EXPECT_EQ(table.capacity(), 2048u);
        for (int i = 0; i < kCount; i++) {
            const Namespace* ns = static_cast<Namespace*>(kept.slots[i]);
            EXPECT_EQ(core.lookupNamespace(ns->uriAndKind(), ns->apiVersion()), ns) << i;
        }
    });
}

TEST_F(NamespaceInterningTest, NamespacesFromValues) {
    run([](AvmCore& core) {
        testCore(core).apiVersion = 11;
        String* uri = core.internCString("http://example.com");
        Namespace* source =
            Namespace::create(core.gc(), stringValue(core.internCString("ex")), uri, Namespace::kPublic, 36);
        Namespace* copy = core.newNamespaceFromValue(source->toValue(), Namespace::kExplicit);
        EXPECT_EQ(copy->prefix(), source->prefix());
        EXPECT_EQ(copy->uri(), uri);
        EXPECT_EQ(copy->kind(), Namespace::kExplicit);
        EXPECT_EQ(copy->apiVersion(), 11);

        Namespace* fromString =
            core.newNamespaceFromValue(stringValue(latin1(core, "http://example.com")), Namespace::kPublic);
        EXPECT_EQ(fromString->uri(), uri);
        EXPECT_EQ(fromString->prefix(), kUndefinedValue);
        Namespace* fromEmpty = core.newNamespaceFromValue(stringValue(latin1(core, "")), Namespace::kPublic);
        EXPECT_EQ(fromEmpty->prefix(), stringValue(core.emptyString()));
        EXPECT_EQ(core.newNamespaceFromValue(integerValue(7), Namespace::kPublic)->uri(),
                  core.internCString("7"));

        const struct {
            TaggedValue prefix;
            const char* uri;
            bool made;
            TaggedValue expectedPrefix;
        } cases[] = {
            {kUndefinedValue, "http://u", true, kUndefinedValue},
            {stringValue(latin1(core, "")), "http://u", true, stringValue(core.emptyString())},
            {kUndefinedValue, "", true, stringValue(core.emptyString())},
            {stringValue(latin1(core, "")), "", true, stringValue(core.emptyString())},
            {stringValue(latin1(core, "p")), "", false, 0},
            {kNullObjectValue, "", false, 0},
            // A prefix beside a URI must be an XML name; another is dropped.
            {stringValue(latin1(core, "p")), "http://u", true, stringValue(core.internCString("p"))},
            {stringValue(latin1(core, "_p-1")), "http://u", true, stringValue(core.internCString("_p-1"))},
            {kNullObjectValue, "http://u", true, stringValue(core.internCString("null"))},
            {stringValue(latin1(core, "1p")), "http://u", true, kUndefinedValue},
            {stringValue(latin1(core, "a:b")), "http://u", true, kUndefinedValue},
            {stringValue(latin1(core, "a b")), "http://u", true, kUndefinedValue},
            {integerValue(7), "http://u", true, kUndefinedValue},
        };
        for (const auto& c : cases) {
            Namespace* ns = core.makeNamespaceFromPrefixAndUri(c.prefix, stringValue(latin1(core, c.uri)),
                                                               Namespace::kPublic);
            ASSERT_EQ(ns != nullptr, c.made) << c.uri;
            if (ns == nullptr)
                continue;
            EXPECT_EQ(ns->prefix(), c.expectedPrefix) << c.uri;
            EXPECT_EQ(ns->uri(), core.internCString(c.uri));
            EXPECT_EQ(ns->apiVersion(), 11);
        }
    });
}

TEST_F(NamespaceInterningTest, ANamespaceConvertsAsItsUri) {
    run([](AvmCore& core) {
        Namespace* named = core.makeNamespace(latin1(core, "http://example.com"), Namespace::kPublic, 0);
        Namespace* numeric = core.makeNamespace(latin1(core, "12.5"), Namespace::kPublic, 0);
        EXPECT_EQ(core.valueToString(named->toValue()), named->uri());
        EXPECT_TRUE(std::isnan(core.valueToNumber(named->toValue())));
        EXPECT_EQ(core.valueToNumber(numeric->toValue()), 12.5);
        EXPECT_TRUE(sameDouble(doubleOf(core.toNumberValue(numeric->toValue())), 12.5));
        EXPECT_EQ(core.internValueString(named->toValue()), named->uri());
        EXPECT_EQ(core.valueToInt32(numeric->toValue()), 12);
    });
}

}  // namespace
}  // namespace Nerith::testing
