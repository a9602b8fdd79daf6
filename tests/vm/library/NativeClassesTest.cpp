// The engine classes whose natives are later work raise Error 1001 from
// their natives and their construction; the error subclasses make error
// objects.
#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/ErrorObject.h"
#include "vm/library/MathClass.h"
#include "vm/library/NamespaceClass.h"
#include "vm/library/NativeErrorClasses.h"
#include "vm/library/XMLClass.h"

namespace Nerith::testing {
namespace {

class NativeClassesTest : public CoreTest {};

TEST_F(NativeClassesTest, LaterNativesAndConstructionRaiseNotImplemented) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ClassClosure* ns = NamespaceClass::createClassClosure(f.foo.classTable);
        TaggedValue argv[1] = {ns->toValue()};
        EXPECT_EQ(raisedErrorId(core, [&] { ns->construct(0, argv); }), kErrorNotImplemented);
        // The XML class's settings are built.
        auto* xml = static_cast<XMLClass*>(XMLClass::createClassClosure(f.foo.classTable));
        EXPECT_TRUE(xml->get_ignoreComments());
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
