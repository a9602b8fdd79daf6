// The multiname tables: keys by identity with API-version visibility for
// public namespaces, ambiguity over namespace sets, growth, iteration and the
// references the entries hold.
#include "vm/names/MultinameHashtable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "memory/GC.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"

namespace Nerith::testing {
namespace {

using BindingTable = MultinameBindingTable;

class MultinameHashtableTest : public CoreTest {};

Namespace* publicNamespace(AvmCore& core, const char* uri, int32_t apiVersion) {
    return Namespace::create(core.gc(), kUndefinedValue, core.internCString(uri), Namespace::kPublic,
                             apiVersion);
}

NamespaceSet* setOf(AvmCore& core, Namespace* first, Namespace* second) {
    NamespaceSet* set = NamespaceSet::create(core.gc(), 2);
    set->initNamespaceAt(0, first);
    set->initNamespaceAt(1, second);
    return set;
}

// The API word of the entry stored under (name, ns), or 0.
uintptr_t apiWordOf(const MultinameHashtableBase& table, const String* name, const Namespace* ns) {
    for (uint32_t i = table.nextIndex(0); i != 0; i = table.nextIndex(i)) {
        if (table.nameAt(i) == name && table.namespaceAt(i) == ns)
            return table.apiWordAt(i);
    }
    return 0;
}

TEST_F(MultinameHashtableTest, KeysAreTheNameAndTheNamespaceObject) {
    run([](AvmCore& core) {
        Namespace* u = publicNamespace(core, "u", 36);
        Namespace* uProtected =
            Namespace::create(core.gc(), kUndefinedValue, core.internCString("u"), Namespace::kProtected, 36);
        String* x = core.internCString("x");
        String* y = core.internCString("y");
        BindingTable* table = BindingTable::create(core.gc(), 4);
        EXPECT_EQ(table->get(x, u), kMultinameNotFoundWord);

        table->put(x, u, 8);
        table->put(y, u, 16);
        table->put(x, uProtected, 24);
        EXPECT_EQ(table->get(x, u), 8u);
        EXPECT_EQ(table->get(y, u), 16u);
        EXPECT_EQ(table->get(x, uProtected), 24u);
        EXPECT_EQ(table->get(y, uProtected), BindingTable::notFound());
        EXPECT_EQ(table->count(), 3u);

        table->put(x, u, 9);
        EXPECT_EQ(table->get(x, u), 9u);
        EXPECT_EQ(table->count(), 3u);
    });
}

// An entry stored under a public namespace at one version answers the same
// URI at that version or a newer one; other kinds need the same object.
TEST_F(MultinameHashtableTest, PublicEntriesAnswerNewerVersionsOfTheirUri) {
    run([](AvmCore& core) {
        String* x = core.internCString("x");
        Namespace* v6 = publicNamespace(core, "u", 6);
        Namespace* v8 = publicNamespace(core, "u", 8);
        Namespace* p6 =
            Namespace::create(core.gc(), kUndefinedValue, core.internCString("u"), Namespace::kExplicit, 6);
        Namespace* p8 =
            Namespace::create(core.gc(), kUndefinedValue, core.internCString("u"), Namespace::kExplicit, 8);
        const struct {
            const char* name;
            Namespace* stored;
            Namespace* asked;
            bool found;
        } cases[] = {
            {"public, stored at 6, asked at 8", v6, v8, true},
            {"public, stored at 8, asked at 6", v8, v6, false},
            {"explicit kind, stored at 6, asked at 8", p6, p8, false},
        };
        for (const auto& t : cases) {
            BindingTable* table = BindingTable::create(core.gc(), 8);
            table->put(x, t.stored, 40);
            EXPECT_EQ(table->get(x, t.asked), t.found ? 40u : 0u) << t.name;
            Namespace* matched = nullptr;
            EXPECT_EQ(table->getByMultiname(Multiname(t.asked, x), &matched), t.found ? 40u : 0u) << t.name;
            EXPECT_EQ(matched, t.found ? t.stored : nullptr) << t.name;
        }
    });
}

// The version part of the API word is the lowest version stored under the
// entry: a store through a newer version that the entry answers keeps it.
TEST_F(MultinameHashtableTest, TheApiWordKeepsTheLowestVersionStored) {
    run([](AvmCore& core) {
        String* x = core.internCString("x");
        Namespace* v6 = publicNamespace(core, "u", 6);
        Namespace* v8 = publicNamespace(core, "u", 8);
        BindingTable* table = BindingTable::create(core.gc(), 8);

        table->put(x, v6, 8);
        EXPECT_EQ(apiWordOf(*table, x, v6), 12u);
        table->put(x, v8, 16);  // answered by the entry stored at 6
        EXPECT_EQ(table->count(), 1u);
        EXPECT_EQ(apiWordOf(*table, x, v6), 12u);
        EXPECT_EQ(table->get(x, v6), 16u);

        // Stored at 8 first, a store at 6 is not answered: a second entry.
        BindingTable* other = BindingTable::create(core.gc(), 8);
        other->put(x, v8, 8);
        other->put(x, v6, 16);
        EXPECT_EQ(other->count(), 2u);
        EXPECT_EQ(apiWordOf(*other, x, v8), 16u);
        EXPECT_EQ(apiWordOf(*other, x, v6), 12u);
    });
}

TEST_F(MultinameHashtableTest, ANameUnderTwoUrisIsAmbiguousThroughASetWhenTheValuesDiffer) {
    run([](AvmCore& core) {
        String* x = core.internCString("x");
        String* y = core.internCString("y");
        Namespace* u = publicNamespace(core, "u", 36);
        Namespace* v = publicNamespace(core, "v", 36);
        Namespace* w = publicNamespace(core, "w", 36);
        NamespaceSet* uv = setOf(core, u, v);
        NamespaceSet* wv = setOf(core, w, v);

        BindingTable* table = BindingTable::create(core.gc(), 8);
        table->put(x, u, 8);
        table->put(x, v, 16);
        table->put(y, u, 24);
        table->put(y, v, 24);
        table->put(x, w, 16);
        EXPECT_EQ(apiWordOf(*table, x, u) & 1, 1u);
        EXPECT_EQ(apiWordOf(*table, x, v) & 1, 1u);
        EXPECT_EQ(apiWordOf(*table, x, w) & 1, 1u);

        const uint32_t ambiguous = BindingTable::ambiguous();
        const struct {
            const char* name;
            String* key;
            NamespaceSet* set;
            uint32_t value;
            Namespace* matched;
        } cases[] = {
            {"different values", x, uv, ambiguous, nullptr},
            {"equal values under both", y, uv, 24, nullptr},
            {"equal values, other members", x, wv, 16, nullptr},
            {"one member binds", y, wv, 24, v},
        };
        for (const auto& t : cases) {
            Namespace* matched = w;
            const uint32_t found = table->getInSet(t.key, t.set, &matched);
            EXPECT_EQ(found, t.value) << t.name;
            if (t.value == ambiguous) {
                EXPECT_EQ(matched, nullptr) << t.name;
            } else if (t.matched != nullptr) {
                EXPECT_EQ(matched, t.matched) << t.name;
            } else {
                EXPECT_TRUE(matched == u || matched == v || matched == w) << t.name;
            }
            EXPECT_EQ(table->getByMultiname(Multiname(t.set, t.key)), t.value) << t.name;
        }

        // A name under one URI only carries no note.
        String* z = core.internCString("z");
        table->put(z, u, 8);
        EXPECT_EQ(apiWordOf(*table, z, u) & 1, 0u);
        EXPECT_EQ(table->getInSet(z, uv), 8u);
        EXPECT_EQ(table->getInSet(core.internCString("missing"), uv), BindingTable::notFound());
    });
}

TEST_F(MultinameHashtableTest, CapacityRoundsUpAndDoublesBeforeTheLoadLimit) {
    run([](AvmCore& core) {
        Namespace* u = publicNamespace(core, "u", 36);
        const struct {
            uint32_t requested;
            uint32_t initial;
            uint32_t puts;
            uint32_t final;
        } cases[] = {
            {0, 1, 1, 2},   // 5 >= 4 before the first entry
            {5, 8, 6, 8},   // 5 * 5 + 5 = 30 < 32: the sixth fits
            {5, 8, 7, 16},  // 6 * 5 + 5 = 35 >= 32
            {16, 16, 12, 16}, {16, 16, 13, 32}, {3, 4, 40, 64},
        };
        for (const auto& t : cases) {
            BindingTable* table = BindingTable::create(core.gc(), t.requested);
            EXPECT_EQ(table->capacity(), t.initial) << t.requested;
            for (uint32_t i = 0; i < t.puts; i++) {
                char text[16];
                std::snprintf(text, sizeof text, "n%u", i);
                table->put(core.internCString(text), u, (i + 1) * 8);
            }
            EXPECT_EQ(table->capacity(), t.final) << t.requested << " after " << t.puts;
            EXPECT_EQ(table->count(), t.puts);
            for (uint32_t i = 0; i < t.puts; i++) {
                char text[16];
                std::snprintf(text, sizeof text, "n%u", i);
                EXPECT_EQ(table->get(core.internCString(text), u), (i + 1) * 8) << text;
            }
        }
    });
}

// Growth places every entry again with its notes and versions, and moves the
// counted references: each key is counted once by the table.
TEST_F(MultinameHashtableTest, GrowthKeepsEntriesNotesAndCounts) {
    run([](AvmCore& core) {
        Namespace* u = publicNamespace(core, "u", 36);
        Namespace* v = publicNamespace(core, "v", 5);
        String* x = core.internCString("x");
        const uint32_t xBase = refCountOf(x);
        const uint32_t uBase = u->refCount();
        BindingTable* table = BindingTable::create(core.gc(), 1);
        table->put(x, u, 8);
        table->put(x, v, 16);
        for (uint32_t i = 0; i < 50; i++) {
            char text[16];
            std::snprintf(text, sizeof text, "g%u", i);
            table->put(core.internCString(text), u, 24);
        }
        EXPECT_EQ(table->capacity(), 128u);
        EXPECT_EQ(refCountOf(x), xBase + 2);
        EXPECT_EQ(u->refCount(), uBase + 51);
        EXPECT_EQ(apiWordOf(*table, x, u), 2u * 36 + 1);
        EXPECT_EQ(apiWordOf(*table, x, v), 2u * 5 + 1);
        EXPECT_EQ(table->getInSet(x, setOf(core, u, v)), BindingTable::ambiguous());

        core.gc()->collect();
        EXPECT_EQ(table->get(x, u), 8u);
        EXPECT_EQ(table->get(x, v), 16u);
    });
}

TEST_F(MultinameHashtableTest, IterationVisitsEachEntryOnceAndKeyOfFindsAValue) {
    run([](AvmCore& core) {
        Namespace* u = publicNamespace(core, "u", 36);
        Namespace* v = publicNamespace(core, "v", 36);
        String* names[3] = {core.internCString("a"), core.internCString("b"), core.internCString("c")};
        BindingTable* table = BindingTable::create(core.gc(), 2);
        for (uint32_t i = 0; i < 3; i++)
            table->put(names[i], i == 2 ? v : u, (i + 1) * 8);

        uint32_t seen = 0;
        for (uint32_t i = table->nextIndex(0); i != 0; i = table->nextIndex(i)) {
            const uint32_t which = table->valueAt(i) / 8 - 1;
            ASSERT_LT(which, 3u);
            EXPECT_EQ(table->nameAt(i), names[which]);
            EXPECT_EQ(table->namespaceAt(i), which == 2 ? v : u);
            seen |= 1u << which;
        }
        EXPECT_EQ(seen, 7u);

        String* name = nullptr;
        Namespace* ns = nullptr;
        EXPECT_TRUE(table->keyOf(24, &name, &ns));
        EXPECT_EQ(name, names[2]);
        EXPECT_EQ(ns, v);
        EXPECT_FALSE(table->keyOf(32, &name, &ns));
    });
}

// A collected object that is not counted, like the types and scripts the
// tables hold.
class Definition final : public TXgc::GCObject {
public:
    explicit Definition(uint32_t id) : id(id) {}
    const uint32_t id;
};

// Pointer values are traced through the table: values only the table holds
// survive collections and growth. Enough of them that the entry block is
// traced in several pieces.
constexpr uint32_t kDefinitions = 1200;

void fillWithDefinitions(AvmCore& core, MultinameHashtable<Definition*>* table, Namespace* u) {
    for (uint32_t i = 0; i < kDefinitions; i++) {
        char text[16];
        std::snprintf(text, sizeof text, "key%u", i);
        table->put(core.internCString(text), u, new (core.gc(), TXgc::gcFlagZero) Definition(i + 100));
    }
}

// Iteration order shows (in the members a serialiser writes, for one): it
// follows the names' text, so strings of the same texts made at other
// addresses and put in the same order iterate alike.
TEST_F(MultinameHashtableTest, IterationOrderFollowsTheTextOfTheNamesNotTheirAddresses) {
    run([](AvmCore& core) {
        Namespace* u = publicNamespace(core, "u", 36);
        const char* const texts[] = {"value", "merged", "kind", "row", "column", "next", "score"};
        const auto iteratedTexts = [&](int spacing) {
            BindingTable* table = BindingTable::create(core.gc(), 2);
            for (const char* text : texts) {
                for (int i = 0; i < spacing; i++)
                    core.newStringFromCString("spacing");
                table->put(core.newStringFromCString(text), u, 8);
            }
            std::vector<std::string> order;
            for (uint32_t i = table->nextIndex(0); i != 0; i = table->nextIndex(i))
                order.push_back(narrowTextOf(table->nameAt(i)));
            return order;
        };
        const std::vector<std::string> first = iteratedTexts(0);
        EXPECT_EQ(first.size(), std::size(texts));
        EXPECT_EQ(iteratedTexts(3), first);
        EXPECT_EQ(iteratedTexts(11), first);
    });
}

TEST_F(MultinameHashtableTest, PointerValuesAreKeptByTheTable) {
    run([](AvmCore& core) {
        Namespace* u = publicNamespace(core, "u", 36);
        MultinameHashtable<Definition*>* table = MultinameHashtable<Definition*>::create(core.gc(), 2);
        fillWithDefinitions(core, table, u);
        core.gc()->collect();
        core.gc()->collect();
        for (uint32_t i = 0; i < kDefinitions; i++) {
            char text[16];
            std::snprintf(text, sizeof text, "key%u", i);
            const Definition* value = table->get(core.internCString(text), u);
            ASSERT_NE(value, nullptr) << text;
            EXPECT_FALSE(TXgc::GC::isFree(value)) << text;
            EXPECT_EQ(value->id, i + 100) << text;
        }
        EXPECT_EQ(table->get(core.internCString("absent"), u), nullptr);
    });
}

}  // namespace
}  // namespace Nerith::testing
