// The photo library as content code has it: saving BitmapData into the
// stand-in album and its outcomes, browsing the stand-in picker (a picked
// file as a "select" promise whose stream reads the picture, a cancel, a
// second browse), the popover options and the argument checks.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/PhotoLibrary.h"
#include "platform/ioskit/PngImage.h"
#include "tests/media/picker/PickedMediaScriptSupport.h"

namespace player_script_testing {
namespace {

class CameraRollTest : public PickedMediaScriptTest {
protected:
    void SetUp() override {
        PickedMediaScriptTest::SetUp();
        char pattern[] = "/tmp/camera-roll-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        ioskit::setPhotoLibraryRoot(m_root);
        std::filesystem::create_directories(m_root + "/Picks");
        // A 3 x 2 opaque picture to pick.
        ASSERT_TRUE(ioskit::writePngImage(m_root + "/Picks/one.png", std::vector<uint8_t>(3 * 2 * 4, 255), 3, 2));
    }
    void TearDown() override {
        ioskit::setFreeMemoryOverride(std::nullopt);
        ioskit::setPhotosAlbumFails(false);
        ioskit::dismissLibraryPicker();
        ioskit::setPhotoLibraryRoot("");
        ioskit::installDeviceProfile(nullptr);
        std::filesystem::remove_all(m_root);
        PickedMediaScriptTest::TearDown();
    }

    static Nerith::ScriptInstance* newRoll(SoundScene& scene) {
        return scene.constructPlayerClass(Library::CameraRoll::kClassId);
    }
    static Nerith::ScriptInstance* newBitmap(SoundScene& scene, int width, int height) {
        return scene.constructPlayerClass(Library::BitmapData::kClassId,
                                          {scene.number(width), scene.number(height)});
    }
    static Nerith::ScriptInstance* logRoll(SoundScene& scene, Nerith::ScriptInstance* roll) {
        return logEvents(scene, roll, {"complete", "error", "select", "cancel"});
    }
    // "type" or "type id" for error events.
    static std::string describe(SoundScene& scene, Nerith::ScriptInstance* log) {
        std::string out;
        for (Nerith::ScriptInstance* event : loggedEvents(scene, log)) {
            std::string entry = textOf(scene, scene.get(event, "type"));
            if (entry == "error")
                entry += " " + textOf(scene, scene.get(event, "errorID"));
            out += (out.empty() ? "" : ",") + entry;
        }
        return out;
    }
    static void settle(SoundScene& scene) {
        for (int i = 0; i < 5; i++) {
            ioskit::mainThreadQueue().runPending();
            scene.player.messageQueue().processASyncMessages(100);
        }
    }

