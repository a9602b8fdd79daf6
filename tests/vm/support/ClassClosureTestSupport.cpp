#include "tests/vm/support/ClassClosureTestSupport.h"

#include "vm/exec/MethodEnv.h"

namespace Nerith::testing {

ScriptEnvironment* emptyScriptEnvironment(ClassFixture& f) {
    TestBlock block;
    TestDeclaration decl = classDeclaration(block);
    decl.kind = TraitsPosKind::Script;
    PoolObject* pool = block.makePool(f.core);
    // Its classes: Foo, which no script of the pool defines.
    pool->initClasses(1);
    pool->setClassTraits(0, f.foo.classType);
    Traits* scriptType = makeTraits(pool, decl, nullptr, sizeof(ScriptInstance));
    scriptType->resolve(f.toplevel);
    DispatchTable* table = DispatchTable::create(f.toplevel, scriptType, nullptr);
    ScopeShape* shape = ScopeShape::build(f.core.gc(), scriptType, nullptr, nullptr, 0, nullptr, nullptr);
    ScopeChain* chain =
        ScopeChain::create(f.core.gc(), table, PoolEnv::create(pool, nullptr), shape, nullptr, nullptr);
    return new (f.core.gc(), MethodEnv::kAllocFlags) ScriptEnvironment(scriptType->initializer(), chain);
}

MethodEnv* classScopeEnv(ClassFixture& f) {
    DispatchTable* table = f.object.classTable;
    ScopeShape* shape =
        ScopeShape::build(f.core.gc(), table->traits(), nullptr, nullptr, 0, nullptr, nullptr);
    ScopeChain* chain = ScopeChain::create(f.core.gc(), table, f.poolEnv, shape, nullptr, nullptr);
    return new (f.core.gc(), MethodEnv::kAllocFlags) MethodEnv(f.object.classType->initializer(), chain);
}

}  // namespace Nerith::testing
