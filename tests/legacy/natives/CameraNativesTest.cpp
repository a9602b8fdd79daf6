// The legacy Camera through its dispatcher: Camera.get answers one object
// per instance (the default mark apart), its settings reach the camera and
// its 15 properties come from it; assigning to them does nothing.
#include <gtest/gtest.h>

#include "legacy/AuxiliaryData.h"
#include "legacy/NativeCallInfo.h"
#include "legacy/ScriptObject.h"
#include "legacy/natives/NativeDispatchers.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CoreCamera.h"
#include "tests/legacy/natives/NativeCallTestSupport.h"
#include "tests/legacy/natives/NativeTestSupport.h"

namespace natives_testing {
namespace {

using legacy_testing::numberOf;
using legacy_testing::numberValueOf;
using legacy_testing::stringOf;
using legacy_testing::textOf;
using CameraNativesTest = NativeTest;

ScriptAtom cameraCall(CorePlayer& player, intptr_t method, ScriptAtom self,
                      std::initializer_list<ScriptAtom> arguments) {
    return legacy_testing::callNative(player, &CameraNatives::dispatch, method, self, arguments).result;
}

TEST_F(CameraNativesTest, GetAnswersOneObjectPerInstance) {
    withNatives(10, [](CorePlayer& player) {
        const ScriptAtom none = ScriptAtom::undefined();
        const ScriptAtom byDefault = cameraCall(player, 200, none, {});
        ASSERT_TRUE(byDefault.isObject());
        EXPECT_EQ(cameraCall(player, 200, none, {none}), byDefault) << "undefined asks for the default";
        const ScriptAtom named = cameraCall(player, 200, none, {stringOf(player, "0")});
        ASSERT_TRUE(named.isObject());
        EXPECT_NE(named, byDefault);
        EXPECT_EQ(cameraCall(player, 200, none, {stringOf(player, "0")}), named);
        EXPECT_TRUE(cameraCall(player, 200, none, {stringOf(player, "7")}).isNull());
        auto* instance = static_cast<CameraInstance*>(named.objectValue()->auxiliaryData()->nativeData());
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->legacyObject(), named.objectValue());
        const ScriptAtom names = cameraCall(player, 201, none, {});
        ASSERT_TRUE(names.isObject());
        EXPECT_EQ(names.objectValue()->getArrayLength(), 1);
    });
}

TEST_F(CameraNativesTest, SettingsReachTheCameraAndPropertiesReadIt) {
    withNatives(10, [](CorePlayer& player) {
        const ScriptAtom camera = cameraCall(player, 200, ScriptAtom::undefined(), {});
        ASSERT_TRUE(camera.isObject());
        CoreCamera& core = *static_cast<CameraInstance*>(camera.objectValue()->auxiliaryData()->nativeData())->camera();
        cameraCall(player, 0, camera, {numberOf(player, 640), numberOf(player, 480)});
        EXPECT_EQ(core.width(), 160) << "setMode needs three arguments";
        cameraCall(player, 0, camera, {numberOf(player, 639.6), numberOf(player, 479.5), numberOf(player, 30)});
        EXPECT_EQ(core.width(), 640);
        EXPECT_TRUE(core.favorArea());
        cameraCall(player, 1, camera, {numberOf(player, -5), numberOf(player, 150)});
        cameraCall(player, 2, camera, {numberOf(player, 1000)});
        cameraCall(player, 3, camera, {numberOf(player, 120)});
        cameraCall(player, 4, camera, {ScriptAtom::boolean(true)});
        const struct {
            intptr_t id;
            double value;
        } numbers[] = {{101, 300}, {102, 0}, {103, 100}, {104, 2000}, {105, 100},
                       {107, 640}, {108, 480}, {109, 30},  {110, -1},  {112, 0}};
        for (const auto& n : numbers)
            EXPECT_EQ(numberValueOf(cameraCall(player, n.id, camera, {})), n.value) << n.id;
        EXPECT_EQ(cameraCall(player, 106, camera, {}), ScriptAtom::boolean(true));
        EXPECT_EQ(cameraCall(player, 111, camera, {}), ScriptAtom::boolean(false));
        EXPECT_EQ(textOf(cameraCall(player, 113, camera, {})), "Back Camera");
        EXPECT_EQ(textOf(cameraCall(player, 114, camera, {})), "0");
        EXPECT_TRUE(cameraCall(player, 100, camera, {}).isUndefined()) << "nativeModes reads nothing";
        cameraCall(player, 1000, camera, {numberOf(player, 5)});
        EXPECT_EQ(core.width(), 640) << "assignments do nothing";
    });
}

}  // namespace
}  // namespace natives_testing
