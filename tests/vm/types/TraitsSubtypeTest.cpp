// The subtype test: primary display for classes, secondary lists for
// interfaces and types deeper than the display, and the machine
// compatibility rules the verifier uses.
#include <string>
#include <vector>

#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/types/TraitsBindings.h"

namespace Nerith::testing {
namespace {

// I; J extends I; K; A; B extends A implements J; C extends B.
TEST_F(TraitsTest, SubtypesThroughDisplayAndInterfaces) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t iName = block.qname(pub, "I");
        const uint32_t jName = block.qname(pub, "J");
        const TestDeclaration iDecl = block.instance(iName, 0, kInstanceInterface, {});
        const TestDeclaration jDecl = block.instance(jName, 0, kInstanceInterface, {}, {iName});
        const TestDeclaration kDecl = block.instance(block.qname(pub, "K"), 0, kInstanceInterface, {});
        const TestDeclaration aDecl = block.instance(block.qname(pub, "A"), 0, 0, {});
        const TestDeclaration bDecl = block.instance(block.qname(pub, "B"), 0, 0, {}, {jName});
        const TestDeclaration cDecl = block.instance(block.qname(pub, "C"), 0, 0, {});
        PoolObject* pool = block.makePool(core);
        Traits* i = makeTraits(pool, iDecl, nullptr);
        Traits* j = makeTraits(pool, jDecl, nullptr);
        Traits* k = makeTraits(pool, kDecl, nullptr);
        Traits* a = makeTraits(pool, aDecl, nullptr);
        Traits* b = makeTraits(pool, bDecl, a);
        Traits* c = makeTraits(pool, cDecl, b);

        EXPECT_TRUE(i->isSecondary() && j->isSecondary() && k->isSecondary());
        EXPECT_EQ(a->supertypePosition(), 0);
        EXPECT_EQ(b->supertypePosition(), 1);
        EXPECT_EQ(c->supertypePosition(), 2);
        EXPECT_NE(b->flags() & Traits::kFlagInterfacesAdded, 0);
        // Nothing new in C: it shares B's list.
        EXPECT_EQ(c->secondarySupertypes(), b->secondarySupertypes());

        const struct {
            Traits* s;
            Traits* t;
            bool expected;
        } cases[] = {
            {c, a, true},  {c, b, true},  {c, c, true}, {c, j, true},  {c, i, true},  {c, k, false},
            {b, c, false}, {b, j, true},  {b, i, true}, {a, b, false}, {a, i, false}, {j, i, true},
            {j, j, true},  {i, j, false}, {i, i, true}, {j, a, false}, {k, i, false},
        };
        // The second round answers from the caches the first one filled.
        for (int round = 0; round < 2; round++) {
            for (size_t n = 0; n < std::size(cases); n++)
                EXPECT_EQ(cases[n].s->subtypeof(cases[n].t), cases[n].expected) << n << " round " << round;
        }
    });
}

// I; J extends I; K extends I; A implements J; B extends A implements K,
// J, I: B lists only what A lacks, once, and no type keeps a mark of the
// listing.
TEST_F(TraitsTest, InterfacesAreListedOnceAfterTheBase) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t iName = block.qname(pub, "I");
        const uint32_t jName = block.qname(pub, "J");
        const uint32_t kName = block.qname(pub, "K");
        const TestDeclaration iDecl = block.instance(iName, 0, kInstanceInterface, {});
        const TestDeclaration jDecl = block.instance(jName, 0, kInstanceInterface, {}, {iName});
        const TestDeclaration kDecl = block.instance(kName, 0, kInstanceInterface, {}, {iName});
        const TestDeclaration aDecl = block.instance(block.qname(pub, "A"), 0, 0, {}, {jName});
        const TestDeclaration bDecl = block.instance(block.qname(pub, "B"), 0, 0, {}, {kName, jName, iName});
        PoolObject* pool = block.makePool(core);
        Traits* i = makeTraits(pool, iDecl, nullptr);
        Traits* j = makeTraits(pool, jDecl, nullptr);
        Traits* k = makeTraits(pool, kDecl, nullptr);
        Traits* a = makeTraits(pool, aDecl, nullptr);
        Traits* b = makeTraits(pool, bDecl, a);

        const std::vector<Traits*> expected = {j, i, k};
        std::vector<Traits*> listed;
        for (Traits* const* p = b->secondarySupertypes(); *p != nullptr; p++)
            listed.push_back(*p);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(b->secondaryCount(), 3u);
        EXPECT_EQ(a->secondaryCount(), 2u);
        for (Traits* t : {i, j, k, a, b})
            EXPECT_EQ(t->flags() & Traits::kFlagListing, 0);
    });
}

