// Definition lookup across pools and domains: which definition a name finds
// along a chain of domains, what each lookup leaves in which cache,
// ambiguity through namespace sets, and registration, which never replaces
// a definition the chain already has.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/vm/support/PoolTestSupport.h"
#include "tests/vm/support/TaggedValueTestSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/core/Domain.h"
#include "vm/core/DomainManager.h"
#include "vm/abc/MethodInfo.h"
#include "vm/names/Multiname.h"
#include "vm/names/MultinameHashtable.h"
#include "vm/names/Namespace.h"
#include "vm/names/NamespaceSet.h"
#include "vm/abc/PoolObject.h"
#include "vm/types/Traits.h"

namespace Nerith::testing {
namespace {

// Pools, types and scripts made by hand, and the names they are defined
// under: two public-kind namespaces and one private namespace of the kind
// the parser makes (null prefix).
class Definitions {
public:
    explicit Definitions(AvmCore& core)
        : core(core),
          manager(DomainManager::of(&core)),
          a(core.internNamespace(core.makeNamespaceUnversioned(core.internCString("a"), Namespace::kPublic))),
          b(core.internNamespace(core.makeNamespaceUnversioned(core.internCString("b"), Namespace::kPublic))),
          hidden(Namespace::create(core.gc(), kNullStringValue, core.internCString("p"), Namespace::kPrivate,
                                   0)),
          x(core.internCString("x")) {}

    PoolObject* pool(Domain* domain) {
        PoolObject* pool = BlockBuilder().build(core);
        pool->setDomain(domain);
        return pool;
    }
    static Traits* type(PoolObject* pool) {
        return Traits::newTraits(pool, nullptr, 0, 0, Traits::kNoPosition, TraitsPosKind::Instance);
    }
    static MethodInfo* script(PoolObject* pool) { return MethodInfo::create(0, pool, 0, 0, nullptr); }

    Multiname qname(Namespace* ns) const { return Multiname(ns, x); }
    Multiname overSet(std::vector<Namespace*> members) const {
        NamespaceSet* set = NamespaceSet::create(core.gc(), uint32_t(members.size()));
        for (uint32_t i = 0; i < members.size(); i++)
            set->initNamespaceAt(i, members[i]);
        return Multiname(set, x);
    }

