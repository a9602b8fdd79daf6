// The engine classes whose natives are later work raise Error 1001 from
// their natives and their construction; the error subclasses make error
// objects.
#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/ErrorObject.h"
#include "vm/library/MathClass.h"
#include "vm/library/NativeErrorClasses.h"
#include "vm/library/XMLClass.h"
#include "vm/library/XMLListClass.h"

namespace Nerith::testing {
namespace {

class NativeClassesTest : public CoreTest {};

TEST_F(NativeClassesTest, LaterNativesAndConstructionRaiseNotImplemented) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        auto* xml = static_cast<XMLClass*>(XMLClass::createClassClosure(f.foo.classTable));
        auto* node = new (core.gc(), f.foo.instanceType->totalSize()) XMLObject(f.foo.instanceTable, nullptr);
        EXPECT_EQ(raisedErrorId(core, [&] { node->AS3_attributes(); }), kErrorNotImplemented);
        // The class's settings are built.
        EXPECT_TRUE(xml->get_ignoreComments());
        auto* list = new (core.gc(), f.foo.instanceType->totalSize()) XMLListObject(f.foo.instanceTable, nullptr);
        EXPECT_EQ(raisedErrorId(core, [&] { list->AS3_attributes(); }), kErrorNotImplemented);
    });
}

TEST_F(NativeClassesTest, MathCanBeNeitherCalledNorConstructed) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ClassClosure* math = MathClass::createClassClosure(f.foo.classTable);
        TaggedValue argv[1] = {math->toValue()};
        EXPECT_EQ(raisedErrorId(core, [&] { math->call(0, argv); }), kErrorMathNotFunction);
        EXPECT_EQ(raisedErrorId(core, [&] { math->construct(0, argv); }), kErrorMathNotConstructor);
    });
}

TEST_F(NativeClassesTest, ErrorSubclassesMakeErrorObjectsOfTheirPrototype) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ClassClosure* rangeError = RangeErrorClass::createClassClosure(f.foo.classTable);
        TaggedValue argv[1] = {rangeError->toValue()};
        ScriptInstance* made = objectOf(rangeError->construct(0, argv));
        EXPECT_EQ(made->traits(), f.foo.instanceType);
        EXPECT_EQ(made->delegate(), rangeError->prototype());
        EXPECT_EQ(static_cast<ErrorObject*>(made)->getStackTrace(), nullptr)
            << "no trace without a debugger or the flag";
    });
}

}  // namespace
}  // namespace Nerith::testing