// A chain ten types long: the display holds depths 0..7, deeper types are
// secondary. A secondary type enters its own list when its first subtype is
// made, so every later subtype finds it there.
TEST_F(TraitsTest, TypesBeyondTheDisplayAreSecondary) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        std::vector<TestDeclaration> decls;
        for (int d = 0; d < 11; d++)
            decls.push_back(block.instance(block.qname(pub, "T" + std::to_string(d)), 0, kInstanceSealed,
                                           {TestTrait::slot(block.qname(pub, "s" + std::to_string(d)), 0)}));
        PoolObject* pool = block.makePool(core);
        std::vector<Traits*> chain;
        for (int d = 0; d < 11; d++) {
            chain.push_back(makeTraits(pool, decls[d], d == 0 ? nullptr : chain.back()));
            if (d == 8) {
                EXPECT_EQ(chain[8]->secondarySupertypes()[0], nullptr);
            }
        }
        for (int d = 0; d < 8; d++)
            EXPECT_EQ(chain[d]->supertypePosition(), d);
        EXPECT_TRUE(chain[8]->isSecondary());
        EXPECT_TRUE(chain[10]->isSecondary());
        EXPECT_EQ(chain[8]->secondarySupertypes()[0], chain[8]);
        EXPECT_EQ(chain[9]->secondarySupertypes()[0], chain[9]);
        for (int s = 0; s < 11; s++) {
            for (int t = 0; t < 11; t++)
                EXPECT_EQ(chain[s]->subtypeof(chain[t]), t <= s) << s << " " << t;
        }
        // Resolution reaches the deep ancestors through the secondary list,
        // base before subtype.
        chain[10]->resolve(nullptr);
        TraitsBindings* bindings = chain[10]->getTraitsBindings();
        for (uint32_t d = 0; d < 11; d++) {
            EXPECT_TRUE(chain[d]->isResolved()) << d;
            EXPECT_EQ(bindings->slotOffset(d), kTestInstanceSize + 8 * d) << d;
        }
    });
}

TEST_F(TraitsTest, MachineCompatibilityAndBaseChains) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t names[] = {block.qname(pub, "Object"), block.qname(pub, "void"),
                                  block.qname(pub, "int"), block.qname(pub, "Number")};
        const TestDeclaration aDecl = block.instance(block.qname(pub, "A"), 0, 0, {});
        const TestDeclaration bDecl = block.instance(block.qname(pub, "B"), 0, 0, {});
        const TestDeclaration iDecl = block.instance(block.qname(pub, "I"), 0, kInstanceInterface, {});
        PoolObject* pool = block.makePool(core);
        Traits* object = makeBuiltin(pool, names[0], kBuiltinObject);
        Traits* voidType = makeBuiltin(pool, names[1], kBuiltinVoid);
        Traits* intType = makeBuiltin(pool, names[2], kBuiltinInt);
        Traits* number = makeBuiltin(pool, names[3], kBuiltinNumber);
        Traits* a = makeTraits(pool, aDecl, nullptr);
        Traits* b = makeTraits(pool, bDecl, a);
        Traits* itf = makeTraits(pool, iDecl, nullptr);

        const struct {
            Traits* a;
            Traits* b;
            bool compatible;
            bool alongBases;
        } cases[] = {
            {nullptr, nullptr, true, true},
            {nullptr, object, true, true},
            {object, voidType, true, false},
            {intType, intType, true, true},
            {intType, number, false, false},
            {a, b, true, true},
            {b, a, true, false},
            {a, intType, false, false},
            {nullptr, a, false, false},
            {object, a, false, false},
            {itf, b, true, false},
            {number, nullptr, false, false},
        };
        for (size_t i = 0; i < std::size(cases); i++) {
            EXPECT_EQ(Traits::isMachineCompatible(cases[i].a, cases[i].b), cases[i].compatible) << i;
            EXPECT_EQ(Traits::isAssignableAlongBases(cases[i].a, cases[i].b), cases[i].alongBases) << i;
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
