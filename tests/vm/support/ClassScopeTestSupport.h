// A fixture for tests of code that runs in a class's scope: a method
// environment of Object's class initializer over the class fixture's pool,
// with every method of the pool entering through recordCall.
#pragma once

#include "tests/vm/support/ClassClosureTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"

namespace Nerith::testing {

class ClassScopeTest : public CoreTest {
protected:
    // Runs body(fixture, env): env runs in Object's class scope.
    template <class Body>
    void runWithClasses(Body&& body) {
        recordedCalls().clear();
        run([&](TestCore& core) {
            ClassFixture fixture(core);
            for (uint32_t i = 0; i < fixture.pool->methodCount(); i++)
                fixture.pool->getMethodInfo(i)->setInvokeEntry(&recordCall);
            MethodEnv* env = classScopeEnv(fixture);
            body(fixture, env);
        });
    }
};

}  // namespace Nerith::testing
