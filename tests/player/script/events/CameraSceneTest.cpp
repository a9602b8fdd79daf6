// A script Video showing the stand-in camera, drawn through a headless view
// in cpu mode: Camera.getCamera(), a Video attached to it on the stage, one
// pump after the capture thread's frames. Raw, the Video's pixels on the
// stage are the camera's pattern exactly; with loopback, the picture
// encoded and decoded again by the Sorenson codec reaches at least 30 dB
// PSNR against it. Both screenshots against references of this renderer's
// own build (RENDER_UPDATE_REFERENCES=1 rewrites them).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "PlayerLibraryConstants.h"
#include "display/DisplayList.h"
#include "display/StageCamera.h"
#include "display/StageObject.h"
#include "media/camera/CameraInstance.h"
#include "media/camera/CameraInstanceManager.h"
#include "media/camera/CoreCamera.h"
#include "media/camera/IOSPlatformCamera.h"
#include "media/camera/script/CameraObject.h"
#include "media/video/VideoCodec.h"
#include "platform/ioskit/CameraPattern.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerCodeContext.h"
#include "player/view/View.h"
#include "tests/display/support/HeadlessViewClient.h"
#include "tests/player/script/events/EventTestSupport.h"
#include "tests/render/software/support/PixelCanvas.h"
#include "tests/render/software/support/PngFile.h"
#include "vm/exec/CallFrameRecord.h"

