// Scope shapes: what a chain captures from its outer chain, its own values,
// the appended scope and the extra entry; the with bit on with-scopes; the
// clone for other Traits; and the equality the verifier relies on.
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/types/ScopeShape.h"

namespace Nerith::testing {
namespace {

class ScopeShapeTest : public CoreTest {};

// Distinct types from one pool; the pool (a local of the test) keeps them
// alive.
struct Types {
    PoolObject* pool;
    Traits* global;
    Traits* a;
    Traits* b;
    Traits* c;

    explicit Types(AvmCore& core) {
        TestBlock block;
        const TestDeclaration decls[4] = {block.activation({}), block.activation({}), block.activation({}),
                                          block.activation({})};
        pool = block.makePool(core);
        global = makeTraits(pool, decls[0], nullptr);
        a = makeTraits(pool, decls[1], nullptr);
        b = makeTraits(pool, decls[2], nullptr);
        c = makeTraits(pool, decls[3], nullptr);
    }
};

// The outer shape's extra entry (its own class scope) is not captured by an
// inner one; the inner's values, append and extra follow its captured
// entries in that order, with the with bit kept on with-scopes.
TEST_F(ScopeShapeTest, BuildCapturesOuterValuesAppendAndExtra) {
    run([](AvmCore& core) {
        Types t(core);
        const uintptr_t outerValues[] = {ScopeShape::entryWord(t.global, false)};
        ScopeShape* outer = ScopeShape::build(core.gc(), t.a, nullptr, outerValues, 1, nullptr, t.a);
        const uintptr_t values[] = {ScopeShape::entryWord(t.b, true), ScopeShape::entryWord(nullptr, false)};
        ScopeShape* inner = ScopeShape::build(core.gc(), t.c, outer, values, 2, t.a, t.c);

        EXPECT_EQ(outer->capturedCount(), 1u);
        EXPECT_EQ(outer->extraTraits(), t.a);
        EXPECT_EQ(inner->traits(), t.c);
        ASSERT_EQ(inner->capturedCount(), 4u);
        ASSERT_EQ(inner->entryCount(), 5u);
        const struct {
            Traits* type;
            bool with;
        } expected[] = {{t.global, false}, {t.b, true}, {nullptr, false}, {t.a, false}, {t.c, false}};
        for (uint32_t i = 0; i < 5; i++) {
            EXPECT_EQ(inner->entryTraits(i), expected[i].type) << i;
            EXPECT_EQ(inner->isWithScope(i), expected[i].with) << i;
        }
        EXPECT_EQ(inner->extraTraits(), t.c);

        ScopeShape* plain = ScopeShape::build(core.gc(), t.c, inner, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(plain->capturedCount(), 4u);
        EXPECT_FALSE(plain->hasExtra());
        EXPECT_EQ(plain->extraTraits(), nullptr);
    });
}

// Compiled code knows how many of its scope values are with-scopes: the
// last ones. A function defined in a with block keeps the mark on the
// with-object's entry, and so does every shape built inside it.
TEST_F(ScopeShapeTest, ScopeTraitsMarkTheLastWithScopes) {
    run([](AvmCore& core) {
        Types t(core);
        Traits* const scopes[] = {t.global, t.a, t.b};
        for (uint32_t withCount = 0; withCount <= 3; withCount++) {
            ScopeShape* shape =
                ScopeShape::fromScopeTraits(core.gc(), t.c, nullptr, scopes, 3, withCount, nullptr, nullptr);
            ASSERT_EQ(shape->capturedCount(), 3u);
            for (uint32_t i = 0; i < 3; i++) {
                EXPECT_EQ(shape->entryTraits(i), scopes[i]);
                EXPECT_EQ(shape->isWithScope(i), i >= 3 - withCount) << withCount << " " << i;
            }
        }
        ScopeShape* withBlock =
            ScopeShape::fromScopeTraits(core.gc(), t.c, nullptr, scopes, 2, 1, nullptr, nullptr);
        ScopeShape* nested = ScopeShape::build(core.gc(), t.c, withBlock, nullptr, 0, t.b, nullptr);
        EXPECT_TRUE(nested->isWithScope(1));
        EXPECT_FALSE(nested->isWithScope(2));
    });
}

// The global environment's chains are written as type lists: the last type
// is the scope the code adds itself.
TEST_F(ScopeShapeTest, TraitsListEndsWithTheExtraEntry) {
    run([](AvmCore& core) {
        Types t(core);
        Traits* const list[] = {t.global, t.a, nullptr};
        ScopeShape* shape = ScopeShape::fromTraitsList(core.gc(), t.a, list);
        EXPECT_EQ(shape->capturedCount(), 1u);
        EXPECT_EQ(shape->entryCount(), 2u);
        EXPECT_EQ(shape->entryTraits(0), t.global);
        EXPECT_EQ(shape->extraTraits(), t.a);

        Traits* const scriptOnly[] = {t.global, nullptr};
        ScopeShape* script = ScopeShape::fromTraitsList(core.gc(), t.global, scriptOnly);
        EXPECT_EQ(script->capturedCount(), 0u);
        EXPECT_EQ(script->extraTraits(), t.global);
    });
}

TEST_F(ScopeShapeTest, WithTraitsClonesOnlyForOtherTraits) {
    run([](AvmCore& core) {
        Types t(core);
        const uintptr_t values[] = {ScopeShape::entryWord(t.global, false), ScopeShape::entryWord(t.b, true)};
        ScopeShape* shape = ScopeShape::build(core.gc(), t.a, nullptr, values, 2, nullptr, t.a);
        EXPECT_EQ(shape->withTraits(core.gc(), t.a), shape);

        ScopeShape* clone = shape->withTraits(core.gc(), t.c);
        ASSERT_NE(clone, shape);
        EXPECT_EQ(clone->traits(), t.c);
        ASSERT_EQ(clone->entryCount(), shape->entryCount());
        for (uint32_t i = 0; i < shape->entryCount(); i++)
            EXPECT_EQ(clone->entry(i), shape->entry(i));
        EXPECT_FALSE(ScopeShape::sameAs(shape, clone));
        EXPECT_TRUE(ScopeShape::sameAs(shape, clone->withTraits(core.gc(), t.a)));
    });
}

TEST_F(ScopeShapeTest, SameAsComparesEveryPart) {
    run([](AvmCore& core) {
        Types t(core);
        TXgc::GC* gc = core.gc();
        const uintptr_t plainB[] = {ScopeShape::entryWord(t.global, false),
                                    ScopeShape::entryWord(t.b, false)};
        const uintptr_t withB[] = {ScopeShape::entryWord(t.global, false), ScopeShape::entryWord(t.b, true)};
        ScopeShape* shape = ScopeShape::build(gc, t.a, nullptr, plainB, 2, nullptr, t.a);
        const struct {
            const char* what;
            ScopeShape* other;
            bool same;
        } cases[] = {
            {"itself", shape, true},
            {"built again", ScopeShape::build(gc, t.a, nullptr, plainB, 2, nullptr, t.a), true},
            {"a with bit", ScopeShape::build(gc, t.a, nullptr, withB, 2, nullptr, t.a), false},
            {"no extra", ScopeShape::build(gc, t.a, nullptr, plainB, 2, nullptr, nullptr), false},
            {"another extra", ScopeShape::build(gc, t.a, nullptr, plainB, 2, nullptr, t.c), false},
            {"one value fewer", ScopeShape::build(gc, t.a, nullptr, plainB, 1, nullptr, t.a), false},
            {"other traits", ScopeShape::build(gc, t.c, nullptr, plainB, 2, nullptr, t.a), false},
            {"none", nullptr, false},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(ScopeShape::sameAs(shape, c.other), c.same) << c.what;
            EXPECT_EQ(ScopeShape::sameAs(c.other, shape), c.same) << c.what;
        }
        EXPECT_TRUE(ScopeShape::sameAs(nullptr, nullptr));
    });
}

}  // namespace
}  // namespace Nerith::testing
