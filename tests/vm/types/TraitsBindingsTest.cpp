// Name lookup on types: bindings per namespace through the chain of bases,
// method entries shared by overrides and accessor halves, protected names,
// interface names answered by public implementations, metadata positions,
// rebuilding after the collector dropped the bindings, the declaration
// errors raised when a toplevel is given, and the exception variable of a
// catch scope without a declared type.
#include "memory/GCWeakRef.h"
#include "tests/vm/support/ObjectTestSupport.h"
#include "tests/vm/support/TraitsTestSupport.h"
#include "vm/names/NamespaceSet.h"
#include "vm/types/TraitsBindings.h"
#include "vm/types/TraitsMetadata.h"

namespace Nerith::testing {
namespace {

// x in the public namespace and x in a private namespace are different
// slots; y lives in a package namespace. A subtype sees them all.
TEST_F(TraitsTest, BindingsPerNamespaceThroughTheChain) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t priv = block.ns("Base$private", Namespace::kPrivate);
        const uint32_t pkg = block.ns("a.b");
        const TestDeclaration baseDecl = block.instance(
            block.qname(pub, "Base"), 0, kInstanceSealed,
            {TestTrait::slot(block.qname(pub, "x"), 0), TestTrait::slot(block.qname(priv, "x"), 0),
             TestTrait::slot(block.qname(pkg, "y"), 0)});
        const TestDeclaration subDecl = block.instance(block.qname(pub, "Sub"), 0, kInstanceSealed,
                                                       {TestTrait::slot(block.qname(pub, "z"), 0)});
        PoolObject* pool = block.makePool(core);
        Traits* base = makeTraits(pool, baseDecl, nullptr);
        Traits* sub = makeTraits(pool, subDecl, base);
        Namespace* pubNs = pool->namespaceAt(pub);
        Namespace* privNs = pool->namespaceAt(priv);
        Namespace* pkgNs = pool->namespaceAt(pkg);
        String* x = core.internCString("x");
        String* y = core.internCString("y");
        String* z = core.internCString("z");

        TraitsBindings* bindings = sub->getTraitsBindings();
        EXPECT_FALSE(bindings->typesValid());
        EXPECT_EQ(bindings->slotCount(), 4u);
        EXPECT_EQ(bindings->findBinding(x, pubNs), makeBinding(BindingKind::Variable, 0));
        EXPECT_EQ(bindings->findBinding(x, privNs), makeBinding(BindingKind::Variable, 1));
        EXPECT_EQ(bindings->findBinding(x, pkgNs), kBindingNone);
        EXPECT_EQ(bindings->findBinding(z, pubNs), makeBinding(BindingKind::Variable, 3));
        EXPECT_EQ(base->getTraitsBindings()->findBinding(z, pubNs), kBindingNone);

        Namespace* found = nullptr;
        EXPECT_EQ(bindings->findByName(y, &found), makeBinding(BindingKind::Variable, 2));
        EXPECT_EQ(found, pkgNs);

        NamespaceSet* both = NamespaceSet::create(core.gc(), 2);
        both->initNamespaceAt(0, pubNs);
        both->initNamespaceAt(1, privNs);
        EXPECT_EQ(bindings->findBindingInSet(x, both), kBindingAmbiguous);
        NamespaceSet* pubAndPkg = NamespaceSet::create(core.gc(), 2);
        pubAndPkg->initNamespaceAt(0, pubNs);
        pubAndPkg->initNamespaceAt(1, pkgNs);
        EXPECT_EQ(bindings->findBindingInSet(x, pubAndPkg), makeBinding(BindingKind::Variable, 0));
        EXPECT_EQ(bindings->findBindingInSet(y, pubAndPkg), makeBinding(BindingKind::Variable, 2));

        Traits* declarer = nullptr;
        EXPECT_EQ(bindings->findBindingAndDeclarer(Multiname(pkgNs, y), &declarer),
                  makeBinding(BindingKind::Variable, 2));
        EXPECT_EQ(declarer, base);
        EXPECT_EQ(bindings->findBindingAndDeclarer(Multiname(pubNs, z), &declarer),
                  makeBinding(BindingKind::Variable, 3));
        EXPECT_EQ(declarer, sub);
        EXPECT_EQ(bindings->findBindingAndDeclarer(Multiname(both, x), &declarer), kBindingAmbiguous);
        Multiname attribute(pubNs, x);
        attribute.setAttr(true);
        EXPECT_EQ(bindings->findBindingAndDeclarer(attribute, &declarer), kBindingNone);
    });
}

