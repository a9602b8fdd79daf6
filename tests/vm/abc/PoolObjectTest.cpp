// The constant pool: constants by index, strings made on demand and kept by
// the pool, multinames decoded from the block, type names, metadata names
// and method names.
#include <cmath>

#include "memory/GCWeakRef.h"
#include "tests/vm/support/PoolTestSupport.h"
#include "vm/abc/PoolNameTable.h"

namespace Nerith::testing {
namespace {

using TXgc::GC;

class PoolObjectTest : public CoreTest {};

TEST_F(PoolObjectTest, NumericConstantsByIndexWithEntryZero) {
    run([](AvmCore& core) {
        BlockBuilder block;
        block.addInt(-7);
        block.addInt(0x7FFFFFFF);
        block.addUint(0xFFFFFFFFu);
        block.addDouble(2.5);
        block.addDouble(3.0);
        PoolObject* pool = block.build(core);

        EXPECT_EQ(pool->intCount(), 3u);
        EXPECT_EQ(pool->intConstant(0), 0);
        EXPECT_EQ(pool->intConstant(1), -7);
        EXPECT_EQ(pool->intConstant(2), 0x7FFFFFFF);
        EXPECT_EQ(pool->uintConstant(0), 0u);
        EXPECT_EQ(pool->uintConstant(1), 0xFFFFFFFFu);
        EXPECT_EQ(pool->doubleConstant(0), core.nanValue());
        EXPECT_EQ(core.valueToNumber(pool->doubleConstant(1)), 2.5);
        EXPECT_EQ(core.valueToNumber(pool->doubleConstant(2)), 3.0);
    });
}

TEST_F(PoolObjectTest, StringsAreMadeOnceInternedAndKeptByThePool) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t ascii = block.addString("alpha");
        const uint32_t wide = block.addString("caf\xC3\xA9");
        PoolObject* pool = block.build(core);

        EXPECT_EQ(pool->stringAt(0), core.emptyString());
        String* first = pool->stringAt(ascii);
        // Nothing but the pool refers to the string now.
        fullCollection(core);
        fullCollection(core);
        EXPECT_EQ(pool->stringAt(ascii), first);
        EXPECT_EQ(textOf(first), u"alpha");
        EXPECT_TRUE(isInterned(first));
        EXPECT_EQ(core.internCString("alpha"), first);
        // ASCII text is read in place, in the block's bytes.
        EXPECT_TRUE(isStatic(first));
        EXPECT_GE(unitsOf(first), pool->abcStart());
        EXPECT_LT(unitsOf(first), pool->abcStart() + pool->abcLength());
        EXPECT_EQ(textOf(pool->stringAt(wide)), u"caf\u00E9");
    });
}

TEST_F(PoolObjectTest, AStringAlreadyInternedIsTheOneThePoolGives) {
    run([](AvmCore& core) {
        String* interned = core.internCString("length");
        BlockBuilder block;
        const uint32_t index = block.addString("length");
        PoolObject* pool = block.build(core);
        EXPECT_EQ(pool->stringAt(index), interned);
    });
}

// Makes a pool, takes one of its strings and lets the pool go.
__attribute__((noinline)) String* stringOfForgottenPool(AvmCore& core, TXgc::GCWeakRef** poolRef) {
    BlockBuilder block;
    const uint32_t index = block.addString("survivor");
    PoolObject* pool = block.build(core);
    *poolRef = weakRefTo(core, pool);
    return pool->stringAt(index);
}

TEST_F(PoolObjectTest, StringsGetTheirOwnCharactersWhenThePoolDies) {
    run([](AvmCore& core) {
        TXgc::GCWeakRef* poolRef = nullptr;
        String* string = stringOfForgottenPool(core, &poolRef);
        TXgc::testing::scrubStack();
        fullCollection(core);
        fullCollection(core);
        ASSERT_TRUE(poolRef->isNull()) << "the pool is still reachable";
        EXPECT_FALSE(isStatic(string));
        EXPECT_EQ(textOf(string), u"survivor");
        // Allocating over the freed block does not reach the string.
        for (int i = 0; i < 64; i++)
            BlockBuilder().build(core);
        EXPECT_EQ(textOf(string), u"survivor");
    });
}

TEST_F(PoolObjectTest, DetachingStringsKeepsTheirIdentityAndText) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t index = block.addString("kept");
        PoolObject* pool = block.build(core);
        String* string = pool->stringAt(index);
        pool->detachStrings();
        EXPECT_EQ(pool->stringAt(index), string);
        EXPECT_TRUE(isOwning(string));
        EXPECT_EQ(textOf(string), u"kept");
    });
}

