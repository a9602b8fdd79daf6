// Extension contexts as script uses them: creation, the functions their
// initializer names, calls with their arguments and answers, dispose, and
// status events from any thread.
#include <thread>

#include "PlayerLibraryConstants.h"
#include "display/bitmapdata/BitmapDataImpl.h"
#include "display/bitmapdata/BitmapDataObject.h"
#include "extensions/ExtensionContextHandle.h"
#include "extensions/ExtensionContextObject.h"
#include "extensions/ExtensionTable.h"
#include "extensions/NativeExtension.h"
#include "render/software/Canvas.h"
#include "tests/extensions/ExtensionTestSupport.h"
#include "vm/library/NativeClassCreation.h"

namespace extension_testing {
namespace {

using ExtensionContextTest = ExtensionTest;

TEST_F(ExtensionContextTest, CreationNeedsAnIdAndAnswersNullForAnUnknownOne) {
    withExtensions([&](ExtensionScene& scene) {
        EXPECT_EQ(scene.create("com.x.Unknown"), nullptr);
        const Raised error = raised(scene.core, [&] { scene.create(nullptr); });
        EXPECT_EQ(error.name, "ArgumentError");
        EXPECT_EQ(error.id, 2004);
        scene.registerExtension("com.x.Test", "TestExtInitializer");
        EXPECT_NE(scene.create("com.x.Test"), nullptr);
    });
}

TEST_F(ExtensionContextTest, AContextWhoseInitializerNamesNothingRaises3500OnEveryCall) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Empty", "EmptyExtInitializer");
        scene.registerExtension("com.x.Missing", " TestExtInitializer");
        for (const char* id : {"com.x.Empty", "com.x.Missing"}) {
            ScriptInstance* context = scene.create(id);
            ASSERT_NE(context, nullptr);
            for (const char* name : {"run", "first"}) {
                const Raised error = scene.raisedByCall(context, name);
                EXPECT_EQ(error.name, "ArgumentError") << id;
                EXPECT_EQ(error.id, 3500) << id;
                EXPECT_NE(error.message.find(name), std::string::npos) << error.message;
            }
        }
    });
}

TEST_F(ExtensionContextTest, OfTwoFunctionsOfOneNameTheFirstIsCalled) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Test", "TestExtInitializer");
        ScriptInstance* context = scene.create("com.x.Test");
        EXPECT_EQ(scene.call(context, "first"), scene.core.intToValue(1));
    });
}

TEST_F(ExtensionContextTest, NullAndUndefinedArriveAsHandleZeroAndAsUndefined) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Test", "TestExtInitializer");
        ScriptInstance* context = scene.create("com.x.Test");
        std::vector<ExtensionObjectHandle> seen;
        testBody = [&](ExtensionContextHandle*, uint32_t argc, ExtensionObjectHandle* argv) {
            seen.assign(argv, argv + argc);
            return ExtensionObjectHandle(0);
        };
        EXPECT_EQ(scene.call(context, "run",
                             {Nerith::kNullObjectValue, Nerith::kUndefinedValue, Nerith::kNullStringValue,
                              Nerith::kTrueValue}),
                  Nerith::kNullObjectValue);
        EXPECT_EQ(seen, (std::vector<ExtensionObjectHandle>{0, 4, 0, Nerith::kTrueValue}));
    });
}

// A handle is valid until the outermost call ends: one kept from an earlier
// call is refused; one made in this call, and immediate values, are not.
TEST_F(ExtensionContextTest, AnObjectHandleKeptFromAFinishedCallRaises3502) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Test", "TestExtInitializer");
        ScriptInstance* context = scene.create("com.x.Test");
        ExtensionObjectHandle kept = 0;
        testBody = [&](ExtensionContextHandle*, uint32_t, ExtensionObjectHandle*) {
            extNewObjectFromUtf8(3, reinterpret_cast<const uint8_t*>("abc"), &kept);
            return kept;
        };
        EXPECT_EQ(text(scene.core.valueToString(scene.call(context, "run"))), "abc");
        testBody = [&](ExtensionContextHandle*, uint32_t, ExtensionObjectHandle*) { return kept; };
        const Raised error = scene.raisedByCall(context, "run");
        EXPECT_EQ(error.id, 3502);
        testBody = [&](ExtensionContextHandle*, uint32_t, ExtensionObjectHandle*) {
            return ExtensionObjectHandle(Nerith::kUndefinedValue);
        };
        EXPECT_EQ(scene.call(context, "run"), Nerith::kUndefinedValue);
    });
}

