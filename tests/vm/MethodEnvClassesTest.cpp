// Class objects made by a method environment: the base check, the tables
// and chains of the class and its instances, and the class initializer run
// on the new class object.
#include <gtest/gtest.h>

#include "tests/vm/ClassClosureTestSupport.h"
#include "tests/vm/MethodEnvTestSupport.h"
#include "vm/ErrorIds.h"

namespace Nerith::testing {
namespace {

class MethodEnvClassesTest : public CoreTest {
protected:
    // Runs body(fixture, env): env runs in Object's class scope, every
    // method enters through recordCall.
    template <class Body>
    void runWithClasses(Body&& body) {
        recordedCalls().clear();
        run([&](TestCore& core) {
            ClassFixture fixture(core);
            for (uint32_t i = 0; i < fixture.pool->methodCount(); i++)
                fixture.pool->getMethodInfo(i)->setInvokeEntry(&recordCall);
            DispatchTable* table = fixture.object.classTable;
            ScopeShape* shape =
                ScopeShape::build(core.gc(), table->traits(), nullptr, nullptr, 0, nullptr, nullptr);
            ScopeChain* chain =
                ScopeChain::create(core.gc(), table, fixture.poolEnv, shape, nullptr, nullptr);
            MethodEnv* env = new (core.gc(), MethodEnv::kAllocFlags)
                MethodEnv(fixture.object.classType->initializer(), chain);
            body(fixture, env);
        });
    }
};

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
