// The opcode operations of method environments: enumeration (namespaces,
// objects and their delegates), delete, indexed access and the type checks.
#include <gtest/gtest.h>

#include <vector>

#include "tests/vm/support/MethodEnvTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/Namespace.h"

namespace Nerith::testing {
namespace {

class MethodEnvOperationsTest : public EnvTest {};

TEST_F(MethodEnvOperationsTest, ANamespaceEnumeratesUriThenPrefix) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        Namespace* ns = w.core->internNamespace(Namespace::create(
            w.core->gc(), w.str("p"), w.core->internCString("http://x"), Namespace::kPublic, 0));
        const TaggedValue value = ns->toValue();
        std::vector<TaggedValue> names, values;
        for (int32_t i = env->hasNext(value, 0); i != 0; i = env->hasNext(value, i)) {
            names.push_back(env->nextName(value, i));
            values.push_back(env->nextValue(value, i));
        }
        EXPECT_EQ(names, (std::vector<TaggedValue>{w.str("uri"), w.str("prefix")}));
        EXPECT_EQ(values, (std::vector<TaggedValue>{w.str("http://x"), w.str("p")}));
    });
}

TEST_F(MethodEnvOperationsTest, EnumerationOfNothingAndBeforeTheStart) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        EXPECT_EQ(env->hasNext(kNullObjectValue, 0), 0);
        EXPECT_EQ(env->hasNext(kUndefinedValue, 0), 0);
        EXPECT_EQ(env->nextName(kNullObjectValue, 0), kNullObjectValue);
        EXPECT_EQ(env->nextValue(kNullObjectValue, 0), kUndefinedValue);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->nextName(kNullObjectValue, 1); }),
                  kErrorNullObjectReference);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->nextValue(kUndefinedValue, 1); }),
                  kErrorUndefinedTermHasNoProperties);
    });
}

TEST_F(MethodEnvOperationsTest, HasNext2WalksTheObjectThenItsDelegatesAndEndsOnNull) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        ScriptInstance* proto = w.newBag();
        proto->setNamedProperty(w.str("inherited"), integerValue(2));
        ScriptInstance* object = w.newBag(proto);
        object->setNamedProperty(w.str("own"), integerValue(1));

        TaggedValue cursor = object->toValue();
        int32_t index = 0;
        std::vector<TaggedValue> names;
        while (env->hasnext2(cursor, index))
            names.push_back(env->nextName(cursor, index));
        EXPECT_EQ(names, (std::vector<TaggedValue>{w.str("own"), w.str("inherited")}));
        EXPECT_EQ(cursor, kNullObjectValue);
        EXPECT_EQ(index, 0);
    });
}

TEST_F(MethodEnvOperationsTest, DeleteLeavesBoundNamesAndRemovesDynamicOnes) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        ScriptInstance* derived = w.newDerived();
        ScriptInstance* bag = w.newBag();
        bag->setNamedProperty(w.str("x"), integerValue(1));
        const Multiname v = w.name("v"), x = w.name("x");
        EXPECT_FALSE(env->deleteProperty(derived->toValue(), &v));
        EXPECT_TRUE(env->deleteProperty(bag->toValue(), &x));
        EXPECT_FALSE(bag->hasNamedProperty(w.str("x")));
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->deleteProperty(integerValue(3), &x); }),
                  kErrorCannotDeleteProperty);
    });
}

TEST_F(MethodEnvOperationsTest, IndexedAccessOnObjectsAndPrimitives) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        ScriptInstance* bag = w.newBag();
        const TaggedValue value = bag->toValue();
        env->setIndexed(value, 3, integerValue(30));
        env->setIndexed(value, -2, integerValue(-20));
        EXPECT_EQ(env->getIndexedUint(value, 3), integerValue(30));
        // A negative index is the decimal name.
        EXPECT_EQ(bag->getNamedProperty(w.str("-2")), integerValue(-20));
        EXPECT_EQ(env->getIndexed(value, -2), integerValue(-20));
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->setIndexedUint(w.str("s"), 0, integerValue(1)); }),
                  kErrorCannotCreateProperty);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->getIndexed(kNullObjectValue, 0); }),
                  kErrorNullObjectReference);
    });
}

TEST_F(MethodEnvOperationsTest, ChecksOfNamespacesDescendantsAndFilters) {
    runWithEnvs([](EnvWorld& w) {
        MethodEnv* env = w.probeEnv();
        Namespace* ns = Namespace::create(w.core->gc(), kUndefinedValue, w.core->internCString("urn:a"),
                                          Namespace::kPublic, 0);
        Namespace* interned = env->coerceToNamespace(ns->toValue());
        EXPECT_EQ(interned, w.core->internNamespace(ns));
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->coerceToNamespace(w.str("urn:a")); }),
                  kErrorIllegalNamespaceValue);
        const Multiname x = w.name("x");
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->getDescendants(integerValue(1), &x); }),
                  kErrorDescendantsNotSupported);
        ScriptInstance* bag = w.newBag();
        EXPECT_EQ(raisedErrorId(*w.core, [&] { env->checkFilter(bag->toValue()); }),
                  kErrorFilterNotSupportedOnType);
    });
}

}  // namespace
}  // namespace Nerith::testing
