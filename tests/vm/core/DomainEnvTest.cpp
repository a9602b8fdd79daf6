// Domain environments: the toplevel borrowed from the nearest base, the
// domain memory (its own zeroed KiB, the lengths recorded on a change), and
// the map from scripts to their environments, which falls back to the base
// environment of the script's domain and remembers what it found there.
#include <cstdint>
#include <vector>

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/types/DispatchTable.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainEnv.h"
#include "vm/core/DomainManager.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/exec/PoolEnv.h"
#include "vm/types/ScopeChain.h"
#include "vm/types/ScopeShape.h"
#include "vm/core/Toplevel.h"

namespace Nerith::testing {
namespace {

class DomainEnvTest : public CoreTest {};

TEST_F(DomainEnvTest, AnEnvironmentUsesTheToplevelOfItsNearestBaseThatHasOne) {
    run([](AvmCore& core) {
        Domain* domain = Domain::create(&core, nullptr);
        DomainEnv* root = DomainEnv::create(&core, domain, nullptr);
        DomainEnv* middle = DomainEnv::create(&core, domain, root);
        DomainEnv* child = DomainEnv::create(&core, domain, middle);
        ASSERT_EQ(child->baseCount(), 3u);
        EXPECT_EQ(child->baseAt(0), child);
        EXPECT_EQ(child->base(), middle);
        EXPECT_EQ(child->baseAt(2), root);
        EXPECT_EQ(child->toplevel(), nullptr);

        Toplevel* rootToplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
        Toplevel* middleToplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
        root->setToplevel(rootToplevel);
        EXPECT_EQ(child->toplevel(), rootToplevel);
        middle->setToplevel(middleToplevel);
        EXPECT_EQ(child->toplevel(), middleToplevel);
        EXPECT_EQ(root->toplevel(), rootToplevel);
    });
}

TEST_F(DomainEnvTest, DomainMemoryStartsAsItsOwnZeroedKibibyte) {
    run([](AvmCore& core) {
        DomainEnv* env = DomainEnv::create(&core, Domain::create(&core, nullptr), nullptr);
        uint8_t* own = env->memoryBase();
        ASSERT_EQ(env->memorySize(), 1024u);
        EXPECT_EQ(std::vector<uint8_t>(own, own + 1024), std::vector<uint8_t>(1024, 0));

        // Lengths beyond a signed 32-bit value are recorded as its maximum.
        const struct {
            uint64_t length;
            uint32_t recorded;
        } cases[] = {
            {1023, 1023},
            {4096, 4096},
            {0x7FFFFFFF, 0x7FFFFFFF},
            {0x80000000, 0x7FFFFFFF},
            {0x100000005, 0x7FFFFFFF},
        };
        uint8_t other[16] = {};
        for (const auto& c : cases) {
            env->notifyMemoryChanged(other, size_t(c.length));
            EXPECT_EQ(env->memoryBase(), other) << c.length;
            EXPECT_EQ(env->memorySize(), c.recorded) << c.length;
        }

        // No byte array: back to the environment's own memory.
        EXPECT_TRUE(env->setDomainMemory(nullptr));
        EXPECT_EQ(env->memoryBase(), own);
        EXPECT_EQ(env->memorySize(), 1024u);
    });
}

// Scripts of a root and a child domain, each with an environment, and the
// pool and domain environments they run in.
struct ScriptWorld {
    AvmCore& core;
    DomainManager* manager;
    Namespace* ns;
    Namespace* other;
    Namespace* hidden;
    String* x;
    Domain* rootDomain;
    Domain* childDomain;
    DomainEnv* rootEnv;
    DomainEnv* childEnv;
    PoolObject* rootPool;
    PoolObject* childPool;
    PoolEnv* rootPoolEnv;
    PoolEnv* childPoolEnv;
    ScopeChain* scope;