// Base: method m, getter g, setter s. Sub overrides m (same entry), adds the
// setter of g (the accessor becomes getter-and-setter on the same entries)
// and a new method n after the inherited entries.
TEST_F(TraitsTest, OverridesAndAccessorsShareMethodEntries) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t m = block.qname(pub, "m");
        const uint32_t g = block.qname(pub, "g");
        const uint32_t s = block.qname(pub, "s");
        const uint32_t n = block.qname(pub, "n");
        const uint32_t baseM = block.method();
        const uint32_t baseG = block.method();
        const uint32_t baseS = block.method({0});
        const uint32_t subM = block.method();
        const uint32_t subG = block.method({0});
        const uint32_t subN = block.method();
        const TestDeclaration baseDecl = block.instance(
            block.qname(pub, "Base"), 0, kInstanceSealed,
            {TestTrait::function(TraitTag::Method, m, baseM), TestTrait::function(TraitTag::Getter, g, baseG),
             TestTrait::function(TraitTag::Setter, s, baseS)});
        const TestDeclaration subDecl = block.instance(
            block.qname(pub, "Sub"), 0, kInstanceSealed,
            {TestTrait::function(TraitTag::Method, m, subM, kTraitAttrOverride),
             TestTrait::function(TraitTag::Setter, g, subG), TestTrait::function(TraitTag::Method, n, subN)});
        PoolObject* pool = block.makePool(core);
        Traits* base = makeTraits(pool, baseDecl, nullptr);
        Traits* sub = makeTraits(pool, subDecl, base);
        sub->resolve(verifyingToplevel(core));
        Namespace* pubNs = pool->namespaceAt(pub);

        TraitsBindings* baseBindings = base->getTraitsBindings();
        TraitsBindings* bindings = sub->getTraitsBindings();
        ASSERT_TRUE(bindings->typesValid());
        EXPECT_EQ(baseBindings->findBinding(core.internCString("m"), pubNs),
                  makeBinding(BindingKind::Method, 0));
        EXPECT_EQ(baseBindings->findBinding(core.internCString("g"), pubNs),
                  makeBinding(BindingKind::Getter, 1));
        EXPECT_EQ(baseBindings->findBinding(core.internCString("s"), pubNs),
                  makeBinding(BindingKind::Setter, 3));
        EXPECT_EQ(bindings->findBinding(core.internCString("m"), pubNs), makeBinding(BindingKind::Method, 0));
        EXPECT_EQ(bindings->findBinding(core.internCString("g"), pubNs),
                  makeBinding(BindingKind::GetterSetter, 1));
        EXPECT_EQ(bindings->findBinding(core.internCString("n"), pubNs), makeBinding(BindingKind::Method, 5));
        EXPECT_EQ(baseBindings->methodCount(), 5u);
        EXPECT_EQ(bindings->methodCount(), 6u);

        // Per entry, the method in Base and in Sub (none: no method there).
        constexpr uint32_t none = ~0u;
        const struct {
            uint32_t baseMethod;
            uint32_t subMethod;
        } entries[] = {{baseM, subM}, {baseG, baseG}, {none, subG},
                       {none, none},  {baseS, baseS}, {none, subN}};
        auto methodOf = [&](uint32_t index) { return index != none ? pool->getMethodInfo(index) : nullptr; };
        for (uint32_t e = 0; e < 6; e++) {
            if (e < baseBindings->methodCount()) {
                EXPECT_EQ(baseBindings->methodAt(e), methodOf(entries[e].baseMethod)) << e;
            }
            EXPECT_EQ(bindings->methodAt(e), methodOf(entries[e].subMethod)) << e;
        }
    });
}

// Base declares p under its protected namespace; Sub, with a protected
// namespace of its own, finds p there too, and Base is its declarer.
TEST_F(TraitsTest, ProtectedNamesCarryOverToSubtypes) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t baseProt = block.ns("Base", Namespace::kProtected);
        const uint32_t subProt = block.ns("Sub", Namespace::kProtected);
        const TestDeclaration baseDecl = block.instance(
            block.qname(pub, "Base"), 0, kInstanceSealed,
            {TestTrait::function(TraitTag::Method, block.qname(baseProt, "p"), block.method())}, {},
            baseProt);
        const TestDeclaration subDecl =
            block.instance(block.qname(pub, "Sub"), 0, kInstanceSealed, {}, {}, subProt);
        PoolObject* pool = block.makePool(core);
        Traits* base = makeTraits(pool, baseDecl, nullptr);
        Traits* sub = makeTraits(pool, subDecl, base);
        String* p = core.internCString("p");

        TraitsBindings* bindings = sub->getTraitsBindings();
        EXPECT_EQ(bindings->findBinding(p, pool->namespaceAt(subProt)), makeBinding(BindingKind::Method, 0));
        Traits* declarer = nullptr;
        EXPECT_EQ(bindings->findBindingAndDeclarer(Multiname(pool->namespaceAt(subProt), p), &declarer),
                  makeBinding(BindingKind::Method, 0));
        EXPECT_EQ(declarer, base);
    });
}

