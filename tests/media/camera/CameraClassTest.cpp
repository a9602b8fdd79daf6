// The camera as content code has it: Camera.getCamera's objects over the
// manager's instances, their settings, the frame copies into Vectors,
// ByteArrays and BitmapData, and their argument errors.
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/IOSPlatformCamera.h"
#include "media/camera/PlatformCameraManager.h"
#include "media/camera/script/CameraObject.h"
#include "media/video/VideoRecord.h"
#include "tests/media/audio/script/SoundScriptTestSupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/library/data/ByteArray.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/strings/StringText.h"

namespace player_script_testing {
namespace {

class CameraClassTest : public SoundClassesTest {
protected:
    // The cameras are the process's and keep their settings past every
    // player: what a test set goes back to the defaults a scan gives, so
    // that the next test (or a repeat of this one) starts from them.
    void TearDown() override {
        for (IOSPlatformCamera* platformCamera : processCameraManager().cameras())
            platformCamera->camera().attachPlatformCamera(platformCamera);
        SoundClassesTest::TearDown();
    }
    static Nerith::TaggedValue cameraClass(SoundScene& scene) {
        return scene.block.toplevel->playerClass(Library::Camera::kClassId)->toValue();
    }
    static Nerith::ScriptInstance* getCamera(SoundScene& scene, std::initializer_list<Nerith::TaggedValue> args = {}) {
        const Nerith::TaggedValue camera = scene.call(cameraClass(scene), "getCamera", args);
        return Nerith::isObjectValue(camera) && !Nerith::isNull(camera) ? scene.keep(camera) : nullptr;
    }
    static std::string textOf(SoundScene& scene, Nerith::TaggedValue value) {
        return Nerith::UTF8Text(scene.core.valueToString(value)).c_str();
    }
    // A capturing camera's buffers, without waiting for a frame, while the
    // guard lives (the camera is the process's).
    struct Capturing {
        explicit Capturing(Nerith::ScriptInstance* camera)
            : core(*static_cast<PlayerScript::CameraObject*>(camera)->instance()->camera()) {
            core.addUsers(1);
        }
        ~Capturing() { core.addUsers(-1); }
        CoreCamera& core;
    };
};

TEST_F(CameraClassTest, GetCameraAnswersACameraOverTheManagersInstance) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* camera = getCamera(scene);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(scene.numberOf(camera, "width"), 160);
        EXPECT_EQ(scene.numberOf(camera, "height"), 120);
        EXPECT_EQ(scene.numberOf(camera, "fps"), 15);
        EXPECT_EQ(scene.numberOf(camera, "bandwidth"), 16384);
        EXPECT_EQ(scene.numberOf(camera, "index"), 0);
        EXPECT_EQ(textOf(scene, scene.get(camera, "name")), "Back Camera");
        EXPECT_EQ(textOf(scene, scene.get(camera, "position")), "back");
        EXPECT_EQ(scene.numberOf(camera, "activityLevel"), -1);
        EXPECT_TRUE(scene.core.valueToBoolean(scene.get(cameraClass(scene), "isSupported")));
        Nerith::ScriptInstance* names = Nerith::scriptObjectOf(scene.get(cameraClass(scene), "names"));
        EXPECT_EQ(names->asArrayObject()->getLengthValue(), 1u);
        EXPECT_EQ(getCamera(scene, {scene.string("7")}), nullptr);

        scene.call(camera, "setMode", {scene.number(4000), scene.number(1000), scene.number(75)});
        EXPECT_EQ(scene.numberOf(camera, "width"), 1280);
        EXPECT_EQ(scene.numberOf(camera, "fps"), 60);
        scene.call(camera, "setQuality", {scene.number(-5), scene.number(150)});
        EXPECT_EQ(scene.numberOf(camera, "bandwidth"), 0);
        EXPECT_EQ(scene.numberOf(camera, "quality"), 100);
        scene.call(camera, "setLoopback", {Nerith::kTrueValue});
        EXPECT_TRUE(scene.core.valueToBoolean(scene.get(camera, "loopback")));

        // A Camera whose instance went reads zeros.
        scene.player.cameraManager()->clear();
        EXPECT_EQ(scene.numberOf(camera, "width"), 0);
        EXPECT_TRUE(Nerith::isNull(scene.get(camera, "name")));
    });
}

