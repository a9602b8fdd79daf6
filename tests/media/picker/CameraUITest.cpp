// The device's camera interface as content code has it: support by device
// model, the sandbox and media-type checks, a photo and a video from the
// stand-in camera picker as "complete" promises, a cancel, a capture that
// is busy or has no camera, and an interface no one holds being collected.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PlayerLibraryConstants.h"
#include "memory/GC.h"
#include "memory/GCWeakRef.h"
#include "vm/objects/BuiltinClassTable.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/PhotoLibrary.h"
#include "tests/media/picker/PickedMediaScriptSupport.h"
#include "tests/memory/GCTestSupport.h"

namespace player_script_testing {
namespace {

class CameraUITest : public PickedMediaScriptTest {
protected:
    void SetUp() override {
        PickedMediaScriptTest::SetUp();
        char pattern[] = "/tmp/camera-ui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        ioskit::setPhotoLibraryRoot(m_root);
        std::filesystem::create_directories(m_root + "/Movies");
        std::ofstream(m_root + "/Movies/clip.mov") << "movie";
    }
    void TearDown() override {
        ioskit::dismissCameraPicker();
        ioskit::setPhotoLibraryRoot("");
        ioskit::installDeviceProfile(nullptr);
        std::filesystem::remove_all(m_root);
        PickedMediaScriptTest::TearDown();
    }
    static Nerith::ScriptInstance* newCameraUI(SoundScene& scene) {
        return scene.constructPlayerClass(Library::CameraUI::kClassId);
    }
    static Nerith::ScriptInstance* logUI(SoundScene& scene, Nerith::ScriptInstance* ui) {
        return logEvents(scene, ui, {"complete", "error", "cancel"});
    }
    // "type", or "error text id".
    static std::string describe(SoundScene& scene, Nerith::ScriptInstance* log) {
        std::string out;
        for (Nerith::ScriptInstance* event : loggedEvents(scene, log)) {
            std::string entry = textOf(scene, scene.get(event, "type"));
            if (entry == "error")
                entry += " " + textOf(scene, scene.get(event, "text")) + " " + textOf(scene, scene.get(event, "errorID"));
            out += (out.empty() ? "" : ",") + entry;
        }
        return out;
    }

