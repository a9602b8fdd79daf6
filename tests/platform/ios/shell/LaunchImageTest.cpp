// The launch image: the bundle's image chosen by model, screen height and
// orientation, turned to stand upright, and the launch controller's first
// rotation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ios/shell/CTAppController.h"
#include "platform/ios/shell/CTDefaultImageViewController.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/DeviceOrientation.h"
#include "platform/ioskit/Image.h"
#include "platform/ioskit/PngImage.h"
#include "tests/platform/ios/app/AppBundleFixture.h"

namespace {

// Two pixels side by side: red on the left, blue on the right.
const std::vector<uint8_t> kLaunchPixels{255, 0, 0, 255, 0, 0, 255, 255};
const std::vector<uint8_t> kLaunchPixelsSwapped{0, 0, 255, 255, 255, 0, 0, 255};

class LaunchImageTest : public AppBundleFixture {
protected:
    void TearDown() override {
        ioskit::setDeviceOrientation(0);
        ioskit::setStatusBarOrientation(1);
        AppBundleFixture::TearDown();
    }
    void writeLaunchImage(const std::string& name) {
        ASSERT_TRUE(ioskit::writePngImage(bundlePath + "/" + name, kLaunchPixels, 2, 1));
    }
};

struct LaunchImageCase {
    const char* description;
    const char* model;
    double screenHeight;
    const char* info;
    std::vector<std::string> files;
    int32_t deviceOrientation;
    // -1: the launch image; else the image for that device orientation.
    int32_t askedOrientation;
    const char* expectedFile;
    // 0 upright, 1 half a turn, 2 a quarter anticlockwise, 3 clockwise.
    int32_t expectedTurn;
};

TEST_F(LaunchImageTest, TheBundlesImageIsChosenAndTurned) {
    const LaunchImageCase cases[] = {
        {"a 568-point phone without keys", "iPhone", 568, "", {"Default.png", "Default-568h.png"}, 0, -1,
         "Default-568h.png", 0},
        {"a pad's own key names the base", "iPad", 568,
         "<key>UILaunchImageFile~ipad</key><string>PadLaunch</string>"
         "<key>UILaunchImageFile</key><string>Launch</string>",
         {"PadLaunch.png", "PadLaunch-568h.png", "Launch.png"}, 0, -1, "PadLaunch.png", 0},
        {"never -568h on a pad", "iPad", 568, "<key>UILaunchImageFile</key><string>Launch</string>",
         {"Launch.png", "Launch-568h.png"}, 0, -1, "Launch.png", 0},
        {"a pad's descriptor orientation, landscape wanted", "iPad", 1024,
         "<key>UIInterfaceOrientation</key><string>UIInterfaceOrientationLandscapeLeft</string>"
         "<key>CTAspectRatio</key><string>landscape</string>",
         {"Default.png", "Default-LandscapeLeft.png"}, 0, -1, "Default-LandscapeLeft.png", 3},
        {"a pad upside down with only the plain image", "iPad", 1024, "", {"Default.png"}, 2, 2, "Default.png", 1},
        {"a pad turned right with its landscape image", "iPad", 1024, "", {"Default.png", "Default-Landscape.png"}, 3, 3,
         "Default-Landscape.png", 3},
        {"a phone ignores the orientation", "iPhone", 480, "", {"Default.png", "Default-LandscapeLeft.png"}, 4, 4,
         "Default.png", 0},
    };
    for (const LaunchImageCase& c : cases) {
        SCOPED_TRACE(c.description);
        for (const std::string& file : c.files)
            writeLaunchImage(file);
        device.model = c.model;
        device.screenHeight = c.screenHeight;
        writeInfoPlist(c.info);
        ioskit::setDeviceOrientation(c.deviceOrientation);
        CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
        std::shared_ptr<const ioskit::Image> image = c.askedOrientation < 0
                                                         ? descriptor.currentLaunchImage()
                                                         : descriptor.defaultImageForDeviceOrientation(c.askedOrientation);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->name(), c.expectedFile);
        const bool quarter = c.expectedTurn >= 2;
        EXPECT_EQ(image->width(), quarter ? 1 : 2);
        // A half turn and a quarter anticlockwise bring the right pixel first.
        const bool swapped = c.expectedTurn == 1 || c.expectedTurn == 2;
        EXPECT_EQ(image->rgba(), swapped ? kLaunchPixelsSwapped : kLaunchPixels);
        for (const std::string& file : c.files)
            std::filesystem::remove(bundlePath + "/" + file);
    }
}

TEST_F(LaunchImageTest, OnlyTheFirstValidRotationOfTheLaunchCounts) {
    writeLaunchImage("Default.png");
    device.model = "iPad";
    writeInfoPlist("");
    CTAppController delegate;
    CTDefaultImageViewController controller(delegate);
    controller.loadView();
    controller.viewDidLoad();
    ASSERT_NE(controller.defaultImageView(), nullptr);
    EXPECT_EQ(controller.defaultImageView()->image->name(), "Default.png");
    EXPECT_TRUE(controller.listeningForRotation());
    EXPECT_FALSE(controller.shouldAutorotate());

    for (int32_t faceUpOrDown : {5, 6})
        ioskit::setDeviceOrientation(faceUpOrDown);
    EXPECT_TRUE(controller.listeningForRotation());
    EXPECT_EQ(delegate.launchOrientation(), 1);

    ioskit::setDeviceOrientation(3);
    EXPECT_FALSE(controller.listeningForRotation());
    EXPECT_EQ(delegate.launchOrientation(), 3);
    EXPECT_EQ(ioskit::statusBarOrientation(), 3);
    EXPECT_EQ(controller.defaultImageView()->frame, (CTViewRect{0, 0, 320, 568}));
    ioskit::setDeviceOrientation(4);
    EXPECT_EQ(delegate.launchOrientation(), 3);

    std::unique_ptr<CTLaunchImageView> detached = controller.detachImageView();
    EXPECT_NE(detached, nullptr);
    EXPECT_EQ(controller.defaultImageView(), nullptr);
    controller.stageLoaded();
    EXPECT_TRUE(controller.hasLaunchCompleted());
}

}  // namespace
