// Error's class object: its prototype is an error delegating to Object's
// prototype, its instances delegate to that prototype, and its
// getErrorMessage native gives the core's message of an id.
#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/objects/ErrorClass.h"
#include "vm/library/errors/ErrorObject.h"

namespace Nerith::testing {
namespace {

class ErrorClassCreationTest : public CoreTest {};

TEST_F(ErrorClassCreationTest, ThePrototypeOfErrorIsAnError) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        auto* error = static_cast<ErrorClass*>(ErrorClass::createClassClosure(f.foo.classTable));
        ScriptInstance* prototype = error->prototype();
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(prototype->traits(), f.foo.instanceType);
        EXPECT_EQ(prototype->delegate(), f.objectClass->prototype());

        TaggedValue argv[1] = {error->toValue()};
        ScriptInstance* made = objectOf(error->construct(0, argv));
        EXPECT_EQ(made->delegate(), prototype);
    });
}

TEST_F(ErrorClassCreationTest, GetErrorMessageIsTheCoresMessage) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        auto* error = static_cast<ErrorClass*>(ErrorClass::createClassClosure(f.foo.classTable));
        for (const int32_t id : {1001, 1034, 99999})
            EXPECT_EQ(textOf(error->getErrorMessage(id)), textOf(core.getErrorMessage(id))) << id;
        EXPECT_EQ(textOf(error->getErrorMessage(1034)), u"Error #1034");
    });
}

}  // namespace
}  // namespace Nerith::testing
