// The extension interface inside a call into a test extension: value
// conversions, objects made by class name, and the thread rule.
#include <cmath>
#include <thread>

#include "tests/extensions/ExtensionTestSupport.h"

namespace extension_testing {
namespace {

using ExtensionInterfaceTest = ExtensionTest;

const uint8_t* utf8(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}

// body(scene, run) where run(work) calls `work` inside a call into a test
// context and answers what work answered.
template <class Body>
void insideCalls(ExtensionTest& test, ExtensionScene& scene, Body&& body) {
    scene.registerExtension("com.x.Test", "TestExtInitializer");
    ScriptInstance* context = scene.create("com.x.Test");
    body([&](const std::function<ExtensionObjectHandle(ExtensionContextHandle*)>& work) {
        testBody = [&](ExtensionContextHandle* handle, uint32_t, ExtensionObjectHandle*) {
            return work(handle);
        };
        return scene.call(context, "run");
    });
    (void)test;
}

TEST_F(ExtensionInterfaceTest, NumbersConvertToInt32OnlyWhenIntegralAndInRange) {
    withExtensions([&](ExtensionScene& scene) {
        insideCalls(*this, scene, [&](auto run) {
            struct Case {
                double number;
                ExtensionResult result;
                int32_t value;
            };
            for (const Case& c : {Case{3.0, kExtOk, 3}, Case{3.5, kExtTypeMismatch, 0},
                                  Case{2147483648.0, kExtTypeMismatch, 0}, Case{NAN, kExtTypeMismatch, 0},
                                  Case{-0.0, kExtOk, 0}, Case{-2147483648.0, kExtOk, INT32_MIN}}) {
                run([&](ExtensionContextHandle*) {
                    ExtensionObjectHandle number = 0;
                    EXPECT_EQ(extNewObjectFromDouble(c.number, &number), kExtOk);
                    int32_t value = -7;
                    EXPECT_EQ(extGetObjectAsInt32(number, &value), c.result) << c.number;
                    EXPECT_EQ(value, c.result == kExtOk ? c.value : -7) << c.number;
                    return ExtensionObjectHandle(0);
                });
            }
            run([&](ExtensionContextHandle*) {
                double value = 5;
                EXPECT_EQ(extGetObjectAsDouble(Nerith::kTrueValue, &value), kExtTypeMismatch);
                EXPECT_EQ(value, 0.0);
                uint32_t flag = 7;
                EXPECT_EQ(extGetObjectAsBool(Nerith::kTrueValue, &flag), kExtOk);
                EXPECT_EQ(flag, 1u);
                EXPECT_EQ(extGetObjectAsBool(scene.core.intToValue(1), &flag), kExtTypeMismatch);
                EXPECT_EQ(flag, 0u);
                return ExtensionObjectHandle(0);
            });
        });
    });
}

TEST_F(ExtensionInterfaceTest, TextsAreMadeFromTheirLengthUpToTheirEndAndReadBackWhole) {
    withExtensions([&](ExtensionScene& scene) {
        insideCalls(*this, scene, [&](auto run) {
            struct Case {
                uint32_t length;
                const char* expected;
            };
            for (const Case& c : {Case{99, "h\xC3\xA9llo"}, Case{3, "h\xC3\xA9"}, Case{0, ""}}) {
                run([&](ExtensionContextHandle*) {
                    ExtensionObjectHandle string = 0;
                    EXPECT_EQ(extNewObjectFromUtf8(c.length, utf8("h\xC3\xA9llo"), &string), kExtOk);
                    uint32_t length = 0;
                    const uint8_t* text = nullptr;
                    EXPECT_EQ(extGetObjectAsUtf8(string, &length, &text), kExtOk);
                    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), length), c.expected);
                    EXPECT_EQ(text[length], 0);
                    return ExtensionObjectHandle(0);
                });
            }
        });
    });
}

TEST_F(ExtensionInterfaceTest, AnUnknownClassAnswersScriptErrorWithReferenceError2131) {
    withExtensions([&](ExtensionScene& scene) {
        insideCalls(*this, scene, [&](auto run) {
            int32_t errorId = 0;
            run([&](ExtensionContextHandle*) {
                ExtensionObjectHandle object = 0;
                ExtensionObjectHandle exception = 0;
                EXPECT_EQ(extNewObject(utf8("com.x.NoSuchClass"), 0, nullptr, &object, &exception),
                          kExtScriptError);
                EXPECT_EQ(extGetObjectAsInt32(scene.property(exception, "errorID"), &errorId), kExtOk);
                return exception;
            });
            EXPECT_EQ(errorId, 2131);
            const TaggedValue made = run([&](ExtensionContextHandle*) {
                ExtensionObjectHandle object = 0;
                ExtensionObjectHandle exception = 0;
                EXPECT_EQ(extNewObject(utf8("Array"), 0, nullptr, &object, &exception), kExtOk);
                EXPECT_EQ(exception, ExtensionObjectHandle(Nerith::kUndefinedValue));
                EXPECT_EQ(extSetArrayLength(object, 3), kExtOk);
                EXPECT_EQ(extSetArrayElementAt(object, 1, Nerith::kTrueValue), kExtOk);
                uint32_t length = 0;
                EXPECT_EQ(extGetArrayLength(object, &length), kExtOk);
                EXPECT_EQ(length, 3u);
                EXPECT_EQ(extSetObjectProperty(0, utf8("x"), Nerith::kTrueValue, nullptr), kExtTypeMismatch);
                return object;
            });
            EXPECT_EQ(text(scene.core.valueToString(made)), ",true,");
        });
    });
}

// Off the call's thread every function but the status event answers
// wrongThread, before it looks at its out-pointers.
TEST_F(ExtensionInterfaceTest, OffTheCallsThreadOnlyTheStatusEventIsAnswered) {
    withExtensions([&](ExtensionScene& scene) {
        insideCalls(*this, scene, [&](auto run) {
            run([&](ExtensionContextHandle* handle) {
                std::vector<ExtensionResult> results;
                ExtensionResult status = kExtWrongThread;
                std::thread worker([&] {
                    const ExtensionObjectHandle value = Nerith::kTrueValue;
                    results = {
                        extGetObjectAsInt32(value, nullptr),
                        extGetObjectAsDouble(value, nullptr),
                        extGetObjectAsBool(value, nullptr),
                        extGetObjectAsUtf8(value, nullptr, nullptr),
                        extNewObjectFromInt32(1, nullptr),
                        extNewObjectFromDouble(1, nullptr),
                        extNewObjectFromBool(1, nullptr),
                        extNewObjectFromUtf8(1, nullptr, nullptr),
                        extNewObject(nullptr, 0, nullptr, nullptr, nullptr),
                        extSetObjectProperty(value, nullptr, value, nullptr),
                        extGetArrayLength(value, nullptr),
                        extSetArrayLength(value, 1),
                        extSetArrayElementAt(value, 0, value),
                    };
                    status = extDispatchStatusEvent(handle, utf8("code"), utf8("level"));
                });
                worker.join();
                EXPECT_EQ(results, std::vector<ExtensionResult>(13, kExtWrongThread));
                EXPECT_EQ(status, kExtOk);
                return ExtensionObjectHandle(0);
            });
        });
        // Outside any call the main thread is no call's thread either.
        int32_t value = 0;
        EXPECT_EQ(extGetObjectAsInt32(scene.core.intToValue(1), &value), kExtWrongThread);
    });
}

}  // namespace
}  // namespace extension_testing