    explicit ScriptWorld(AvmCore& core)
        : core(core),
          manager(DomainManager::of(&core)),
          ns(core.internNamespace(
              core.makeNamespaceUnversioned(core.internCString("a"), Namespace::kPublic))),
          other(core.internNamespace(
              core.makeNamespaceUnversioned(core.internCString("b"), Namespace::kPublic))),
          hidden(Namespace::create(core.gc(), kNullStringValue, core.internCString("p"), Namespace::kPrivate,
                                   0)),
          x(core.internCString("x")) {
        rootDomain = Domain::create(&core, nullptr);
        childDomain = Domain::create(&core, rootDomain);
        rootEnv = DomainEnv::create(&core, rootDomain, nullptr);
        childEnv = DomainEnv::create(&core, childDomain, rootEnv);
        TestBlock block;
        const TestDeclaration global = block.activation({});
        rootPool = block.makePool(core);
        childPool = block.makePool(core);
        rootPool->setDomain(rootDomain);
        childPool->setDomain(childDomain);
        rootPoolEnv = PoolEnv::create(rootPool, rootEnv);
        childPoolEnv = PoolEnv::create(childPool, childEnv);

        // One scope serves every script environment: the scripts are not
        // bound to a type, so any table will do.
        Traits* type = makeTraits(rootPool, global, nullptr);
        type->resolve(nullptr);
        Toplevel* toplevel = new (core.gc(), Toplevel::kAllocFlags) Toplevel(&core);
        DispatchTable* table = DispatchTable::create(toplevel, type, nullptr);
        ScopeShape* shape = ScopeShape::build(core.gc(), type, nullptr, nullptr, 0, nullptr, nullptr);
        scope = ScopeChain::create(core.gc(), table, rootPoolEnv, shape, nullptr, nullptr);
    }