    AvmCore& core;
    DomainManager* manager;
    Namespace* a;
    Namespace* b;
    Namespace* hidden;
    String* x;
};

class DomainManagerTest : public CoreTest {};

TEST_F(DomainManagerTest, ABaseDomainsDefinitionWinsAndIsCachedAlongTheWay) {
    run([](AvmCore& core) {
        Definitions d(core);
        Domain* root = Domain::create(&core, nullptr);
        Domain* middle = Domain::create(&core, root);
        Domain* child = Domain::create(&core, middle);
        ASSERT_EQ(child->baseCount(), 3u);
        EXPECT_EQ(child->baseAt(0), child);
        EXPECT_EQ(child->base(), middle);
        EXPECT_EQ(child->baseAt(2), root);

        PoolObject* pool = d.pool(child);
        Traits* inMiddle = Definitions::type(pool);
        Traits* inChild = Definitions::type(pool);
        Traits* own = Definitions::type(pool);
        middle->definedTypes()->put(d.x, d.a, inMiddle);
        child->definedTypes()->put(d.x, d.a, inChild);
        pool->ownTypes()->put(d.x, d.a, own);

        // Looking without caching leaves every cache empty.
        EXPECT_EQ(d.manager->findTraitsInPool(pool, d.x, d.a, false), inMiddle);
        for (Domain* domain : {root, middle, child})
            EXPECT_EQ(domain->typeCache()->count(), 0u);
        EXPECT_EQ(pool->typeCache()->count(), 0u);

        EXPECT_EQ(d.manager->findTraitsInPool(pool, d.x, d.a, true), inMiddle);
        EXPECT_EQ(pool->typeCache()->get(d.x, d.a), inMiddle);
        EXPECT_EQ(child->typeCache()->get(d.x, d.a), inMiddle);
        EXPECT_EQ(middle->typeCache()->get(d.x, d.a), inMiddle);
        EXPECT_EQ(root->typeCache()->count(), 0u);

        // A sibling of the child finds the middle domain's cached answer
        // and copies it into its own cache.
        Domain* sibling = Domain::create(&core, middle);
        EXPECT_EQ(d.manager->findTraitsInDomain(sibling, d.x, d.a, true), inMiddle);
        EXPECT_EQ(sibling->typeCache()->get(d.x, d.a), inMiddle);

        // From now on the child answers from its cache, before any
        // definition: a stale cache entry would show here.
        Traits* cached = Definitions::type(pool);
        child->typeCache()->put(d.x, d.b, cached);
        middle->definedTypes()->put(d.x, d.b, inMiddle);
        EXPECT_EQ(d.manager->findTraitsInDomain(child, d.x, d.b, true), cached);

        // The pool's own types come last: they answer only names no
        // domain defines, and are then cached in the pool.
        Traits* ownOnly = Definitions::type(pool);
        pool->ownTypes()->put(d.x, d.hidden, ownOnly);
        EXPECT_EQ(d.manager->findTraitsInPool(pool, d.x, d.hidden, true), ownOnly);
        EXPECT_EQ(pool->typeCache()->get(d.x, d.hidden), ownOnly);
        EXPECT_EQ(child->typeCache()->get(d.x, d.hidden), nullptr);
        EXPECT_EQ(d.manager->findTraitsInDomain(child, d.x, d.hidden, true), nullptr);
    });
}

TEST_F(DomainManagerTest, ScriptsAreSearchedInTheSameOrder) {
    run([](AvmCore& core) {
        Definitions d(core);
        Domain* root = Domain::create(&core, nullptr);
        Domain* child = Domain::create(&core, root);
        PoolObject* pool = d.pool(child);
        MethodInfo* inRoot = Definitions::script(pool);
        MethodInfo* inChild = Definitions::script(pool);
        root->definedScripts()->put(d.x, d.a, inRoot);
        child->definedScripts()->put(d.x, d.a, inChild);

        EXPECT_EQ(d.manager->findScriptInPool(pool, d.x, d.a, true), inRoot);
        EXPECT_EQ(pool->scriptCache()->get(d.x, d.a), inRoot);
        EXPECT_EQ(child->scriptCache()->get(d.x, d.a), inRoot);
        EXPECT_EQ(root->scriptCache()->get(d.x, d.a), inRoot);
        EXPECT_EQ(d.manager->findScriptInDomain(child, d.x, d.b, true), nullptr);
    });
}

TEST_F(DomainManagerTest, AMultinameFindsOneDefinitionOrReportsAmbiguity) {
    run([](AvmCore& core) {
        Definitions d(core);
        Domain* domain = Domain::create(&core, nullptr);
        PoolObject* pool = d.pool(domain);
        Traits* first = Definitions::type(pool);
        Traits* second = Definitions::type(pool);
        MethodInfo* script = Definitions::script(pool);
        MethodInfo* otherScript = Definitions::script(pool);
        domain->definedTypes()->put(d.x, d.a, first);
        pool->ownTypes()->put(d.x, d.b, second);
        domain->definedScripts()->put(d.x, d.a, script);
        domain->definedScripts()->put(d.x, d.b, otherScript);

        Multiname both = d.overSet({d.a, d.b});
        Multiname onlyB = d.overSet({d.hidden, d.b});
        EXPECT_EQ(d.manager->findTraitsByMultiname(pool, d.qname(d.a)), first);
        EXPECT_EQ(d.manager->findTraitsByMultiname(pool, onlyB), second);
        EXPECT_EQ(d.manager->findTraitsByMultiname(pool, both), DomainManager::ambiguousTraits());
        EXPECT_EQ(d.manager->findScriptByMultiname(pool, both), DomainManager::ambiguousScript());

        // The same definition under two namespaces is not ambiguous; the
        // namespace it was first found under is reported.
        domain->definedTypes()->put(d.x, d.hidden, first);
        Namespace* found = nullptr;
        EXPECT_EQ(d.manager->findTraitsByMultiname(pool, d.overSet({d.hidden, d.a})), first);
        EXPECT_EQ(d.manager->findScriptByMultiname(pool, d.overSet({d.hidden, d.b}), &found), otherScript);
        EXPECT_EQ(found, d.b);

        // Names that cannot name a definition find nothing.
        Multiname attribute = d.qname(d.a);
        attribute.setAttr(true);
        Multiname runtimeName = d.qname(d.a);
        runtimeName.setRtname(true);
        Multiname anyName = d.qname(d.a);
        anyName.setName(nullptr);
        Multiname anyNamespace = d.qname(nullptr);
        for (const Multiname* name : {&attribute, &runtimeName, &anyName, &anyNamespace})
            EXPECT_EQ(d.manager->findTraitsByMultiname(pool, *name), nullptr);
    });
}

TEST_F(DomainManagerTest, RegistrationKeepsTheFirstDefinitionAndSortsNamesByPrefix) {
    run([](AvmCore& core) {
        Definitions d(core);
        Domain* root = Domain::create(&core, nullptr);
        Domain* child = Domain::create(&core, root);
        PoolObject* rootPool = d.pool(root);
        PoolObject* pool = d.pool(child);
        Traits* base = Definitions::type(rootPool);
        Traits* again = Definitions::type(pool);
        MethodInfo* rootScript = Definitions::script(rootPool);
        MethodInfo* script = Definitions::script(pool);
        MethodInfo* secondScript = Definitions::script(pool);

        // Types: into the domain unless the chain has the name, into the
        // pool unless pool or chain has it.
        EXPECT_TRUE(d.manager->addTraitsToDomain(rootPool, d.x, d.a, base));
        EXPECT_FALSE(d.manager->addTraitsToDomain(pool, d.x, d.a, again));
        EXPECT_FALSE(d.manager->addTraits(pool, d.x, d.a, again));
        EXPECT_EQ(child->definedTypes()->count(), 0u);
        EXPECT_EQ(pool->ownTypes()->count(), 0u);
        EXPECT_TRUE(d.manager->addTraits(pool, d.x, d.b, again));
        EXPECT_FALSE(d.manager->addTraits(pool, d.x, d.b, base));
        EXPECT_EQ(d.manager->findTraitsInPool(pool, d.x, d.b, true), again);
        EXPECT_EQ(d.manager->findTraitsByName(pool, d.x), again);
        EXPECT_EQ(d.manager->findTraitsByName(rootPool, d.x), nullptr);

        // Scripts: a name with a prefix is the domain's, a private one the
        // pool's.
        EXPECT_TRUE(d.manager->addScript(rootPool, d.x, d.a, rootScript));
        EXPECT_FALSE(d.manager->addScript(pool, d.x, d.a, script));
        EXPECT_TRUE(d.manager->addScript(pool, d.x, d.b, script));
        EXPECT_EQ(child->definedScripts()->get(d.x, d.b), script);
        EXPECT_TRUE(d.manager->addScript(pool, d.x, d.hidden, script));
        EXPECT_FALSE(d.manager->addScript(pool, d.x, d.hidden, secondScript));
        EXPECT_EQ(pool->ownScripts()->get(d.x, d.hidden), script);
        EXPECT_EQ(child->definedScripts()->get(d.x, d.hidden), nullptr);
        EXPECT_EQ(d.manager->findScriptByName(pool, d.x), script);
        EXPECT_EQ(d.manager->findScriptInPool(pool, d.x, d.a, true), rootScript);
    });
}

}  // namespace
}  // namespace Nerith::testing