    std::string m_root;
};

TEST_F(CameraUITest, SupportAndTheChecksBeforeALaunch) {
    withScene([&](SoundScene& scene) {
        const Nerith::TaggedValue cls = scene.block.toplevel->playerClass(Library::CameraUI::kClassId)->toValue();
        EXPECT_EQ(scene.get(cls, "isSupported"), Nerith::kTrueValue);
        ioskit::DeviceProfile first;
        first.machine = "iPad1,1";
        ioskit::installDeviceProfile(&first);
        EXPECT_EQ(scene.get(cls, "isSupported"), Nerith::kFalseValue);
        ioskit::installDeviceProfile(nullptr);
        Nerith::ScriptInstance* ui = newCameraUI(scene);
        const Raised audio = raised(scene.core, [&] { scene.call(ui, "launch", {scene.string("audio")}); });
        EXPECT_EQ(audio.name, "ArgumentError");
        EXPECT_EQ(audio.id, 2004);
    });
    withScene(
        [&](SoundScene& scene) {
            const Raised making = raised(scene.core, [&] { newCameraUI(scene); });
            EXPECT_EQ(making.id, 3205);
        },
        /*remote*/ 0);
}

TEST_F(CameraUITest, WithoutACameraTheLaunchReportsUnavailable) {
    ioskit::DeviceProfile noCamera;
    noCamera.cameras.clear();
    ioskit::installDeviceProfile(&noCamera);
    withScene([&](SoundScene& scene) {
        Nerith::ScriptInstance* ui = newCameraUI(scene);
        Nerith::ScriptInstance* log = logUI(scene, ui);
        scene.call(ui, "launch", {scene.string("image")});
        EXPECT_EQ(describe(scene, log), "error unavailable 2014");
        EXPECT_FALSE(ioskit::cameraPickerIsOpen());
    });
}

TEST_F(CameraUITest, APhotoArrivesAsAPromiseOfItsStreamAndASecondLaunchIsBusy) {
    withScene([&](SoundScene& scene) {
        Nerith::ScriptInstance* ui = newCameraUI(scene);
        Nerith::ScriptInstance* log = logUI(scene, ui);
        scene.call(ui, "launch", {scene.string("image")});
        Nerith::ScriptInstance* other = newCameraUI(scene);
        Nerith::ScriptInstance* otherLog = logUI(scene, other);
        scene.call(other, "launch", {scene.string("video")});
        EXPECT_EQ(describe(scene, otherLog), "error busy 2041");
        ioskit::queueCameraAnswer({ioskit::PickerAnswer::Kind::kPick, ""});
        ASSERT_TRUE(settleUntil(scene, [&] { return !describe(scene, log).empty(); }));
        EXPECT_EQ(describe(scene, log), "complete");
        const Nerith::TaggedValue promise = scene.get(loggedEvents(scene, log)[0], "data");
        EXPECT_EQ(textOf(scene, scene.get(promise, "mediaType")), "image");
        Nerith::ScriptInstance* stream = scene.keep(scene.call(promise, "open"));
        Nerith::ScriptInstance* streamLog = logEvents(scene, stream, {"complete", "ioError"});
        ASSERT_TRUE(settleUntil(scene, [&] { return !typesOf(scene, streamLog).empty(); }));
        EXPECT_EQ(typesOf(scene, streamLog), "complete");
        // The camera's frame is opaque: JPEG.
        EXPECT_EQ(scene.core.valueToNumber(scene.call(stream, "readUnsignedShort")), 0xFFD8);
        scene.call(promise, "close");
    });
}

TEST_F(CameraUITest, AVideoArrivesAsItsFileAndACancelAsCancel) {
    withScene([&](SoundScene& scene) {
        Nerith::ScriptInstance* ui = newCameraUI(scene);
        Nerith::ScriptInstance* log = logUI(scene, ui);
        ioskit::queueCameraAnswer({ioskit::PickerAnswer::Kind::kPick, "clip.mov"});
        scene.call(ui, "launch", {scene.string("video")});
        ASSERT_TRUE(settleUntil(scene, [&] { return !describe(scene, log).empty(); }));
        EXPECT_EQ(describe(scene, log), "complete");
        const Nerith::TaggedValue promise = scene.get(loggedEvents(scene, log)[0], "data");
        EXPECT_EQ(textOf(scene, scene.get(promise, "mediaType")), "video");
        EXPECT_EQ(textOf(scene, scene.call(promise, "getURI")), "file://" + m_root + "/Movies/clip.mov");
        EXPECT_EQ(textOf(scene, scene.get(promise, "relativePath")), "clip.mov");

        struct Case {
            ioskit::PickerAnswer answer;
            const char* outcome;
        } cases[] = {
            {{ioskit::PickerAnswer::Kind::kCancel, ""}, "complete,cancel"},
            {{ioskit::PickerAnswer::Kind::kPick, "missing.mov"}, "complete,cancel,error ioError 2038"},
        };
        for (const Case& c : cases) {
            ioskit::queueCameraAnswer(c.answer);
            scene.call(ui, "launch", {scene.string("video")});
            ASSERT_TRUE(settleUntil(scene, [&] { return describe(scene, log) == c.outcome; })) << describe(scene, log);
        }
    });
}

// The platform side must not keep its script object alive: only an open
// capture holds it. The idle one sits in a cycle (an array holds it, and
// its listener is the array's push), which only a collection ends. The one
// still capturing is then destroyed with its player, its capture open.
TEST_F(CameraUITest, AnIdleInterfaceInACycleIsCollectedAndACapturingOneIsKept) {
    withScene([&](SoundScene& scene) {
        TXgc::GC* gc = scene.core.gc();
        auto* root = new TXgc::testing::TestRoot<2>(gc);
        [&]() __attribute__((noinline)) {
            const Nerith::TaggedValue cls = scene.block.toplevel->playerClass(Library::CameraUI::kClassId)->toValue();
            Nerith::TaggedValue argv[1] = {cls};
            Nerith::ScriptInstance* idle = Nerith::scriptObjectOf(scene.block.toplevel->constructValue(cls, 0, argv));
            Nerith::ScriptInstance* capturing =
                Nerith::scriptObjectOf(scene.block.toplevel->constructValue(cls, 0, argv));
            scene.call(capturing, "launch", {scene.string("image")});
            Nerith::ClassClosure* arrays = scene.block.toplevel->builtinClass(Nerith::kBuiltinClassArray);
            Nerith::TaggedValue arrayArgv[1] = {arrays->toValue()};
            const Nerith::TaggedValue holder = arrays->construct(0, arrayArgv);
            Nerith::TaggedValue held = idle->toValue();
            Nerith::scriptObjectOf(holder)->asArrayObject()->push(&held, 1);
            scene.call(idle, "addEventListener", {scene.string("cancel"), scene.get(holder, "push")});
            root->slots[0] = gc->getWeakRef(idle);
            root->slots[1] = gc->getWeakRef(capturing);
        }();
        TXgc::testing::scrubStack();
        gc->collect(false);
        EXPECT_EQ(static_cast<TXgc::GCWeakRef*>(root->slots[0])->get(), nullptr);
        EXPECT_NE(static_cast<TXgc::GCWeakRef*>(root->slots[1])->get(), nullptr);
        delete root;
    });
    EXPECT_FALSE(ioskit::cameraPickerIsOpen());
}

}  // namespace
}  // namespace player_script_testing
