// Super access on the core library's error classes, where errors are objects
// with their messages: code of TypeError reaching into Error. What a failed
// access names (the member, the base type, or the called value) is only seen
// in the message, so the core's messages carry their texts here.
#include "tests/vm/library/CoreLibraryTestSupport.h"
#include "vm/errors/ErrorIds.h"
#include "vm/errors/ErrorMessages.h"
#include "vm/exec/MethodEnv.h"
#include "vm/names/Multiname.h"

namespace Nerith::testing {
namespace {

namespace Abc = Nerith::CoreLibraryAbc;

// A core whose error messages are the VM's texts, as a player with its own
// table has them (the core's own table gives only the id without a
// debugger, and running script with a debugger needs its call-stack frames).
class MessageCore : public TestCore {
public:
    using TestCore::TestCore;
    String* getErrorMessage(int32_t id) override {
        return findMessageText(this, id, kVmMessageIds, kVmMessageTexts[0], kVmMessageCount);
    }
};

class MethodEnvSuperLibraryTest : public CoreLibraryTest {
protected:
    // body(core, toplevel) over the core library's global environment on a
    // MessageCore.
    template <class Body>
    void runWithMessages(Body&& body) {
        const bool completed = TXgc::testing::runWithGC([&](TXgc::GC& gc) {
            MessageCore* core = new MessageCore(&gc);
            core->initBuiltinPool(kCoreLibraryBinding);
            Toplevel* toplevel = tryCatch(
                core, 0, [&] { return core->createGlobalEnvironment(); },
                [&](Exception* exception) -> Toplevel* {
                    ADD_FAILURE() << "making the global environment raised "
                                  << raisedOf(*core, exception->value()).message;
                    return nullptr;
                });
            if (toplevel != nullptr)
                body(*core, toplevel);
            delete core;
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }
};

// The environment of TypeError's constructor (its table's base is Error's)
// and a TypeError whose message is the string "boom".
struct TypeErrorCode {
    MethodEnv* env;
    TaggedValue receiver;

    TypeErrorCode(AvmCore& core, Toplevel* toplevel) {
        ClassClosure* typeError = toplevel->builtinClass(Abc::TypeError::kClassId);
        env = typeError->instanceTable()->initializer();
        TaggedValue argv[] = {typeError->toValue(), stringValue(core.internCString("boom"))};
        receiver = typeError->construct(1, argv);
    }
};

TEST_F(MethodEnvSuperLibraryTest, FailedSuperAccessNamesWhatTheOperationNames) {
    runWithMessages([](AvmCore& core, Toplevel* toplevel) {
        TypeErrorCode code(core, toplevel);
        ASSERT_NE(code.env, nullptr);
        ASSERT_EQ(code.env->dispatchTable()->base()->traits(),
                  toplevel->builtinClass(Abc::Error::kClassId)->instanceTable()->traits());

        enum class Access { Call, Get, Set };
        const struct {
            Access access;
            const char* name;
            const char* errorClass;
            int32_t id;
            const char* message;
        } cases[] = {
            // A called value that is no function is named as any called
            // value is, not by the member that held it.
            {Access::Call, "message", "TypeError", kErrorCallOfNonFunction, "value is not a function."},
            {Access::Call, "errorID", "TypeError", kErrorCallOfNonFunction, "value is not a function."},
            // A missing member is named with the base type.
            {Access::Call, "missing", "ReferenceError", kErrorMethodNotFound,
             "Method missing not found on Error"},
            {Access::Get, "missing", "ReferenceError", kErrorPropertyNotFound,
             "Property missing not found on Error and there is no default value."},
            {Access::Set, "missing", "ReferenceError", kErrorCannotCreateProperty,
             "Cannot create property missing on Error."},
            {Access::Set, "errorID", "ReferenceError", kErrorWriteToReadOnlyProperty,
             "Illegal write to read-only property errorID on Error."},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const Multiname name(core.currentPublicNamespace(), core.internCString(c.name));
            const Raised error = raised(core, [&] {
                TaggedValue argv[] = {code.receiver};
                switch (c.access) {
                    case Access::Call:
                        code.env->callSuper(&name, 0, argv);
                        break;
                    case Access::Get:
                        code.env->getSuper(code.receiver, &name);
                        break;
                    case Access::Set:
                        code.env->setSuper(code.receiver, &name, integerValue(1));
                        break;
                }
            });
            EXPECT_EQ(error.name, c.errorClass);
            EXPECT_EQ(error.id, c.id);
            EXPECT_EQ(error.message, c.message);
        }
    });
}

// A variable of the base type that holds a function is called with the
// receiver and the arguments.
TEST_F(MethodEnvSuperLibraryTest, CallingABaseVariableCallsTheFunctionItHolds) {
    runWithEnvironment([](AvmCore& core, Toplevel* toplevel) {
        TypeErrorCode code(core, toplevel);
        // Error's own toString, read off its prototype, stored in the message.
        ClassClosure* errorClass = toplevel->builtinClass(Abc::Error::kClassId);
        const TaggedValue toString =
            toplevel->getPublicProperty(errorClass->prototype()->toValue(), core.internCString("toString"));
        ASSERT_TRUE(isObjectValue(toString));
        toplevel->setPublicProperty(code.receiver, core.internCString("message"), toString);

        const Multiname message(core.currentPublicNamespace(), core.internCString("message"));
        TaggedValue argv[] = {code.receiver};
        const TaggedValue result = code.env->callSuper(&message, 0, argv);
        // toString read the receiver's name; its message is the function.
        EXPECT_EQ(text(core.valueToString(result)).rfind("TypeError: ", 0), 0u)
            << text(core.valueToString(result));
    });
}

}  // namespace
}  // namespace Nerith::testing