TEST_F(PoolObjectTest, MultinameEntriesDecodeByKind) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t ns = block.addNamespace(Namespace::kPackageInternal, "a.b");
        const uint32_t x = block.addString("x");
        const uint32_t set = block.addNamespaceSet({ns});
        const uint32_t qname = block.addMultiname(kNameQName, {ns, x});
        const uint32_t qnameA = block.addMultiname(kNameQNameA, {ns, x});
        const uint32_t anyName = block.addMultiname(kNameQName, {0, 0});
        const uint32_t rtq = block.addMultiname(kNameRTQName, {x});
        const uint32_t rtqLA = block.addMultiname(kNameRTQNameLA, {});
        const uint32_t multi = block.addMultiname(kNameMultiname, {x, set});
        const uint32_t multiLA = block.addMultiname(kNameMultinameLA, {set});
        const uint32_t typeName = block.addMultiname(kNameTypeName, {qname, 1, anyName});
        PoolObject* pool = block.build(core);
        String* xs = pool->stringAt(x);
        Namespace* nsp = pool->namespaceAt(ns);
        NamespaceSet* setp = pool->namespaceSetAt(set);

        const struct {
            uint32_t index;
            uint32_t flags;
            String* name;
            Namespace* ns;
            NamespaceSet* set;
        } cases[] = {
            {qname, Multiname::kQName, xs, nsp, nullptr},
            {qnameA, Multiname::kQName | Multiname::kAttr, xs, nsp, nullptr},
            {anyName, Multiname::kQName, nullptr, nullptr, nullptr},
            {rtq, Multiname::kQName | Multiname::kRtns, xs, nullptr, nullptr},
            {rtqLA, Multiname::kQName | Multiname::kRtns | Multiname::kRtname | Multiname::kAttr, nullptr,
             nullptr, nullptr},
            {multi, Multiname::kNsset, xs, nullptr, setp},
            {multiLA, Multiname::kNsset | Multiname::kRtname | Multiname::kAttr, nullptr, nullptr, setp},
            {typeName, Multiname::kQName | Multiname::kTypeParam, xs, nsp, nullptr},
        };
        for (const auto& c : cases) {
            Multiname name;
            pool->decodeMultiname(pool->multinamePosition(c.index), name);
            EXPECT_EQ(name.flags(), c.flags) << c.index;
            EXPECT_EQ(name.name(), c.name) << c.index;
            EXPECT_EQ(name.ns(), c.ns) << c.index;
            EXPECT_EQ(name.namespaceSet(), c.set) << c.index;
        }
        Multiname parameterised;
        pool->decodeMultiname(pool->multinamePosition(typeName), parameterised);
        EXPECT_EQ(parameterised.typeParameter(), anyName);
        // A record used again takes the new entry's shape only.
        pool->decodeMultiname(pool->multinamePosition(multi), parameterised);
        EXPECT_EQ(parameterised.flags(), uint32_t(Multiname::kNsset));
        pool->decodeMultiname(pool->multinamePosition(qname), parameterised);
        EXPECT_EQ(parameterised.flags(), uint32_t(Multiname::kQName));
        EXPECT_EQ(parameterised.ns(), nsp);
    });
}

TEST_F(PoolObjectTest, MultinameAtWithoutToplevelLeavesBadIndexesAlone) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t ns = block.addNamespace(Namespace::kPublic, "");
        const uint32_t qname = block.addQName(ns, block.addString("y"));
        PoolObject* pool = block.build(core);

        for (uint32_t index : {0u, qname + 1}) {
            Multiname name;
            pool->multinameAt(index, name, nullptr);
            EXPECT_EQ(name.flags(), 0u) << index;
            EXPECT_EQ(name.name(), nullptr) << index;
        }
        Multiname name;
        pool->multinameAt(qname, name, nullptr);
        EXPECT_TRUE(name.isQName());
        EXPECT_EQ(textOf(name.name()), u"y");
    });
}