// A class implementing interface I (whose method run lives in I's own
// namespace) with a public run: calls through I's name reach the class's
// method, and the signatures check out at resolution.
TEST_F(TraitsTest, InterfaceNamesBindToPublicImplementations) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t itfNs = block.ns("pkg:I");
        const uint32_t iName = block.qname(pub, "I");
        const TestDeclaration iDecl = block.instance(
            iName, 0, kInstanceInterface,
            {TestTrait::function(TraitTag::Method, block.qname(itfNs, "run"), block.method())});
        const TestDeclaration cDecl =
            block.instance(block.qname(pub, "C"), 0, kInstanceSealed,
                           {TestTrait::function(TraitTag::Method, block.qname(pub, "stop"), block.method()),
                            TestTrait::function(TraitTag::Method, block.qname(pub, "run"), block.method())},
                           {iName});
        PoolObject* pool = block.makePool(core);
        Traits* itf = makeTraits(pool, iDecl, nullptr);
        Traits* c = makeTraits(pool, cDecl, nullptr);
        c->resolve(verifyingToplevel(core));
        EXPECT_TRUE(itf->isResolved());
        String* run = core.internCString("run");
        TraitsBindings* bindings = c->getTraitsBindings();
        EXPECT_EQ(bindings->findBinding(run, pool->namespaceAt(itfNs)), makeBinding(BindingKind::Method, 1));
        EXPECT_EQ(bindings->findBinding(run, pool->namespaceAt(pub)), makeBinding(BindingKind::Method, 1));
    });
}

// Bindings are held weakly: once the collector drops them, the next request
// reads the block again and answers the same, with types for a resolved
// type.
TEST_F(TraitsTest, DroppedBindingsAreRebuilt) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t intName = block.qname(pub, "int");
        const TestDeclaration decl = block.instance(
            block.qname(pub, "A"), 0, kInstanceSealed,
            {TestTrait::slot(block.qname(pub, "a"), intName), TestTrait::slot(block.qname(pub, "b"), 0)});
        TXgc::testing::TestRoot<1> root(core.gc());
        PoolObject* pool = block.makePool(core);
        root.slots[0] = pool;
        makeBuiltin(pool, intName, kBuiltinInt);
        Traits* a = makeTraits(pool, decl, nullptr);
        a->resolve(nullptr);
        TXgc::GCWeakRef* old = weakRefTo(core, a->getTraitsBindings());
        // Only the core's bounded cache holds it.
        EXPECT_TRUE(core.bindingsCache().contains(old->get()));
        core.flushCaches();
        fullCollection(core, false);
        EXPECT_TRUE(old->isNull());

        TraitsBindings* bindings = a->getTraitsBindings();
        ASSERT_TRUE(bindings->typesValid());
        const Binding b = bindings->findBinding(core.internCString("b"), pool->namespaceAt(pub));
        EXPECT_EQ(b, makeBinding(BindingKind::Variable, 1));
        EXPECT_EQ(bindings->slotStorage(0), SlotStorage::Int);
        EXPECT_EQ(bindings->slotOffset(1), kTestInstanceSize + 8u);
    });
}

// The metadata positions of slots and methods, found down the chain.
TEST_F(TraitsTest, MetadataPositionsThroughTheChain) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const TestDeclaration baseDecl =
            block.instance(block.qname(pub, "Base"), 0, kInstanceSealed,
                           {TestTrait::slot(block.qname(pub, "a"), 0).withMetadata({0}),
                            TestTrait::slot(block.qname(pub, "b"), 0),
                            TestTrait::function(TraitTag::Method, block.qname(pub, "m"), block.method())
                                .withMetadata({1, 0})});
        const TestDeclaration subDecl =
            block.instance(block.qname(pub, "Sub"), 0, kInstanceSealed,
                           {TestTrait::slot(block.qname(pub, "c"), 0).withMetadata({1})});
        PoolObject* pool = block.makePool(core);
        Traits* base = makeTraits(pool, baseDecl, nullptr);
        Traits* sub = makeTraits(pool, subDecl, base);

        TraitsMetadata* metadata = sub->getTraitsMetadata();
        PoolObject* from = nullptr;
        const uint32_t aPos = metadata->slotMetadataPos(0, &from);
        EXPECT_NE(aPos, 0u);
        EXPECT_EQ(from, pool);
        EXPECT_EQ(metadata->slotMetadataPos(1, &from), 0u);
        EXPECT_EQ(from, nullptr);
        const uint32_t cPos = metadata->slotMetadataPos(2, &from);
        EXPECT_GT(cPos, aPos);
        const uint32_t mPos = metadata->methodMetadataPos(0, &from);
        EXPECT_GT(mPos, aPos);
        EXPECT_LT(mPos, cPos);
        EXPECT_EQ(metadata->slotMetadataPos(3, &from), 0u);
        EXPECT_EQ(metadata->methodMetadataPos(1, &from), 0u);
        // The position is that of the trait's metadata count.
        EXPECT_EQ(pool->bytes()[aPos], 1);
        EXPECT_EQ(pool->bytes()[mPos], 2);
    });
}

