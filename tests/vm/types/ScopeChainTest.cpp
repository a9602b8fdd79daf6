// Run-time scope chains: values copied from the outer chain and counted,
// the rest stored later; one shape shared by the chains made at one site;
// and the chain of another table, which is the same chain for the same
// table and environment and keeps the shape for the same Traits.
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/core/Toplevel.h"

namespace Nerith::testing {
namespace {

class ScopeChainTest : public CoreTest {};

struct Setting {
    PoolObject* pool;
    PoolEnv* env;
    Toplevel* toplevel;
    Traits* global;
    Traits* a;
    Traits* b;

    explicit Setting(AvmCore& core) {
        TestBlock block;
        const TestDeclaration decls[3] = {block.activation({}), block.activation({}), block.activation({})};
        pool = block.makePool(core);
        global = makeTraits(pool, decls[0], nullptr);
        a = makeTraits(pool, decls[1], nullptr);
        b = makeTraits(pool, decls[2], nullptr);
        env = PoolEnv::create(pool, nullptr);
        toplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
    }

    // The shape of a type's own code: the global captured, the type added.
    ScopeShape* shapeOf(AvmCore& core, Traits* type) const {
        const uintptr_t entries[] = {ScopeShape::entryWord(global, false)};
        return ScopeShape::build(core.gc(), type, nullptr, entries, 1, nullptr, type);
    }
};

TEST_F(ScopeChainTest, CopiesOuterValuesAndCountsThem) {
    run([](AvmCore& core) {
        Setting s(core);
        TXgc::GC* gc = core.gc();
        String* global = latin1(core, "global");
        const uint32_t before = refCountOf(global);
        ScopeShape* outerShape = s.shapeOf(core, s.a);
        ScopeChain* outer = ScopeChain::create(gc, nullptr, s.env, outerShape, nullptr, nullptr);
        outer->setScope(gc, 0, stringValue(global));
        EXPECT_EQ(refCountOf(global), before + 1);

        const uintptr_t inner[] = {ScopeShape::entryWord(s.b, false)};
        ScopeShape* shape = ScopeShape::build(gc, s.b, outerShape, inner, 1, nullptr, nullptr);
        Namespace* dxns = core.publicNamespace();
        ScopeChain* first = ScopeChain::create(gc, nullptr, s.env, shape, outer, dxns);
        ASSERT_EQ(first->size(), 2u);
        EXPECT_EQ(first->scope(0), stringValue(global));
        EXPECT_EQ(refCountOf(global), before + 2);
        EXPECT_TRUE(isNull(first->scope(1)));
        first->setScope(gc, 1, integerValue(7));
        EXPECT_EQ(first->scope(1), integerValue(7));
        EXPECT_EQ(first->defaultXmlNamespace(), dxns);
        EXPECT_EQ(first->traits(), s.b);

        // The same closure made twice: two chains over one shape.
        ScopeChain* second = ScopeChain::create(gc, nullptr, s.env, shape, outer, dxns);
        EXPECT_NE(second, first);
        EXPECT_EQ(second->shape(), first->shape());
    });
}

TEST_F(ScopeChainTest, ForDispatchTableReusesWhatIsTheSame) {
    run([](AvmCore& core) {
        Setting s(core);
        TXgc::GC* gc = core.gc();
        DispatchTable* table = DispatchTable::create(s.toplevel, s.a, nullptr);
        String* global = latin1(core, "global");
        ScopeChain* chain =
            ScopeChain::create(gc, table, s.env, s.shapeOf(core, s.a), nullptr, core.publicNamespace());
        chain->setScope(gc, 0, stringValue(global));

        EXPECT_EQ(chain->forDispatchTable(gc, table, s.env, nullptr), chain);

        // Another table of the same type: a new chain, the same shape.
        DispatchTable* twin = DispatchTable::create(s.toplevel, s.a, nullptr);
        ScopeChain* forTwin = chain->forDispatchTable(gc, twin, s.env, nullptr);
        EXPECT_NE(forTwin, chain);
        EXPECT_EQ(forTwin->shape(), chain->shape());
        EXPECT_EQ(forTwin->dispatchTable(), twin);

        // Another pool environment: a new chain too.
        PoolEnv* otherEnv = PoolEnv::create(s.pool, nullptr);
        ScopeChain* forEnv = chain->forDispatchTable(gc, table, otherEnv, nullptr);
        EXPECT_NE(forEnv, chain);
        EXPECT_EQ(forEnv->poolEnv(), otherEnv);

        // Another type: the shape is cloned for it; values and namespace go
        // along.
        DispatchTable* other = DispatchTable::create(s.toplevel, s.b, nullptr);
        ScopeChain* forOther = chain->forDispatchTable(gc, other, s.env, nullptr);
        EXPECT_EQ(forOther->traits(), s.b);
        EXPECT_EQ(forOther->shape()->entry(0), chain->shape()->entry(0));
        EXPECT_EQ(forOther->scope(0), stringValue(global));
        EXPECT_EQ(forOther->defaultXmlNamespace(), core.publicNamespace());

        // A given shape is taken as it is.
        ScopeShape* given = s.shapeOf(core, s.b);
        EXPECT_EQ(chain->forDispatchTable(gc, other, s.env, given)->shape(), given);
    });
}

}  // namespace
}  // namespace Nerith::testing
