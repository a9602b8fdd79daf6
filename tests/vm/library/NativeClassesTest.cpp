// Engine classes made without their script side: Namespace construction,
// Math refusing calls, and the error subclasses making error objects.
#include <vector>

#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/errors/ErrorObject.h"
#include "vm/library/errors/NativeErrorClasses.h"
#include "vm/library/numbers/MathClass.h"
#include "vm/library/objects/NamespaceClass.h"
#include "vm/names/Namespace.h"

namespace Nerith::testing {
namespace {

class NativeClassesTest : public CoreTest {};

TEST_F(NativeClassesTest, NamespaceConstructionGivesNamespaceValues) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ClassClosure* nsClass = NamespaceClass::createClassClosure(f.foo.classTable);
        const TaggedValue kNoPrefix = kUndefinedValue;
        auto str = [&](const char* text) { return stringValue(core.internCString(text)); };
        const struct {
            const char* what;
            std::vector<TaggedValue> args;
            TaggedValue prefix;
            const char* uri;
        } cases[] = {
            {"no argument", {}, str(""), ""},
            {"a URI", {str("urn:x")}, kNoPrefix, "urn:x"},
            {"the empty URI", {str("")}, str(""), ""},
            {"a number as URI", {integerValue(7)}, kNoPrefix, "7"},
            {"a prefix and a URI", {str("p"), str("urn:x")}, str("p"), "urn:x"},
            {"a prefix that is no XML name", {str("1p"), str("urn:x")}, kNoPrefix, "urn:x"},
            {"the empty prefix and the empty URI", {str(""), str("")}, str(""), ""},
        };
        for (const auto& c : cases) {
            std::vector<TaggedValue> argv{nsClass->toValue()};
            argv.insert(argv.end(), c.args.begin(), c.args.end());
            auto expectMade = [&](TaggedValue made, const char* how) {
                ASSERT_TRUE(isNamespaceValue(made)) << c.what << how;
                auto* ns = reinterpret_cast<Namespace*>(made & ~uintptr_t(7));
                EXPECT_EQ(ns->prefix(), c.prefix) << c.what << how;
                EXPECT_EQ(ns->uri(), core.internCString(c.uri)) << c.what << how;
            };
            const TaggedValue made = nsClass->construct(uint32_t(c.args.size()), argv.data());
            expectMade(made, " (new)");
            expectMade(nsClass->call(uint32_t(c.args.size()), argv.data()), " (call)");
            // Calling with a namespace gives it back.
            TaggedValue again[2] = {nsClass->toValue(), made};
            EXPECT_EQ(nsClass->call(1, again), made) << c.what;
        }
        TaggedValue prefixForNoUri[3] = {nsClass->toValue(), str("p"), str("")};
        EXPECT_EQ(raisedErrorId(core, [&] { nsClass->construct(2, prefixForNoUri); }),
                  kErrorXmlIllegalPrefixForNoNamespace);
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
