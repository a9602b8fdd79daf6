// The MethodClosure class object: its prototype is the Function class's
// empty function, it makes one closure per method environment and receiver
// while that closure lives, and new or a call of the class gives null.
#include "tests/vm/ClassClosureTestSupport.h"
#include "vm/BuiltinClassTable.h"
#include "vm/MethodClosure.h"
#include "vm/MethodClosureClass.h"
#include "vm/VmString.h"

namespace Nerith::testing {
namespace {

class ClassClosureMethodClosureTest : public CoreTest {};

// Stands in for the Function class: its static createEmptyFunction gives
// a plain object.
class FunctionClassStandIn final : public ClassClosure {
public:
    using ClassClosure::ClassClosure;

    TaggedValue callProperty(const Multiname* name, uint32_t argc, TaggedValue* argv) override {
        EXPECT_TRUE(name->name()->equalsLatin1("createEmptyFunction"));
        EXPECT_EQ(argc, 0u);
        EXPECT_EQ(argv[0], toValue());
        return ScriptInstance::createPlain(instanceTable(), nullptr)->toValue();
    }
};

TEST_F(ClassClosureMethodClosureTest, ClosuresAreMadeOncePerReceiver) {
    run([](AvmCore& core) {
        ClassFixture f(core);
        ScriptEnvironment* script = emptyScriptEnvironment(f);
        BuiltinClassTable* classes = BuiltinClassTable::create(script, kBuiltinClassCount);
        f.toplevel->setBuiltinEnvironment(script, classes);
        classes->setClass(kBuiltinClassFunction, new (core.gc(), f.object.classType->totalSize())
                                                     FunctionClassStandIn(f.object.classTable));

        auto* cls =
            new (core.gc(), f.closure.classType->totalSize()) MethodClosureClass(f.closure.classTable);
        ScriptInstance* prototype = cls->prototype();
        ASSERT_NE(prototype, nullptr);
        EXPECT_EQ(prototype->traits(), f.object.instanceType);

        f.linkClassTable(f.closure.classTable, f.objectClass->toValue());
        MethodEnv* env = f.closure.classTable->initializer();
        ASSERT_NE(env, nullptr);
        const TaggedValue a = ScriptInstance::createPlain(f.object.instanceTable, nullptr)->toValue();
        const TaggedValue b = ScriptInstance::createPlain(f.object.instanceTable, nullptr)->toValue();
        MethodClosure* first = cls->create(env, a);
        EXPECT_EQ(cls->create(env, a), first);
        MethodClosure* other = cls->create(env, b);
        EXPECT_NE(other, first);
        EXPECT_EQ(cls->create(env, b), other);
        EXPECT_EQ(first->delegate(), prototype);
        EXPECT_EQ(first->prototype(), prototype);
        EXPECT_EQ(first->traits(), f.closure.instanceType);
        EXPECT_EQ(first->methodEnvOfFunction(), env);

        TaggedValue argv[2] = {cls->toValue(), a};
        EXPECT_EQ(cls->construct(1, argv), kNullObjectValue);
        EXPECT_EQ(cls->call(1, argv), kNullObjectValue);
    });
}

}  // namespace
}  // namespace Nerith::testing