TEST_F(ExtensionContextTest, TheFinalizerIsFoundByNameAndFinalizeHandsItTheExtensionData) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Test", "TestExtInitializer", "/bundle/ext", "TestExtFinalizer");
        scene.registerExtension("com.x.Empty", "EmptyExtInitializer");
        NativeExtension* test = findNativeExtension(*scene.player.globals(), "com.x.Test");
        NativeExtension* empty = findNativeExtension(*scene.player.globals(), "com.x.Empty");
        EXPECT_NE(test->findFinalizer(), nullptr);
        EXPECT_EQ(empty->findFinalizer(), nullptr);
        ASSERT_NE(scene.create("com.x.Test"), nullptr);
        EXPECT_EQ(finalizedData, nullptr) << "nothing in the player runs it";
        test->finalize();
        EXPECT_EQ(finalizedData, &testExtensionData);
    });
}

// What a call leaves acquired is let go when it ends, with 3503; the
// context initializer's call raises nothing.
TEST_F(ExtensionContextTest, ABitmapLeftAcquiredIsUnlockedAtTheCallsEndWith3503) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Test", "TestExtInitializer");
        auto* context = static_cast<PlayerScript::ExtensionContextObject*>(scene.create("com.x.Test"));
        Nerith::ClassClosure* bitmapClass =
            scene.toplevel->playerClass(PlayerScript::PlayerLibraryAbc::BitmapData::kClassId);
        Nerith::TaggedValue argv[] = {bitmapClass->toValue(), scene.core.intToValue(4),
                                      scene.core.intToValue(4)};
        auto* bitmap = static_cast<PlayerScript::BitmapDataObject*>(
            Nerith::scriptObjectOf(bitmapClass->construct(2, argv)));
        Canvas* canvas = bitmap->impl()->canvas();
        const int32_t locks = canvas->lockCount();
        int32_t locksDuringCall = 0;
        testBody = [&](ExtensionContextHandle*, uint32_t, ExtensionObjectHandle*) {
            PlayerScript::ExtensionContextObject::current()->acquireBitmapData(bitmap);
            locksDuringCall = canvas->lockCount();
            return ExtensionObjectHandle(0);
        };
        const Raised error = scene.raisedByCall(context, "run");
        EXPECT_EQ(error.id, 3503);
        EXPECT_EQ(locksDuringCall, locks + 1);
        EXPECT_EQ(canvas->lockCount(), locks);
        testBody = [&](ExtensionContextHandle*, uint32_t, ExtensionObjectHandle*) {
            PlayerScript::ExtensionContextObject::current()->acquireByteArray(bitmap);
            return ExtensionObjectHandle(0);
        };
        EXPECT_EQ(scene.raisedByCall(context, "run").id, 3503);
        testBody = nullptr;
        EXPECT_EQ(scene.raisedByCall(context, "run").name, "") << "nothing stays acquired";
        contextInitializerBody = [&] {
            PlayerScript::ExtensionContextObject::current()->acquireBitmapData(bitmap);
        };
        EXPECT_NE(scene.create("com.x.Test"), nullptr);
        EXPECT_EQ(canvas->lockCount(), locks);
        contextInitializerBody = nullptr;
    });
}

TEST_F(ExtensionContextTest, DisposeRunsTheFinalizerOnceAndLaterUsesRaise3501) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Test", "TestExtInitializer");
        ScriptInstance* context = scene.create("com.x.Test");
        scene.callMethod(context->toValue(), "dispose", {});
        scene.callMethod(context->toValue(), "dispose", {});
        EXPECT_EQ(contextFinalizerCalls, 1);
        const Raised call = scene.raisedByCall(context, "first");
        EXPECT_EQ(call.id, 3501);
        const Raised data =
            raised(scene.core, [&] { scene.property(context->toValue(), "actionScriptData"); });
        EXPECT_EQ(data.id, 3501);
    });
}

