// Class objects made by a method environment: the base check, the tables
// and chains of the class and its instances, and the class initializer run
// on the new class object.
#include <gtest/gtest.h>

#include "tests/vm/support/ClassScopeTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/MethodEnv.h"

namespace Nerith::testing {
namespace {

using MethodEnvClassesTest = ClassScopeTest;

TEST_F(MethodEnvClassesTest, ANewClassDelegatesToItsBaseAndRunsItsInitializer) {
    runWithClasses([](ClassFixture& f, MethodEnv* env) {
        const TaggedValue scopes[1] = {f.objectClass->toValue()};
        ClassClosure* foo = env->newClass(f.foo.classType, f.objectClass, scopes, 1);
        ASSERT_NE(foo, nullptr);
        EXPECT_EQ(foo->instanceTraits(), f.foo.instanceType);
        EXPECT_EQ(foo->dispatchTable()->instanceTable(), foo->instanceTable());
        EXPECT_EQ(foo->instanceTable()->base(), f.objectClass->instanceTable());
        ASSERT_NE(foo->prototype(), nullptr);
        EXPECT_EQ(foo->prototype()->delegate(), f.objectClass->prototype());
        // The class object is the innermost scope of its instances' methods.
        ScopeChain* instanceScope = foo->instanceTable()->scope();
        ASSERT_NE(instanceScope, nullptr);
        ASSERT_EQ(instanceScope->size(), 2u);
        EXPECT_EQ(instanceScope->scope(0), f.objectClass->toValue());
        EXPECT_EQ(instanceScope->scope(1), foo->toValue());

        ASSERT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(recordedCalls()[0].methodId, f.foo.classType->initializer()->methodId());
        EXPECT_EQ(recordedCalls()[0].receiver, foo->toValue());
    });
}

TEST_F(MethodEnvClassesTest, AMissingOrWrongBaseIsRefused) {
    runWithClasses([](ClassFixture& f, MethodEnv* env) {
        const TaggedValue scopes[1] = {f.objectClass->toValue()};
        EXPECT_EQ(raisedErrorId(f.core, [&] { env->newClass(f.foo.classType, nullptr, scopes, 1); }),
                  kErrorNullObjectReference);
        ClassClosure* foo = env->newClass(f.foo.classType, f.objectClass, scopes, 1);
        EXPECT_EQ(raisedErrorId(f.core, [&] { env->newClass(f.foo.classType, foo, scopes, 1); }),
                  kErrorNewClassWithWrongBaseClass);
    });
}

}  // namespace
}  // namespace Nerith::testing