    std::string m_root;
};

TEST_F(CameraRollTest, OnlyApplicationContentMakesThem) {
    withScene(
        [&](SoundScene& scene) {
            for (uint32_t classId : {Library::CameraRoll::kClassId, Library::CameraRollBrowseOptions::kClassId}) {
                const Raised making = raised(scene.core, [&] { scene.constructPlayerClass(classId); });
                EXPECT_EQ(making.name, "SecurityError");
                EXPECT_EQ(making.id, 3205);
            }
            const Nerith::TaggedValue cls = scene.block.toplevel->playerClass(Library::CameraRoll::kClassId)->toValue();
            EXPECT_EQ(scene.get(cls, "supportsAddBitmapData"), Nerith::kTrueValue);
            EXPECT_EQ(scene.get(cls, "supportsBrowseForImage"), Nerith::kTrueValue);
        },
        /*remote*/ 0);
}

TEST_F(CameraRollTest, AddBitmapDataChecksItsArgument) {
    withScene([&](SoundScene& scene) {
        Nerith::ScriptInstance* roll = newRoll(scene);
        const Raised none = raised(scene.core, [&] { scene.call(roll, "addBitmapData", {Nerith::kNullObjectValue}); });
        EXPECT_EQ(none.id, 2007);
        EXPECT_NE(none.message.find("bitmapData"), std::string::npos) << none.message;
        Nerith::ScriptInstance* disposed = newBitmap(scene, 4, 4);
        scene.call(disposed, "dispose");
        const Raised invalid = raised(scene.core, [&] { scene.call(roll, "addBitmapData", {disposed->toValue()}); });
        EXPECT_EQ(invalid.name, "ArgumentError");
        EXPECT_EQ(invalid.id, 2015);
    });
}

TEST_F(CameraRollTest, ASaveEndsInOneOutcome) {
    struct Case {
        const char* name;
        std::optional<uint64_t> freeMemory;
        bool albumFails;
        bool memoryWarning;
        const char* outcome;
        size_t photos;
    } cases[] = {
        {"saved", std::nullopt, false, false, "complete", 1},
        // 100 x 50 pixels of 400-byte rows need 20000 bytes.
        {"short of memory", 19999, false, false, "error 3004", 0},
        {"just enough memory", 20000, false, false, "complete", 1},
        {"album error", std::nullopt, true, false, "error 2038", 0},
        {"memory warning while saving", std::nullopt, false, true, "error 3004", 1},
    };
    for (const Case& c : cases) {
        withScene([&](SoundScene& scene) {
            std::filesystem::remove_all(m_root + "/Photos");
            ioskit::setFreeMemoryOverride(c.freeMemory);
            ioskit::setPhotosAlbumFails(c.albumFails);
            Nerith::ScriptInstance* roll = newRoll(scene);
            Nerith::ScriptInstance* log = logRoll(scene, roll);
            scene.call(roll, "addBitmapData", {newBitmap(scene, 100, 50)->toValue()});
            if (c.memoryWarning)
                ioskit::NotificationCenter::defaultCenter().post(ioskit::kMemoryWarningNotification, nullptr);
            settle(scene);
            EXPECT_EQ(describe(scene, log), c.outcome) << c.name;
            EXPECT_EQ(ioskit::photosAlbumFiles().size(), c.photos) << c.name;
        });
    }
}

TEST_F(CameraRollTest, APickedPictureArrivesAsASelectWhosePromiseReadsIt) {
    withScene([&](SoundScene& scene) {
        Nerith::ScriptInstance* roll = newRoll(scene);
        Nerith::ScriptInstance* log = logRoll(scene, roll);
        ioskit::queuePickerAnswer({ioskit::PickerAnswer::Kind::kPick, "one.png"});
        scene.call(roll, "browseForImage");
        ASSERT_TRUE(settleUntil(scene, [&] { return !describe(scene, log).empty(); }));
        EXPECT_EQ(describe(scene, log), "select");
        EXPECT_FALSE(ioskit::lastPickerPresentation().popover);
        const Nerith::TaggedValue promise = scene.get(loggedEvents(scene, log)[0], "data");
        EXPECT_EQ(textOf(scene, scene.get(promise, "mediaType")), "image");
        Nerith::ScriptInstance* stream = scene.keep(scene.call(promise, "open"));
        Nerith::ScriptInstance* streamLog = logEvents(scene, stream, {"complete", "ioError"});
        ASSERT_TRUE(settleUntil(scene, [&] { return !typesOf(scene, streamLog).empty(); }));
        EXPECT_EQ(typesOf(scene, streamLog), "complete");
        // The picked file has an alpha channel: the picture comes as PNG.
        EXPECT_GT(scene.numberOf(stream->toValue(), "bytesAvailable"), 8);
        EXPECT_EQ(scene.core.valueToNumber(scene.call(stream, "readUnsignedInt")), 0x89504E47u);
        scene.call(promise, "close");

        // A cancel, then a second browse while one is open.
        ioskit::queuePickerAnswer({ioskit::PickerAnswer::Kind::kCancel, ""});
        scene.call(roll, "browseForImage", {Nerith::kNullObjectValue});
        Nerith::ScriptInstance* other = newRoll(scene);
        Nerith::ScriptInstance* otherLog = logRoll(scene, other);
        scene.call(other, "browseForImage");
        ASSERT_TRUE(settleUntil(scene, [&] { return describe(scene, log) == "select,cancel"; }));
        settle(scene);
        EXPECT_EQ(describe(scene, otherLog), "error 2041");
        EXPECT_EQ(describe(scene, log), "select,cancel");
    });
}

TEST_F(CameraRollTest, BrowseOptionsKeepWholePixelsAndShapeATabletsPopover) {
    ioskit::DeviceProfile tablet;
    tablet.machine = "iPad3,1";
    tablet.userInterfaceIdiom = ioskit::kUserInterfaceIdiomPad;
    tablet.systemVersion = "6.0";
    ioskit::installDeviceProfile(&tablet);
    withScene([&](SoundScene& scene) {
        Nerith::ScriptInstance* options = scene.constructPlayerClass(Library::CameraRollBrowseOptions::kClassId);
        const Nerith::TaggedValue rectangleClass =
            scene.block.toplevel->playerClass(Library::Rectangle::kClassId)->toValue();
        const auto rectangle = [&](double x, double y, double w, double h) {
            return scene.construct(rectangleClass, {scene.number(x), scene.number(y), scene.number(w), scene.number(h)})
                ->toValue();
        };
        scene.set(options, "origin", rectangle(0.5, 1.5, 1, 1));
        const Nerith::TaggedValue origin = scene.get(options, "origin");
        EXPECT_EQ(scene.numberOf(origin, "x"), 0);
        EXPECT_EQ(scene.numberOf(origin, "y"), 2);
        EXPECT_EQ(scene.numberOf(origin, "width"), 2);
        EXPECT_EQ(scene.numberOf(origin, "height"), 0);
        struct Refusal {
            const char* property;
            Nerith::TaggedValue value;
            int32_t id;
            const char* named;
        } refusals[] = {
            {"width", scene.number(-1), 2004, ""},
            {"height", scene.number(std::nan("")), 2004, ""},
            {"origin", rectangle(0, 0, -3, 1), 2004, ""},
            {"origin", Nerith::kNullObjectValue, 2007, "origin"},
        };
        for (const Refusal& r : refusals) {
            const Raised error = raised(scene.core, [&] { scene.set(options, r.property, r.value); });
            EXPECT_EQ(error.id, r.id) << r.property;
            EXPECT_NE(error.message.find(r.named), std::string::npos) << error.message;
        }
        struct Popover {
            double width;
            double shownWidth;
        } popovers[] = {{100, 320}, {800, 600}, {450, 450}};
        for (const Popover& p : popovers) {
            scene.set(options, "width", scene.number(p.width));
            scene.set(options, "height", scene.number(400));
            scene.set(options, "origin", rectangle(10, 20, 30, 40));
            Nerith::ScriptInstance* roll = newRoll(scene);
            Nerith::ScriptInstance* log = logRoll(scene, roll);
            ioskit::queuePickerAnswer({ioskit::PickerAnswer::Kind::kCancel, ""});
            scene.call(roll, "browseForImage", {options->toValue()});
            ASSERT_TRUE(settleUntil(scene, [&] { return describe(scene, log) == "cancel"; }));
            const ioskit::PickerPresentation shown = ioskit::lastPickerPresentation();
            EXPECT_TRUE(shown.popover);
            EXPECT_TRUE(shown.customized);
            EXPECT_EQ(shown.width, p.shownWidth);
            EXPECT_EQ(shown.height, 400);
            EXPECT_EQ(shown.originX, 10);
            EXPECT_EQ(shown.originY, 20);
            EXPECT_EQ(shown.originWidth, 30);
            EXPECT_EQ(shown.originHeight, 40);
        }
        // No options: an uncustomised popover at a zero rectangle.
        Nerith::ScriptInstance* roll = newRoll(scene);
        Nerith::ScriptInstance* log = logRoll(scene, roll);
        ioskit::queuePickerAnswer({ioskit::PickerAnswer::Kind::kCancel, ""});
        scene.call(roll, "browseForImage");
        ASSERT_TRUE(settleUntil(scene, [&] { return describe(scene, log) == "cancel"; }));
        EXPECT_FALSE(ioskit::lastPickerPresentation().customized);
        EXPECT_EQ(ioskit::lastPickerPresentation().originWidth, 0);
    });
}

}  // namespace
}  // namespace player_script_testing
