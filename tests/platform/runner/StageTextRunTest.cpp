// A StageText in a bundle run through the window's event path (headless):
// a click on the field taps its native control, not the stage; the window's
// keys type into it and Return sends the keyboard down; the field shows
// over the stage in the frames the window presents, with a caret while it
// edits.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "RunnerInputTestsGlue.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ioskit/PngImage.h"
#include "platform/runner/BundleRunner.h"
#include "platform/runner/RunnerOptions.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"
#include "tests/platform/runner/blocks/RunnerInputLog.h"
#include "vm/abc/AotAbcDescriptor.h"

namespace {

const Nerith::AotAbcDescriptor& kStageTextBlock = PlatformTests::RunnerInput::aotAbcDescriptor;
const Nerith::AotAbcDescriptor* const kStageTextBlocks[] = {&kStageTextBlock};
const Nerith::AotAbcDescriptorTable kStageTextBlockTable{kStageTextBlocks, 1};

class StageTextRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/runner-stagetext-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        shell_testing::ShellBundleOptions bundle;
        bundle.documentClass = {&kStageTextBlock.identifier, "StageTextRunMain"};
        // At the screen's resolution, with the status bar: a StageText
        // edits only outside the full screen the application may start in.
        bundle.extraInfoEntries =
            "<key>CTRequestedDisplayResolution</key><string>high</string>\n"
            "<key>UIStatusBarHidden</key><false/>\n";
        shell_testing::writeShellBundle(root + "/Field.app", bundle);
        runner_testing::runnerInputLog().clear();
    }
    void TearDown() override {
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(root);
    }

    // A headless run of the bundle with the script's input and screenshots.
    int run(const std::string& script, uint64_t frames, const std::vector<RunnerScreenshot>& shots) {
        std::ofstream(root + "/input.txt") << script;
        RunnerOptions options;
        options.bundlePath = root + "/Field.app";
        options.forceHeadless = true;
        options.frameLimit = frames;
        options.storageRoot = root + "/storage";
        options.inputScriptPath = root + "/input.txt";
        options.screenshots = shots;
        options.compiledBlocks = &kStageTextBlockTable;
        RunnerReport report;
        return runBundle(options, "tilerunner", &report);
    }

    std::string root;
};

// Frame pixels of the field (stage pixels at the screen's scale, the stage
// unscaled): ink is what is not the white stage.
size_t inkInField(const std::string& png) {
    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    if (!ioskit::readPngImage(png, rgba, width, height) || width < 620 || height < 280)
        return 0;
    size_t ink = 0;
    for (int32_t y = 200; y < 280; y++)
        for (int32_t x = 20; x < 620; x++) {
            const uint8_t* pixel = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            ink += pixel[0] != 0xFF || pixel[1] != 0xFF || pixel[2] != 0xFF;
        }
    return ink;
}

TEST_F(StageTextRunTest, AClickOnTheFieldTypingAndReturnGoThroughItsControl) {
    const std::string before = root + "/before.png", typed = root + "/typed.png",
                      returned = root + "/returned.png";
    // A click on the field, then one beside it: only that reaches the stage,
    // whose focus leaves the field.
    ASSERT_EQ(run("10 click 160 125\n"
                  "12 key A\n"
                  "13 key B\n"
                  "16 key Return\n"
                  "17 click 160 300\n",
                  20, {{9, before}, {15, typed}, {19, returned}}),
              0);
    EXPECT_EQ(runner_testing::runnerInputLog(),
              (std::vector<std::string>{"softKeyboardActivating", "focusIn", "softKeyboardActivate",
                                        "change a", "change ab", "keyDown 13", "keyUp 13",
                                        "softKeyboardDeactivate", "focusOut", "mouseDown"}));
    // An empty field shows nothing; typed, its text and caret show over the
    // stage; after Return the text stays, the caret (a column of two pixels
    // down the line) is gone.
    EXPECT_EQ(inkInField(before), 0u);
    const size_t withCaret = inkInField(typed);
    const size_t text = inkInField(returned);
    EXPECT_GT(text, 200u);
    EXPECT_GT(withCaret, text + 40);
}

}  // namespace
