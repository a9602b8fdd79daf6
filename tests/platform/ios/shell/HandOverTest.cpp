// What the system hands the application: a URL before the start waits for
// the first invoke, one after it is an invoke at once; a memory warning is
// logged and gives memory back; a local notification is posted for native
// extensions.
#include <gtest/gtest.h>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ioskit/NotificationCenter.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"
#include "tests/platform/ios/shell/ShellRuntimeTest.h"
#include "vm/library/collections/ArrayObject.h"

namespace {

class HandOverTest : public shell_testing::ShellRuntimeTest {};

TEST_F(HandOverTest, AURLBeforeTheStartWaitsForTheFirstInvokeAndOneAfterIsDispatched) {
    makeDelegate();
    EXPECT_TRUE(delegate->handleOpenURL("game://level/2"));
    EXPECT_EQ(CTAppDescriptor::activeDescriptor().urlToOpen(), "game://level/2");
    delegate->didFinishLaunchingWithOptions(nullptr);
    runFor(1);
    ASSERT_TRUE(delegate->haveEnteredAvm());
    auto* application = static_cast<PlayerScript::NativeApplicationObject*>(
        QORRuntime::instance()->avmCore()->getApplicationObject());
    ASSERT_NE(application, nullptr);
    const uint32_t invokesBefore = application->queuedEvents()->getLength();
    EXPECT_TRUE(delegate->openURL("game://level/3", std::string("com.example.mail"), std::nullopt));
    EXPECT_EQ(application->queuedEvents()->getLength(), invokesBefore + 1);
}

TEST_F(HandOverTest, AMemoryWarningIsLogged) {
    makeDelegate();
    delegate->didFinishLaunchingWithOptions(nullptr);
    runFor(1);
    ::testing::internal::CaptureStderr();
    delegate->applicationDidReceiveMemoryWarning();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Application received a memory warning from the system.\n");
}

TEST_F(HandOverTest, ALocalNotificationIsPostedWithItInTheUserInfo) {
    makeDelegate();
    ioskit::PropertyListValue notification = ioskit::PropertyListValue::dictionary();
    notification.set("alertBody", ioskit::PropertyListValue::string("ready"));
    std::string seen;
    const void* seenObject = nullptr;
    ioskit::NotificationCenter& center = ioskit::NotificationCenter::defaultCenter();
    const uint64_t token = center.addObserver(
        CTAppController::kDidReceiveLocalNotification,
        [&](const void* object, const ioskit::PropertyListValue* userInfo) {
            seenObject = object;
            const ioskit::PropertyListValue* posted = userInfo != nullptr ? userInfo->find("notification") : nullptr;
            const ioskit::PropertyListValue* body = posted != nullptr ? posted->find("alertBody") : nullptr;
            seen = body != nullptr ? body->text() : "";
        });
    delegate->didReceiveLocalNotification(notification);
    center.removeObserver(token);
    EXPECT_EQ(seen, "ready");
    EXPECT_EQ(seenObject, delegate.get());
}

}  // namespace
