// The factory's camera service: no camera on a first-generation iPad, the
// stand-in's one camera by index and in the names; the hardware rescan
// looks at the cameras and microphones again.
#include <string>
#include <vector>

#include "media/audio/MicrophoneInstance.h"
#include "media/audio/MicrophoneInstanceManager.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/PlatformCameraManager.h"
#include "media/video/CameraDeviceService.h"
#include "platform/ioskit/DeviceProfile.h"
#include "player/ComponentFactory.h"
#include "tests/media/audio/script/SoundScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace player_script_testing {
namespace {

using CameraDeviceServiceTest = SoundClassesTest;

TEST_F(CameraDeviceServiceTest, OnlyTheFirstIPadHasNoCamera) {
    std::unique_ptr<CameraDeviceService> service = ComponentFactory().createCameraDeviceService();
    const struct {
        const char* machine;
        bool supported;
    } cases[] = {{"iPad1,1", false}, {"iPad2,1", true}, {"iPhone6,1", true}};
    for (const auto& test : cases) {
        ioskit::DeviceProfile device;
        device.machine = test.machine;
        const ioskit::DeviceProfile* previous = ioskit::installDeviceProfile(&device);
        EXPECT_EQ(service->isCameraSupported(), test.supported) << test.machine;
        ioskit::installDeviceProfile(previous);
    }
}

TEST_F(CameraDeviceServiceTest, TheCamerasAreFoundByIndexAndListedAndRescannedWithTheMicrophones) {
    withSounds([&](SoundScene& scene) {
        std::unique_ptr<CameraDeviceService> service = scene.player.componentFactory().createCameraDeviceService();
        PlayerToplevel* toplevel = scene.block.toplevel;
        Nerith::ScriptInstance* named = service->getCamera(toplevel, scene.core.internCString("0"));
        ASSERT_NE(named, nullptr);
        Nerith::ScriptInstance* byDefault = service->getCamera(toplevel, nullptr);
        ASSERT_NE(byDefault, nullptr);
        EXPECT_NE(named, byDefault) << "a new object each time";
        EXPECT_EQ(service->getCamera(toplevel, scene.core.internCString("1")), nullptr) << "one camera";
        Nerith::ArrayObject* names = service->getCameraNames(toplevel);
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->getLengthValue(), 1u);
        EXPECT_NE(service->getCameraNames(toplevel), names) << "a new array each time";

        MicrophoneInstanceManager* microphones = scene.player.microphoneManager();
        MicrophoneInstance* instance = microphones->getMicrophone(0, nullptr);
        ASSERT_NE(instance, nullptr);
        CoreMicrophone* microphone = instance->microphone();
        CameraInstance* camera = scene.player.cameraManager()->getCamera(nullptr, nullptr);
        ASSERT_NE(camera, nullptr);
        CoreCamera* core = camera->camera();
        scanMediaHardware(&scene.player);
        EXPECT_EQ(scene.player.cameraManager()->cameras().findByIndex("0"), core)
            << "the camera found again keeps its state";
        EXPECT_EQ(microphones->name(0), "iOSMicrophone");
        EXPECT_EQ(microphones->getMicrophone(0, nullptr), instance);
        EXPECT_EQ(instance->microphone(), microphone) << "the device found again keeps its microphone";
    });
}

}  // namespace
}  // namespace player_script_testing
