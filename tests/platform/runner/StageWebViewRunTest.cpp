// A StageWebView in a bundle run headless: its page loads from a loopback
// server (locationChange, complete) and the frames show the view's port
// opaque white over the stage's colour.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "RunnerInputTestsGlue.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ioskit/PngImage.h"
#include "platform/runner/BundleRunner.h"
#include "platform/runner/RunnerOptions.h"
#include "tests/net/LoopbackHttpServer.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"
#include "tests/platform/runner/blocks/RunnerInputLog.h"
#include "vm/abc/AotAbcDescriptor.h"

namespace {

const Nerith::AotAbcDescriptor& kWebViewRunBlock = PlatformTests::RunnerInput::aotAbcDescriptor;
const Nerith::AotAbcDescriptor* const kWebViewRunBlocks[] = {&kWebViewRunBlock};
const Nerith::AotAbcDescriptorTable kWebViewRunBlockTable{kWebViewRunBlocks, 1};

TEST(StageWebViewRunTest, ThePageLoadsAndThePortShowsWhiteOverTheStage) {
    char pattern[] = "/tmp/runner-webview-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    shell_testing::ShellBundleOptions bundle;
    bundle.documentClass = {&kWebViewRunBlock.identifier, "WebViewRunMain"};
    bundle.extraInfoEntries = "<key>CTRequestedDisplayResolution</key><string>high</string>\n";
    shell_testing::writeShellBundle(root + "/View.app", bundle);
    runner_testing::runnerInputLog().clear();
    net_testing::LoopbackHttpServer server;
    server.serve("/page", "text/html", "<title>run</title>");
    setenv("WEBVIEW_RUN_URL", server.url("127.0.0.1", "/page").c_str(), 1);

    RunnerOptions options;
    options.bundlePath = root + "/View.app";
    options.forceHeadless = true;
    options.frameLimit = 60;
    options.storageRoot = root + "/storage";
    const std::string shot = root + "/frame.png";
    options.screenshots = {{55, shot}};
    options.compiledBlocks = &kWebViewRunBlockTable;
    RunnerReport report;
    EXPECT_EQ(runBundle(options, "tilerunner", &report), 0);
    unsetenv("WEBVIEW_RUN_URL");
    EXPECT_EQ(runner_testing::runnerInputLog(), (std::vector<std::string>{"locationChange", "complete"}));

    std::vector<uint8_t> rgba;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(ioskit::readPngImage(shot, rgba, width, height));
    const auto pixel = [&](int32_t x, int32_t y) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    // The port (40, 300, 560 × 400 stage pixels) at the screen's scale.
    ASSERT_GE(width, 640);
    ASSERT_GE(height, 1000);
    EXPECT_EQ(pixel(320, 500), 0xFFFFFFu) << "inside the view";
    EXPECT_EQ(pixel(320, 800), 0x102060u) << "the stage below it";
    EXPECT_EQ(pixel(20, 500), 0x102060u) << "the stage beside it";
    CTAppDescriptor::resetForTesting();
    std::filesystem::remove_all(root);
}

}  // namespace
