// Dispatch tables: sized by the type's method entries, the creation routine
// inherited from the base; linking shares the base's environment for an
// inherited method and makes a new one for an override or a new method,
// records the first environment of each method in the pool environment, and
// leaves entries without a method empty (with a warning when the traits
// verbose switch is on).
#include <string>

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/DispatchTable.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/Exception.h"
#include "vm/exec/ExecutionManager.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/strings/StringBuffer.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/TryFrame.h"
#include "vm/core/VerboseOptions.h"

namespace Nerith::testing {
namespace {

class DispatchTableTest : public CoreTest {};

// Base: methods m (entry 0) and k (entry 1). Sub overrides m and adds n
// (entry 2). Holey has only a getter g: the setter's entry stays empty.
struct Hierarchy {
    PoolObject* pool;
    PoolEnv* env;
    Toplevel* toplevel;
    Traits* base;
    Traits* sub;
    Traits* holey;
    uint32_t baseM, baseK, subM, subN, getter;

    explicit Hierarchy(AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t m = block.qname(pub, "m");
        baseM = block.method();
        baseK = block.method();
        subM = block.method();
        subN = block.method();
        getter = block.method();
        const TestDeclaration baseDecl =
            block.instance(block.qname(pub, "Base"), 0, kInstanceSealed,
                           {TestTrait::function(TraitTag::Method, m, baseM),
                            TestTrait::function(TraitTag::Method, block.qname(pub, "k"), baseK)});
        const TestDeclaration subDecl =
            block.instance(block.qname(pub, "Sub"), 0, kInstanceSealed,
                           {TestTrait::function(TraitTag::Method, m, subM, kTraitAttrOverride),
                            TestTrait::function(TraitTag::Method, block.qname(pub, "n"), subN)});
        const TestDeclaration holeyDecl =
            block.instance(block.qname(pub, "Holey"), 0, kInstanceSealed,
                           {TestTrait::function(TraitTag::Getter, block.qname(pub, "g"), getter)});
        pool = block.makePool(core);
        base = makeTraits(pool, baseDecl, nullptr);
        sub = makeTraits(pool, subDecl, base);
        holey = makeTraits(pool, holeyDecl, nullptr);
        env = PoolEnv::create(pool, nullptr);
        toplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
    }

    MethodInfo* method(uint32_t index) const { return pool->getMethodInfo(index); }

