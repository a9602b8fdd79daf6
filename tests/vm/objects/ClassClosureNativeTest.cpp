// The native class objects of Boolean and String: calling and constructing
// both give primitives.
#include "tests/vm/support/ClassClosureTestSupport.h"
#include "vm/objects/BooleanClass.h"
#include "vm/objects/StringClass.h"

namespace Nerith::testing {
namespace {

class ClassClosureNativeTest : public CoreTest {};

TEST_F(ClassClosureNativeTest, BooleanGivesThePrimitiveOfItsArgument) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        auto* cls = new (core.gc(), f.foo.classType->totalSize()) BooleanClass(f.foo.classTable);
        EXPECT_NE(cls->prototype(), nullptr);
        const struct {
            uint32_t argc;
            TaggedValue argument;
            TaggedValue expected;
        } cases[] = {
            {0, kUndefinedValue, kFalseValue},  {1, integerValue(0), kFalseValue},
            {1, integerValue(2), kTrueValue},   {1, stringValue(core.emptyString()), kFalseValue},
            {1, kNullObjectValue, kFalseValue},
        };
        for (const auto& c : cases) {
            TaggedValue argv[2] = {cls->toValue(), c.argument};
            EXPECT_EQ(cls->call(c.argc, argv), c.expected) << c.argument;
            EXPECT_EQ(cls->construct(c.argc, argv), c.expected) << c.argument;
        }
    });
}

TEST_F(ClassClosureNativeTest, StringGivesTheStringOfItsArgument) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        auto* cls = new (core.gc(), f.foo.classType->totalSize()) StringClass(f.foo.classTable);
        EXPECT_NE(cls->prototype(), nullptr);
        TaggedValue none[1] = {cls->toValue()};
        EXPECT_EQ(cls->call(0, none), stringValue(core.emptyString()));
        TaggedValue null[2] = {cls->toValue(), kNullObjectValue};
        EXPECT_EQ(cls->call(1, null), stringValue(core.constant(kStrNull)));
        TaggedValue number[2] = {cls->toValue(), integerValue(42)};
        const TaggedValue made = cls->construct(1, number);
        ASSERT_TRUE(isStringValue(made));
        EXPECT_EQ(textOf(stringOf(made)), u"42");
    });
}

}  // namespace
}  // namespace Nerith::testing