    ScriptEnvironment* environmentOf(MethodInfo* script) const {
        return newScriptEnvironment(core, script, scope);
    }
    void registerAll(PoolEnv* poolEnv, std::vector<ScriptEnvironment*> envs) const {
        TXgc::GCList<ScriptEnvironment> list(core.gc(), 0);
        for (ScriptEnvironment* env : envs)
            list.add(env);
        manager->registerScriptEnvs(poolEnv, list);
    }
};

TEST_F(DomainEnvTest, ScriptEnvironmentsAreFoundThroughTheDomainThatDefinesTheScript) {
    run([](AvmCore& core) {
        ScriptWorld w(core);
        MethodInfo* shared = MethodInfo::create(0, w.rootPool, 0, 0, nullptr);
        MethodInfo* rival = MethodInfo::create(0, w.rootPool, 0, 0, nullptr);
        MethodInfo* privateScript = MethodInfo::create(0, w.childPool, 0, 0, nullptr);
        MethodInfo* definesNothing = MethodInfo::create(0, w.childPool, 0, 0, nullptr);
        ASSERT_TRUE(w.manager->addScript(w.rootPool, w.x, w.ns, shared));
        ASSERT_TRUE(w.manager->addScript(w.rootPool, w.x, w.other, rival));
        ASSERT_TRUE(w.manager->addScript(w.childPool, w.x, w.hidden, privateScript));
        ScriptEnvironment* sharedEnv = w.environmentOf(shared);
        ScriptEnvironment* rivalEnv = w.environmentOf(rival);
        ScriptEnvironment* privateEnv = w.environmentOf(privateScript);
        ScriptEnvironment* idleEnv = w.environmentOf(definesNothing);
        w.registerAll(w.rootPoolEnv, {sharedEnv, rivalEnv});
        w.registerAll(w.childPoolEnv, {privateEnv, idleEnv});

        EXPECT_EQ(w.rootEnv->scriptEnvFor(shared), sharedEnv);
        EXPECT_EQ(w.childEnv->scriptEnvFor(privateScript), privateEnv);
        // A script that defines no name is never looked up.
        EXPECT_EQ(w.childEnv->scriptEnvFor(definesNothing), nullptr);

        // The child environment borrows the root's entry and keeps it.
        EXPECT_EQ(w.childEnv->scriptEnvFor(shared), nullptr);
        EXPECT_EQ(w.manager->findScriptEnv(w.childEnv, shared), sharedEnv);
        EXPECT_EQ(w.childEnv->scriptEnvFor(shared), sharedEnv);
        EXPECT_EQ(w.manager->findScriptEnv(w.rootEnv, privateScript), nullptr);

        const struct {
            Multiname name;
            bool throughPool;
            ScriptEnvironment* expected;
        } cases[] = {
            {Multiname(w.ns, w.x), true, sharedEnv},
            {Multiname(w.ns, w.x), false, sharedEnv},
            // Private scripts are the pool's: the domain alone does not see
            // them.
            {Multiname(w.hidden, w.x), true, privateEnv},
            {Multiname(w.hidden, w.x), false, nullptr},
            {Multiname(NamespaceSet::single(core.gc(), w.other), w.x), false, rivalEnv},
        };
        for (const auto& c : cases) {
            ScriptEnvironment* found = c.throughPool
                                           ? w.manager->findScriptEnvByMultiname(w.childPoolEnv, c.name)
                                           : w.manager->findScriptEnvByMultiname(w.childEnv, c.name);
            EXPECT_EQ(found, c.expected);
        }

        NamespaceSet* both = NamespaceSet::create(core.gc(), 2);
        both->initNamespaceAt(0, w.ns);
        both->initNamespaceAt(1, w.other);
        EXPECT_EQ(w.manager->findScriptEnvByMultiname(w.childPoolEnv, Multiname(both, w.x)),
                  DomainManager::ambiguousScriptEnv());
        EXPECT_EQ(w.manager->findScriptEnvByMultiname(w.childEnv, Multiname(both, w.x)),
                  DomainManager::ambiguousScriptEnv());
    });
}

TEST_F(DomainEnvTest, APlainNameFindsTheEnvironmentOfAScriptDefiningItInAnyNamespace) {
    run([](AvmCore& core) {
        ScriptWorld w(core);
        String* y = core.internCString("y");
        String* nowhere = core.internCString("nowhere");
        MethodInfo* shared = MethodInfo::create(0, w.rootPool, 0, 0, nullptr);
        MethodInfo* rival = MethodInfo::create(0, w.rootPool, 0, 0, nullptr);
        MethodInfo* inRoot = MethodInfo::create(0, w.rootPool, 0, 0, nullptr);
        MethodInfo* inChild = MethodInfo::create(0, w.childPool, 0, 0, nullptr);
        MethodInfo* privateScript = MethodInfo::create(0, w.childPool, 0, 0, nullptr);
        String* z = core.internCString("z");
        ASSERT_TRUE(w.manager->addScript(w.rootPool, w.x, w.ns, shared));
        ASSERT_TRUE(w.manager->addScript(w.rootPool, w.x, w.other, rival));
        // The child's definition of y is entered before the root's, so
        // only the search order puts the base first.
        ASSERT_TRUE(w.manager->addScript(w.childPool, y, w.other, inChild));
        ASSERT_TRUE(w.manager->addScript(w.rootPool, y, w.ns, inRoot));
        ASSERT_TRUE(w.manager->addScript(w.childPool, z, w.hidden, privateScript));
        ScriptEnvironment* sharedEnv = w.environmentOf(shared);
        ScriptEnvironment* rivalEnv = w.environmentOf(rival);
        ScriptEnvironment* rootEnv = w.environmentOf(inRoot);
        ScriptEnvironment* childEnv = w.environmentOf(inChild);
        ScriptEnvironment* privateEnv = w.environmentOf(privateScript);
        w.registerAll(w.rootPoolEnv, {sharedEnv, rivalEnv, rootEnv});
        w.registerAll(w.childPoolEnv, {childEnv, privateEnv});

        EXPECT_EQ(w.manager->findScriptEnvironmentByName(w.childPoolEnv, nowhere), nullptr);
        // Two namespaces define x: one of them answers, without an error.
        ScriptEnvironment* either = w.manager->findScriptEnvironmentByName(w.childPoolEnv, w.x);
        EXPECT_TRUE(either == sharedEnv || either == rivalEnv);
        EXPECT_EQ(w.manager->findScriptEnvironmentByName(w.childPoolEnv, w.x), either);
        EXPECT_EQ(w.manager->findScriptEnvironmentByName(w.childPoolEnv, y), rootEnv);
        EXPECT_EQ(w.childPool->scriptCache()->get(y, w.ns), inRoot);
        EXPECT_EQ(w.childDomain->scriptCache()->get(y, w.ns), inRoot);
        // A private script, whose initializer has not run: its environment
        // is answered as it is.
        EXPECT_EQ(w.manager->findScriptEnvironmentByName(w.childPoolEnv, z), privateEnv);
        EXPECT_EQ(globalOf(privateEnv), nullptr);
        // The same pool seen from an environment whose chain lacks the
        // pool's domain finds the script but no environment.
        PoolEnv* stray = PoolEnv::create(w.childPool, w.rootEnv);
        EXPECT_EQ(w.manager->findScriptEnvironmentByName(stray, z), nullptr);
    });
}

}  // namespace
}  // namespace Nerith::testing