TEST_F(ExtensionContextTest, AStatusPostedAfterDisposeIsRefusedAndNeverArrives) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Test", "TestExtInitializer");
        ScriptInstance* context = scene.create("com.x.Test");
        ScriptInstance* log = scene.listen(context);
        ExtensionContextHandle* handle = nullptr;
        testBody = [&](ExtensionContextHandle* own, uint32_t, ExtensionObjectHandle*) {
            handle = own;
            return ExtensionObjectHandle(0);
        };
        scene.call(context, "run");
        const auto post = [&](const char* code) {
            return extDispatchStatusEvent(handle, reinterpret_cast<const uint8_t*>(code),
                                          reinterpret_cast<const uint8_t*>("info"));
        };
        EXPECT_EQ(post("before"), kExtOk);
        scene.dispose(context);
        EXPECT_EQ(post("after"), kExtInvalidArgument);
        EXPECT_EQ(extDispatchStatusEvent(handle, nullptr, reinterpret_cast<const uint8_t*>("x")),
                  kExtInvalidArgument);
        scene.drain();
        EXPECT_EQ(scene.entries(log), std::vector<std::string>{});
    });
}

TEST_F(ExtensionContextTest, StatusesPostedFromAWorkerArriveOnTheMainThreadInPostOrder) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Test", "TestExtInitializer");
        ScriptInstance* context = scene.create("com.x.Test");
        ScriptInstance* log = scene.listen(context);
        testBody = [&](ExtensionContextHandle* handle, uint32_t, ExtensionObjectHandle*) {
            std::thread worker([handle] {
                for (const char* code : {"one", "two", "three"})
                    extDispatchStatusEvent(handle, reinterpret_cast<const uint8_t*>(code),
                                           reinterpret_cast<const uint8_t*>("status"));
            });
            worker.join();
            return ExtensionObjectHandle(0);
        };
        scene.call(context, "run");
        EXPECT_EQ(scene.entries(log), std::vector<std::string>{});
        scene.drain();
        EXPECT_EQ(scene.entries(log), (std::vector<std::string>{"status one/status", "status two/status",
                                                                "status three/status"}));
    });
}

TEST_F(ExtensionContextTest, ActionScriptDataKeepsAnyValueAndTheDirectoryIsTheExtensions) {
    withExtensions([&](ExtensionScene& scene) {
        scene.registerExtension("com.x.Test", "TestExtInitializer",
                                "/bundle/META-INF/QOR/extensions/com.x.Test");
        ScriptInstance* context = scene.create("com.x.Test");
        EXPECT_EQ(scene.property(context->toValue(), "actionScriptData"), Nerith::kNullObjectValue);
        scene.toplevel->setPublicProperty(context->toValue(), scene.core.internCString("actionScriptData"),
                                          scene.string("kept"));
        EXPECT_EQ(text(scene.core.valueToString(scene.property(context->toValue(), "actionScriptData"))),
                  "kept");

        const TaggedValue cls = scene.extensionContextClass();
        const TaggedValue file = scene.callMethod(cls, "getExtensionDirectory", {scene.string("com.x.Test")});
        EXPECT_EQ(text(scene.core.valueToString(scene.property(file, "nativePath"))),
                  "/bundle/META-INF/QOR/extensions/com.x.Test");
        const Raised unknown =
            raised(scene.core, [&] { scene.callMethod(cls, "getExtensionDirectory", {scene.string("no")}); });
        EXPECT_EQ(unknown.id, 1508);
        const Raised null = raised(
            scene.core, [&] { scene.callMethod(cls, "getExtensionDirectory", {Nerith::kNullStringValue}); });
        EXPECT_EQ(null.id, 2007);
    });
}

}  // namespace
}  // namespace extension_testing