// Declaration errors, raised only when a toplevel is given.
TEST_F(TraitsTest, DeclarationErrorsWithAToplevel) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        const uint32_t m = block.qname(pub, "m");
        const TestDeclaration baseDecl =
            block.instance(block.qname(pub, "Base"), 0, kInstanceSealed,
                           {TestTrait::function(TraitTag::Method, m, block.method())});
        const TestDeclaration subDecl =
            block.instance(block.qname(pub, "Sub"), 0, kInstanceSealed,
                           {TestTrait::function(TraitTag::Method, m, block.method())});
        const TestDeclaration interfaceDecl = block.instance(block.qname(pub, "I"), 0, kInstanceInterface,
                                                             {TestTrait::slot(block.qname(pub, "x"), 0)});
        PoolObject* pool = block.makePool(core);
        Traits* base = makeTraits(pool, baseDecl, nullptr);

        // Without a toplevel an override without its attribute is taken as a
        // new method; with one it is an illegal override.
        TraitsBindings* bindings = makeTraits(pool, subDecl, base)->getTraitsBindings(nullptr);
        EXPECT_EQ(bindings->findBinding(core.internCString("m"), pool->namespaceAt(pub)),
                  makeBinding(BindingKind::Method, 1));
        EXPECT_EQ(
            raisedErrorId(
                core, [&] { makeTraits(pool, subDecl, base)->getTraitsBindings(verifyingToplevel(core)); }),
            1053);
        EXPECT_EQ(
            raisedErrorId(
                core,
                [&] {
                    makeTraits(pool, interfaceDecl, nullptr)->getTraitsBindings(verifyingToplevel(core));
                }),
            1057);
    });
}

// A catch scope made without a position in the block has an untyped
// variable. The block's first bytes (its minor version, 16) must not be read
// as a type index: here multiname 16 names Number, so a reader that did
// would give the variable a Number slot.
TEST_F(TraitsTest, CatchScopeWithoutPositionHasAnUntypedVariable) {
    run([](AvmCore& core) {
        TestBlock block;
        const uint32_t pub = block.ns("");
        uint32_t numberName = 0;
        for (uint32_t i = 1; i <= kAbcMinorVersion; i++)
            numberName = block.qname(pub, i < kAbcMinorVersion ? "filler" + std::to_string(i) : "Number");
        ASSERT_EQ(numberName, uint32_t(kAbcMinorVersion));
        const uint32_t numberIndexPos = block.u30(numberName);
        PoolObject* pool = block.makePool(core);
        Traits* number = makeBuiltin(pool, numberName, kBuiltinNumber);
        String* e = core.internCString("e");
        Namespace* ns = pool->namespaceAt(pub);

        const struct {
            uint32_t pos;
            bool verifying;
            Traits* type;
            SlotStorage storage;
        } cases[] = {
            {numberIndexPos, false, number, SlotStorage::Number},
            {Traits::kNoPosition, false, nullptr, SlotStorage::Value},
            {Traits::kNoPosition, true, nullptr, SlotStorage::Value},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "position " << c.pos << " verifying " << c.verifying);
            Traits* scope = nullptr;
            EXPECT_EQ(raisedErrorId(core,
                                    [&] {
                                        scope = Traits::newCatchTraits(
                                            c.verifying ? verifyingToplevel(core) : nullptr, pool, c.pos, e,
                                            ns, kTestInstanceSize);
                                    }),
                      -1);
            ASSERT_NE(scope, nullptr);
            TraitsBindings* bindings = scope->getTraitsBindings();
            EXPECT_EQ(bindings->findBinding(e, ns), makeBinding(BindingKind::Variable, 0));
            EXPECT_EQ(bindings->slotType(0), c.type);
            EXPECT_EQ(bindings->slotStorage(0), c.storage);
            EXPECT_EQ(bindings->slotOffset(0), kTestInstanceSize);
            // An untyped variable holds a reference the collector must see.
            EXPECT_EQ(scope->hasSlotReferences(), c.storage == SlotStorage::Value);
        }
    });
}

}  // namespace
}  // namespace Nerith::testing
