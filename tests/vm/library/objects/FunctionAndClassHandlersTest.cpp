// The members the core library's glue binds for Function and Class
// instances reach the natives: a function's length, call, apply and
// prototype, and a class's prototype.
#include "tests/vm/support/ClassClosureTestSupport.h"
#include "tests/vm/support/MethodEnvTestSupport.h"
#include "tests/vm/library/collections/ArrayTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/objects/FunctionObject.h"

namespace Nerith::testing {
namespace {

class FunctionHandlersTest : public EnvTest {};
class ClassHandlersTest : public CoreTest {};

TEST_F(FunctionHandlersTest, MembersRunTheFunctionsNatives) {
    runWithEnvs([](EnvWorld& w) {
        FunctionObject* probe = FunctionObject::create(w.closureTable, nullptr, w.probeEnv());
        EXPECT_EQ(probe->get_length(), 3);

        const TaggedValue receiver = w.newDerived()->toValue();
        TaggedValue args[1] = {integerValue(7)};
        EXPECT_EQ(probe->AS3_call(receiver, args, 1), integerValue(int32_t(w.probeId)));
        probe->AS3_apply(receiver, kNullObjectValue);
        ASSERT_EQ(recordedCalls().size(), 2u);
        EXPECT_EQ(recordedCalls()[0].receiver, receiver);
        EXPECT_EQ(recordedCalls()[0].argc, 1u);
        EXPECT_EQ(recordedCalls()[1].argc, 0u);
        EXPECT_EQ(raisedErrorId(*w.core, [&] { probe->AS3_apply(receiver, integerValue(1)); }),
                  kErrorApplyArgumentsNotArray);

        EXPECT_EQ(probe->get_prototype(), kUndefinedValue);
        ScriptInstance* prototype = w.newBag();
        probe->set_prototype(prototype->toValue());
        EXPECT_EQ(probe->get_prototype(), prototype->toValue());
        EXPECT_EQ(raisedErrorId(*w.core, [&] { probe->set_prototype(w.str("p")); }),
                  kErrorPrototypeNotVanillaObject);
    });
}

TEST_F(FunctionHandlersTest, ApplyPassesTheElementsOfAnArray) {
    runWithEnvs([](EnvWorld& w) {
        FunctionObject* probe = FunctionObject::create(w.closureTable, nullptr, w.probeEnv());
        ArrayWorld arrays(*w.core);
        const TaggedValue receiver = w.newDerived()->toValue();
        for (const std::vector<int32_t>& items :
             {std::vector<int32_t>{}, {1, 2, 3}, {4, ArrayWorld::kHole, 6}}) {
            recordedCalls().clear();
            ArrayObject* array = arrays.newArray(items);
            EXPECT_EQ(probe->AS3_apply(receiver, array->toValue()), integerValue(int32_t(w.probeId)));
            ASSERT_EQ(recordedCalls().size(), 1u);
            EXPECT_EQ(recordedCalls()[0].receiver, receiver);
            EXPECT_EQ(recordedCalls()[0].argc, uint32_t(items.size()));
        }
        // A class derived from Array is an array too.
        TaggedValue argv[1] = {arrays.derivedClass->toValue()};
        ScriptInstance* derived = objectOf(arrays.derivedClass->construct(0, argv));
        recordedCalls().clear();
        probe->AS3_apply(receiver, derived->toValue());
        ASSERT_EQ(recordedCalls().size(), 1u);
        EXPECT_EQ(recordedCalls()[0].argc, 0u);
    });
}

TEST_F(ClassHandlersTest, ThePrototypeGetterGivesUndefinedForNone) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        EXPECT_EQ(f.objectClass->get_prototype(), f.objectClass->prototype()->toValue());
        f.objectClass->setPrototype(nullptr);
        EXPECT_EQ(f.objectClass->get_prototype(), kUndefinedValue);
    });
}

}  // namespace
}  // namespace Nerith::testing