TEST_F(CameraClassTest, FrameCopiesSizeTheirTargetsByTheRectangle) {
    withSounds([&](SoundScene& scene) {
        PlayerScript::PlayerToplevel* toplevel = scene.block.toplevel;
        Nerith::ScriptInstance* camera = getCamera(scene);
        ASSERT_NE(camera, nullptr);
        Nerith::ScriptInstance* rect = toplevel->newRectangle(0, 0, 10, 10);
        auto newVector = [&](uint32_t length) {
            return static_cast<Nerith::UIntVectorObject*>(Nerith::VectorClass::newVector(
                toplevel, toplevel->builtinClass(Nerith::kBuiltinClassUint), length));
        };
        Nerith::UIntVectorObject* idle = newVector(0);
        scene.call(camera, "copyToVector", {rect->toValue(), idle->toValue()});
        EXPECT_EQ(idle->getLength(), 0u) << "no frame buffer while idle";

        Capturing capturing(camera);
        Nerith::UIntVectorObject* empty = newVector(0);
        scene.call(camera, "copyToVector", {rect->toValue(), empty->toValue()});
        EXPECT_EQ(empty->getLength(), 100u);
        EXPECT_EQ(empty->elementAt(0) >> 24, 0xFFu) << "opaque";
        Nerith::UIntVectorObject* longer = newVector(500);
        scene.call(camera, "copyToVector", {rect->toValue(), longer->toValue()});
        EXPECT_EQ(longer->getLength(), 500u);

        Nerith::ClassClosure* bytes = toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
        Nerith::TaggedValue argv[] = {bytes->toValue()};
        auto* array = static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(bytes->construct(0, argv)));
        scene.keep(array->toValue());
        array->store().setPosition(8);
        Nerith::ScriptInstance* square = toplevel->newRectangle(0, 0, 2, 2);
        scene.call(camera, "copyToByteArray", {square->toValue(), array->toValue()});
        EXPECT_EQ(array->store().length(), 24u);
        EXPECT_EQ(array->store().position(), 24u);
        EXPECT_EQ(array->store().bytes()[8], 0xFF) << "big-endian: alpha first";
        Nerith::ScriptInstance* outside = toplevel->newRectangle(500, 500, 5, 5);
        scene.call(camera, "copyToByteArray", {outside->toValue(), array->toValue()});
        EXPECT_EQ(array->store().length(), 24u);

        const Raised noRect = raised(scene.core, [&] {
            scene.call(camera, "copyToVector", {Nerith::kNullObjectValue, empty->toValue()});
        });
        EXPECT_EQ(noRect.name, "TypeError");
        EXPECT_EQ(noRect.id, 2007);
        const Raised noTarget = raised(scene.core, [&] {
            scene.call(camera, "copyToByteArray", {square->toValue(), Nerith::kNullObjectValue});
        });
        EXPECT_EQ(noTarget.id, 2007);
    });
}

TEST_F(CameraClassTest, DrawToBitmapDataOnAnIdleCameraDoesNothing) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* camera = getCamera(scene);
        ASSERT_NE(camera, nullptr);
        Nerith::ScriptInstance* bitmap = scene.constructPlayerClass(
            Library::BitmapData::kClassId, {scene.number(4), scene.number(4)});
        scene.call(bitmap, "dispose");
        scene.call(camera, "drawToBitmapData", {bitmap->toValue()});
        const Raised none = raised(scene.core, [&] { scene.call(camera, "drawToBitmapData", {Nerith::kNullObjectValue}); });
        EXPECT_EQ(none.name, "TypeError");
        EXPECT_EQ(none.id, 2007);
        Capturing capturing(camera);
        const Raised disposed = raised(scene.core, [&] { scene.call(camera, "drawToBitmapData", {bitmap->toValue()}); });
        EXPECT_EQ(disposed.id, 2015);
        Nerith::ScriptInstance* live = scene.constructPlayerClass(
            Library::BitmapData::kClassId, {scene.number(200), scene.number(200)});
        scene.call(camera, "drawToBitmapData", {live->toValue()});
    });
}

TEST_F(CameraClassTest, VideoFrameComesOnlyWithAPumpThatDrew) {
    withSounds([&](SoundScene& scene) {
        Nerith::ScriptInstance* camera = getCamera(scene);
        ASSERT_NE(camera, nullptr);
        Nerith::ScriptInstance* frames = scene.construct(scene.global(SoundGlobals::CompletionCounter));
        scene.call(frames, "listenFor", {camera->toValue(), scene.string("videoFrame")});
        CameraInstance* instance = static_cast<PlayerScript::CameraObject*>(camera)->instance();
        scene.player.cameraManager()->pumpAll();
        EXPECT_EQ(scene.numberOf(frames, "count"), 0) << "nothing attached, nothing drawn";

        SCharacter* stream = SCharacter::create(scene.block.content, 11, SCharacter::kVideoStream, 1);
        stream->bounds = {0, 160 * 20, 0, 120 * 20};
        stream->edgeBounds = stream->bounds;
        DisplayList* list = scene.player.displayList();
        SObject* node = list->placeObject(list->root(), stream, 1, "video");
        ASSERT_NE(node, nullptr);
        VideoRecord record;
        record.attachSource(instance, node, false);
        scene.player.cameraManager()->pumpAll();
        EXPECT_EQ(scene.numberOf(frames, "count"), 0) << "capture starts; no frame yet";
        // The capture thread's first frame, on the test's clock.
        clock.advanceMilliseconds(70);
        static_cast<IOSPlatformCamera*>(instance->camera()->platformCamera())->session()->settle();
        EXPECT_TRUE(scene.player.cameraManager()->pumpAll());
        EXPECT_EQ(scene.numberOf(frames, "count"), 1);
        EXPECT_FALSE(scene.player.cameraManager()->pumpAll()) << "no new frame yet";
        record.detachSource();
        EXPECT_FALSE(instance->camera()->started());
    });
}

}  // namespace
}  // namespace player_script_testing