namespace player_script_testing {
namespace {

namespace CameraSceneAbc = PlayerScript::PlayerLibraryAbc;

// The camera at the whole 480 × 360 preset, whose bars' and block's edges
// fall on even columns and rows, as the codec's colour samples pair them
// (the cut a fresh 160 × 120 camera takes from the smallest preset puts
// edges between the pairs, which costs loopback its fidelity). The Video
// shows at (8, 8) on a grey stage.
constexpr int32_t kCameraSceneWidth = 496;
constexpr int32_t kCameraSceneHeight = 376;
constexpr int32_t kCameraSceneVideoAt = 8;
constexpr int32_t kCameraSceneFrameWidth = 480;
constexpr int32_t kCameraSceneFrameHeight = 360;
// At 15 frames a second, frame n is due (n + 1) × 66.7 ms after the start:
// 2030 ms bring frames 0 to 29, the last one shown.
constexpr uint32_t kCameraSceneCaptureMs = 2030;
constexpr uint32_t kCameraSceneShownFrame = 29;

// The pattern's pixel the Video shows at (x, y) of its frame.
uint32_t cameraScenePatternPixel(uint32_t frame, int32_t x, int32_t y) {
    return ioskit::cameraPatternPixel(kCameraSceneFrameWidth, kCameraSceneFrameHeight, frame, x, y);
}

// The stage's pixel (x, y) of the Video's frame.
uint32_t cameraSceneShownPixel(const PixelCanvas& canvas, int32_t x, int32_t y) {
    return canvas.pixel32(kCameraSceneVideoAt + x, kCameraSceneVideoAt + y);
}

int cameraScenePixelsOff(const PixelCanvas& canvas, uint32_t frame) {
    int off = 0;
    for (int32_t y = 0; y < kCameraSceneFrameHeight; y++)
        for (int32_t x = 0; x < kCameraSceneFrameWidth; x++)
            off += cameraSceneShownPixel(canvas, x, y) != cameraScenePatternPixel(frame, x, y);
    return off;
}

double cameraScenePsnr(const PixelCanvas& canvas, uint32_t frame) {
    double error = 0;
    for (int32_t y = 0; y < kCameraSceneFrameHeight; y++) {
        for (int32_t x = 0; x < kCameraSceneFrameWidth; x++) {
            const uint32_t shown = cameraSceneShownPixel(canvas, x, y);
            const uint32_t pattern = cameraScenePatternPixel(frame, x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                const double d = double((shown >> shift) & 0xFF) - double((pattern >> shift) & 0xFF);
                error += d * d;
            }
        }
    }
    error /= double(kCameraSceneFrameWidth) * kCameraSceneFrameHeight * 3;
    return error == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / error);
}

class CameraSceneTest : public EventTest {};

TEST_F(CameraSceneTest, AScriptVideoShowsTheCameraRawAndThroughLoopback) {
    const struct {
        bool loopback;
        const char* reference;
        // Raw frames go through integer paths only; the loopback picture
        // through the codec's transforms.
        int tolerance;
    } modes[] = {{false, "/camera-raw.png", 0}, {true, "/camera-loopback.png", 2}};
    for (const auto& mode : modes) {
        withEvents(Debugger::kNone, [&](EventScene& scene) {
            Nerith::CallFrameScope code(&scene.core, scene.core.newCodeContext(scene.block.content));
            DisplayList& list = *scene.core.player()->displayList();
            list.setBackgroundColor(0x808080, -1);
            list.setStageRect({0, kCameraSceneWidth * 20, 0, kCameraSceneHeight * 20});
            list.setCamera({0, kCameraSceneWidth * 20, 0, kCameraSceneHeight * 20},
                           {0, kCameraSceneWidth, 0, kCameraSceneHeight}, 2, StageCamera::kShowAll);
            display_testing::HeadlessViewClient client(kCameraSceneWidth, kCameraSceneHeight);
            coreplayer::View view(&list, &client);

            Nerith::ScriptInstance* cameraClass = scene.toplevel->playerClass(CameraSceneAbc::Camera::kClassId);
            const Nerith::TaggedValue got = scene.callMethod(cameraClass, "getCamera");
            ASSERT_TRUE(Nerith::isObjectValue(got) && !Nerith::isNull(got));
            Nerith::ScriptInstance* camera = Nerith::scriptObjectOf(got);
            scene.keep(camera);
            Nerith::ScriptInstance* video = scene.construct(
                CameraSceneAbc::Video::kClassId,
                {scene.core.intToValue(kCameraSceneFrameWidth), scene.core.intToValue(kCameraSceneFrameHeight)});
            scene.callMethod(video, "attachCamera", {camera->toValue()});
            scene.callMethod(scene.stage(), "addChild", {video->toValue()});
            scene.toplevel->setPublicProperty(video->toValue(), scene.core.internCString("x"),
                                              scene.core.intToValue(kCameraSceneVideoAt));
            scene.toplevel->setPublicProperty(video->toValue(), scene.core.internCString("y"),
                                              scene.core.intToValue(kCameraSceneVideoAt));
            scene.callMethod(camera, "setMode",
                             {scene.core.intToValue(kCameraSceneFrameWidth),
                              scene.core.intToValue(kCameraSceneFrameHeight), scene.core.intToValue(15)});
            if (mode.loopback) {
                // No bandwidth limit, a fixed quality.
                scene.callMethod(camera, "setQuality", {scene.core.intToValue(0), scene.core.intToValue(90)});
                scene.callMethod(camera, "setLoopback", {Nerith::kTrueValue});
            }

            CameraInstance* instance = static_cast<PlayerScript::CameraObject*>(camera)->instance();
            ASSERT_NE(instance, nullptr);
            CameraInstanceManager& cameras = *scene.player.cameraManager();
            // The attached Video starts capture at the next pump.
            cameras.pumpAll();
            ASSERT_TRUE(instance->camera()->started());
            ASSERT_EQ(instance->camera()->width(), kCameraSceneFrameWidth);
            ASSERT_EQ(instance->camera()->height(), kCameraSceneFrameHeight);
            auto* platform = static_cast<IOSPlatformCamera*>(instance->camera()->platformCamera());
            ASSERT_NE(platform->session(), nullptr);
            clock.advanceMilliseconds(kCameraSceneCaptureMs);
            platform->session()->settle();
            const uint32_t frame = platform->session()->framesCaptured() - 1;
            EXPECT_EQ(frame, kCameraSceneShownFrame);
            ASSERT_TRUE(cameras.pumpAll());
            EXPECT_EQ(instance->displayCodec()->codecId(0), mode.loopback ? 2 : 0);
            list.render();
            list.clearPresentRects();

            const PixelCanvas& canvas = client.lastContext->pixels();
            if (mode.loopback) {
                const double psnr = cameraScenePsnr(canvas, frame);
                std::printf("camera loopback on the stage: %.1f dB PSNR\n", psnr);
                EXPECT_GE(psnr, 30.0);
            } else {
                EXPECT_EQ(cameraScenePixelsOff(canvas, frame), 0);
            }
            EXPECT_EQ(canvas.pixel32(kCameraSceneVideoAt - 1, kCameraSceneVideoAt - 1), 0xFF808080u);
            EXPECT_EQ(canvas.pixel32(kCameraSceneVideoAt + kCameraSceneFrameWidth,
                                     kCameraSceneVideoAt + kCameraSceneFrameHeight),
                      0xFF808080u);
            const std::string reference = std::string(TILERUNNER_SCRIPT_DRAWING_REFERENCES) + mode.reference;
            EXPECT_EQ(bytesOffReference(imageOfCanvas(canvas), reference, mode.tolerance), std::optional<size_t>(0))
                << reference;
            scene.callMethod(video, "attachCamera", {Nerith::kNullObjectValue});
            EXPECT_FALSE(instance->camera()->started()) << "the last detach stops capture";
        });
    }
}

}  // namespace
}  // namespace player_script_testing