    // A chain of the table's type with nothing captured.
    ScopeChain* chainFor(AvmCore& core, DispatchTable* table) const {
        ScopeShape* shape =
            ScopeShape::build(core.gc(), table->traits(), nullptr, nullptr, 0, nullptr, table->traits());
        return ScopeChain::create(core.gc(), table, env, shape, nullptr, nullptr);
    }
};

ScriptInstance* creatorForTest(ClassClosure*) {
    return nullptr;
}

std::string text(const StringBuffer& buffer) {
    return std::string(buffer.data(), buffer.length());
}

TEST_F(DispatchTableTest, CreationSizesByTheBindingsAndInheritsTheCreator) {
    run([](AvmCore& core) {
        Hierarchy h(core);
        DispatchTable* base = DispatchTable::create(h.toplevel, h.base, nullptr);
        EXPECT_EQ(base->methodCount(), 2u);
        EXPECT_NE(base->createInstance(), nullptr);
        base->setCreateInstance(creatorForTest);

        DispatchTable* sub = DispatchTable::create(h.toplevel, h.sub, base);
        EXPECT_EQ(sub->methodCount(), 3u);
        EXPECT_EQ(sub->createInstance(), &creatorForTest);
        EXPECT_EQ(sub->base(), base);
        EXPECT_EQ(sub->traits(), h.sub);
        EXPECT_EQ(sub->toplevel(), h.toplevel);
        EXPECT_FALSE(sub->isLinked());
        EXPECT_EQ(sub->initializer(), nullptr);
        for (uint32_t slot = 0; slot < sub->methodCount(); slot++)
            EXPECT_EQ(sub->methodEnv(slot), nullptr);
    });
}

// A type without base makes no instances through a class object: its
// table's creation routine raises TypeError 1107.
TEST_F(DispatchTableTest, CreationRoutineWithoutBaseRaises) {
    run([](AvmCore& core) {
        Hierarchy h(core);
        h.base->resolve(h.toplevel);
        DispatchTable* classTable = DispatchTable::create(h.toplevel, h.base, nullptr);
        DispatchTable* instances = DispatchTable::create(h.toplevel, h.holey, nullptr);
        classTable->setInstanceTable(instances);
        const InstanceCreator refuse = instances->createInstance();
        auto* cls = new (core.gc(), sizeof(ClassClosure)) ClassClosure(classTable, creatorForTest);
        const int32_t raised = tryCatch(
            &core, 0,
            [&]() -> int32_t {
                refuse(cls);
                return -1;
            },
            [](Exception* exception) { return integerOf(exception->value()); });
        EXPECT_EQ(raised, kErrorCorruptAbc);
    });
}

TEST_F(DispatchTableTest, LinkingSharesInheritedEnvironments) {
    run([](AvmCore& core) {
        Hierarchy h(core);
        DispatchTable* base = DispatchTable::create(h.toplevel, h.base, nullptr);
        ScopeChain* baseChain = h.chainFor(core, base);
        base->bindMethods(baseChain);
        DispatchTable* sub = DispatchTable::create(h.toplevel, h.sub, base);
        ScopeChain* subChain = h.chainFor(core, sub);
        sub->bindMethods(subChain);

        ASSERT_TRUE(sub->isLinked());
        EXPECT_TRUE(h.sub->isResolved());
        EXPECT_EQ(sub->scope(), subChain);
        EXPECT_EQ(sub->methodEnv(1), base->methodEnv(1));
        EXPECT_EQ(methodOf(base->methodEnv(1)), h.method(h.baseK));
        const struct {
            uint32_t slot;
            uint32_t method;
        } own[] = {{0, h.subM}, {2, h.subN}};
        for (const auto& entry : own) {
            MethodEnv* env = sub->methodEnv(entry.slot);
            ASSERT_NE(env, nullptr) << entry.slot;
            EXPECT_EQ(methodOf(env), h.method(entry.method));
            EXPECT_EQ(scopeOf(env), subChain);
            EXPECT_EQ(h.env->methodEnv(entry.method), env);
        }
        EXPECT_NE(sub->methodEnv(0), base->methodEnv(0));
        ASSERT_NE(sub->initializer(), nullptr);
        EXPECT_EQ(methodOf(sub->initializer()), h.sub->initializer());

        // Only the environments the base does not share count again.
        EXPECT_EQ(sub->memorySize(), base->memorySize() + sizeof(DispatchTable) + 3 * sizeof(MethodEnv*) +
                                         2 * methodEnvSize());

        // A table is linked once.
        MethodEnv* first = sub->methodEnv(0);
        sub->bindMethods(h.chainFor(core, sub));
        EXPECT_EQ(sub->methodEnv(0), first);
        EXPECT_EQ(sub->scope(), subChain);
    });
}

// The loader gives a script's table its script environment before linking
// it; linking must not put a second environment of the initializer in its
// place (nor try to register one).
TEST_F(DispatchTableTest, LinkingKeepsAnInitializerSetBeforehand) {
    run([](AvmCore& core) {
        Hierarchy h(core);
        h.base->resolve(h.toplevel);
        DispatchTable* table = DispatchTable::create(h.toplevel, h.base, nullptr);
        ScopeChain* chain = h.chainFor(core, table);
        MethodInfo* init = h.base->initializer();
        ASSERT_NE(init, nullptr);
        auto* preset = newMethodEnv(core, init, chain);
        h.env->registerMethodEnv(uint32_t(init->methodId()), preset);
        table->setInitializer(preset);

        StringBuffer console(core.gc());
        core.setConsoleStream(&console);
        core.config().verbose = kVerboseTraits;
        table->bindMethods(chain);
        core.config().verbose = 0;
        core.setConsoleStream(nullptr);

        EXPECT_EQ(table->initializer(), preset);
        EXPECT_EQ(h.env->methodEnv(uint32_t(init->methodId())), preset);
        EXPECT_EQ(text(console).find("re-register"), std::string::npos) << text(console);
        // The method entries are bound as usual.
        ASSERT_NE(table->methodEnv(0), nullptr);
        EXPECT_EQ(methodOf(table->methodEnv(0)), h.method(h.baseM));
    });
}

TEST_F(DispatchTableTest, EmptySlotLinksAndWarnsOnlyWhenVerbose) {
    for (const bool verbose : {false, true}) {
        run([verbose](AvmCore& core) {
            Hierarchy h(core);
            StringBuffer console(core.gc());
            core.setConsoleStream(&console);
            core.config().verbose = verbose ? kVerboseTraits : 0;
            DispatchTable* table = DispatchTable::create(h.toplevel, h.holey, nullptr);
            table->bindMethods(h.chainFor(core, table));
            core.config().verbose = 0;
            core.setConsoleStream(nullptr);

            EXPECT_TRUE(table->isLinked());
            ASSERT_EQ(table->methodCount(), 2u);
            EXPECT_NE(table->methodEnv(0), nullptr);
            EXPECT_EQ(table->methodEnv(1), nullptr);
            const bool warned =
                text(console).find("WARNING: empty disp_id 1 on Holey\n") != std::string::npos;
            EXPECT_EQ(warned, verbose) << text(console);
        });
    }
}

// Linking tells the execution manager, which puts one resolver in every
// interface-call slot; without one the slots stay empty.
TEST_F(DispatchTableTest, LinkingGivesTheInterfaceSlotsTheirResolver) {
    run([](AvmCore& core) {
        Hierarchy h(core);
        DispatchTable* bare = DispatchTable::create(h.toplevel, h.base, nullptr);
        bare->bindMethods(h.chainFor(core, bare));
        EXPECT_EQ(bare->interfaceEntry(0), 0u);

        core.setExecutionManager(ExecutionManager::create(&core));
        DispatchTable* table = DispatchTable::create(h.toplevel, h.base, nullptr);
        table->bindMethods(h.chainFor(core, table));
        const uintptr_t resolver = table->interfaceEntry(0);
        EXPECT_NE(resolver, 0u);
        for (uint32_t slot = 1; slot < DispatchTable::kInterfaceSlots; slot++)
            EXPECT_EQ(table->interfaceEntry(slot), resolver) << slot;
        core.setExecutionManager(nullptr);
    });
}

// Two tables of one type: the pool environment keeps the first table's
// environments, and the second registration is reported.
TEST_F(DispatchTableTest, SecondEnvironmentOfAMethodIsNotRegistered) {
    run([](AvmCore& core) {
        Hierarchy h(core);
        DispatchTable* first = DispatchTable::create(h.toplevel, h.base, nullptr);
        first->bindMethods(h.chainFor(core, first));
        StringBuffer console(core.gc());
        core.setConsoleStream(&console);
        core.config().verbose = kVerboseTraits;
        DispatchTable* second = DispatchTable::create(h.toplevel, h.base, nullptr);
        second->bindMethods(h.chainFor(core, second));
        core.config().verbose = 0;
        core.setConsoleStream(nullptr);

        EXPECT_NE(second->methodEnv(0), first->methodEnv(0));
        EXPECT_EQ(h.env->methodEnv(h.baseM), first->methodEnv(0));
        EXPECT_NE(text(console).find("WARNING: tried to re-register global MethodEnv for "),
                  std::string::npos)
            << text(console);
    });
}

}  // namespace
}  // namespace Nerith::testing