TEST_F(PoolObjectTest, TypeNamesResolveToThePoolsOwnTypes) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t ns = block.addNamespace(Namespace::kPublic, "pkg");
        const uint32_t known = block.addQName(ns, block.addString("Known"));
        const uint32_t unknown = block.addQName(ns, block.addString("Unknown"));
        const uint32_t voidName = block.addQName(ns, block.addString("void"));
        const uint32_t notVector = block.addMultiname(kNameTypeName, {known, 1, known});
        PoolObject* pool = block.build(core);
        Traits* type = builtinTraits(pool, kBuiltinNone);
        Traits* voidType = builtinTraits(pool, kBuiltinVoid);
        Multiname name;
        pool->multinameAt(known, name, nullptr);
        pool->ownTypes()->put(name.name(), name.ns(), type);
        pool->multinameAt(voidName, name, nullptr);
        pool->ownTypes()->put(name.name(), name.ns(), voidType);

        EXPECT_EQ(pool->typeFromNameIndex(0, nullptr, false), nullptr);
        EXPECT_EQ(pool->typeFromNameIndex(known, nullptr, false), type);
        EXPECT_EQ(pool->typeFromNameIndex(unknown, nullptr, false), nullptr);
        EXPECT_EQ(pool->typeFromNameIndex(pool->multinameCount(), nullptr, false), nullptr);
        EXPECT_EQ(pool->typeFromNameIndex(voidName, nullptr, true), voidType);
        EXPECT_EQ(pool->typeFromNameIndex(voidName, nullptr, false), nullptr);
        // Only the generic Vector type takes a parameter.
        EXPECT_EQ(pool->typeFromNameIndex(notVector, nullptr, false), nullptr);
    });
}

TEST_F(PoolObjectTest, MetadataIsFoundByName) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t needsDxns = block.addMetadata(block.addString("NeedsDxns"));
        const uint32_t other = block.addMetadata(block.addString("Other"));
        const uint32_t both = block.addMetadataList({other, needsDxns});
        const uint32_t onlyOther = block.addMetadataList({other});
        PoolObject* pool = block.build(core);
        String* name = core.constant(kStrNeedsDxns);
        EXPECT_TRUE(pool->hasMetadataNamed(both, name));
        EXPECT_FALSE(pool->hasMetadataNamed(onlyOther, name));
    });
}

TEST_F(PoolObjectTest, MethodNamesComeFromStringsOrBindingTraits) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t run = block.addString("run");
        const uint32_t publicRun = block.addQName(block.addNamespace(Namespace::kPublic, ""), run);
        const uint32_t packageRun = block.addQName(block.addNamespace(Namespace::kPublic, "a.b"), run);
        const uint32_t internalRun =
            block.addQName(block.addNamespace(Namespace::kPackageInternal, "a.b"), run);
        const uint32_t plain = block.addString("plain");
        PoolObject* pool = block.build(core);
        EXPECT_EQ(pool->methodNameFor(0), nullptr) << "no names are kept";

        pool->initMethodNames(5);
        const int32_t entries[] = {int32_t(plain), -int32_t(publicRun), -int32_t(packageRun),
                                   -int32_t(internalRun), 0};
        for (uint32_t i = 0; i < 5; i++)
            pool->setMethodNameEntry(i, entries[i]);
        EXPECT_EQ(textOf(pool->methodNameFor(0)), u"plain");
        EXPECT_EQ(textOf(pool->methodNameFor(1)), u"run");
        EXPECT_EQ(textOf(pool->methodNameFor(2)), u"a.b::run");
        EXPECT_EQ(textOf(pool->methodNameFor(3)), u"run");
        EXPECT_EQ(pool->methodNameFor(4), nullptr);
    });
}

TEST_F(PoolObjectTest, TheNameTableIsBuiltOnceWithEveryMultiname) {
    run([](AvmCore& core) {
        BlockBuilder block;
        const uint32_t ns = block.addNamespace(Namespace::kPublic, "p");
        const uint32_t a = block.addQName(ns, block.addString("a"));
        const uint32_t b = block.addMultiname(kNameRTQName, {block.addString("b")});
        PoolObject* pool = block.build(core);
        PoolNameTable* table = pool->buildNameTable();
        fullCollection(core);
        EXPECT_EQ(pool->buildNameTable(), table);
        ASSERT_EQ(table->count(), 3u);
        EXPECT_EQ(table->at(0).flags(), 0u);
        EXPECT_EQ(textOf(table->at(a).name()), u"a");
        EXPECT_EQ(table->at(a).ns(), pool->namespaceAt(ns));
        EXPECT_EQ(textOf(table->at(b).name()), u"b");
        EXPECT_TRUE(table->at(b).isRtns());
    });
}

}  // namespace
}  // namespace Nerith::testing
