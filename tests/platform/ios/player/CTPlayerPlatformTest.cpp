// The platform player's own side: its GL context by render mode, input
// modes and touch points, the timer glue's ticks, FSCommand and the font
// cache.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <memory>
#include <string>
#include <thread>

#include "display/DisplayList.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTPlayerTimerGlue.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/GLContext.h"
#include "platform/ioskit/RunLoop.h"
#include "player/PlayerEntryGuard.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using CTPlayerPlatformTest = player_testing::PlayerOnClockTest;

// A bundle whose Info.plist asks for a render mode.
class CTPlayerRenderModeTest : public player_testing::PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        char pattern[] = "/tmp/render-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_bundlePath = pattern;
    }
    void TearDown() override {
        ioskit::GLContext::refuseApiForTesting(0);
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(m_bundlePath);
        PlayerTest::TearDown();
    }
    void useRenderMode(const char* mode) {
        std::ofstream(m_bundlePath + "/Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>renderMode</key><string>" << mode
            << "</string></dict></plist>";
        ioskit::Bundle::setMainBundlePath(m_bundlePath);
        CTAppDescriptor::resetForTesting();
    }

private:
    std::string m_bundlePath;
};

// The gpu modes get OpenGL ES 2 and fall back to the CPU display through
// ES 1; the cpu mode makes no GL context at all.
TEST_F(CTPlayerRenderModeTest, GpuModesGetOpenGLES2AndFallBackToES1AndTheCpuModeMakesNoContext) {
    if (!ioskit::GLContext::isAvailable())
        GTEST_SKIP() << "EGL makes no OpenGL ES context on this machine";
    // 0: no context.
    struct Case {
        const char* mode;
        bool refuseES2;
        int32_t engine;
        int api;
    };
    const Case cases[] = {
        {"gpu", false, CTPlayerConfiguration::kEngineGpu, ioskit::GLContext::kApiOpenGLES2},
        {"direct", false, CTPlayerConfiguration::kEngineDirect, ioskit::GLContext::kApiOpenGLES2},
        {"gpu", true, CTPlayerConfiguration::kEngineCpu, ioskit::GLContext::kApiOpenGLES1},
        {"cpu", false, CTPlayerConfiguration::kEngineCpu, 0},
        {"auto", false, CTPlayerConfiguration::kEngineCpu, 0},
    };
    for (const Case& c : cases) {
        useRenderMode(c.mode);
        ioskit::GLContext::refuseApiForTesting(c.refuseES2 ? ioskit::GLContext::kApiOpenGLES2 : 0);
        ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
            EXPECT_EQ(player.engineType(), c.engine) << c.mode;
            EXPECT_EQ(ioskit::GLContext::currentContext(), player.glContext()) << c.mode;
            if (c.api == 0) {
                EXPECT_EQ(player.glContext(), nullptr) << c.mode;
                return;
            }
            ASSERT_NE(player.glContext(), nullptr) << c.mode;
            EXPECT_EQ(player.glContext()->api(), c.api) << c.mode;
        }));
    }
}

TEST_F(CTPlayerPlatformTest, InputModesAndTouchPoints) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        EXPECT_EQ(player.inputMode(), CorePlayer::kInputModeGesture) << "gestures from construction";
        EXPECT_TRUE(player.setInputMode(CorePlayer::kInputModeNone));
        EXPECT_EQ(player.inputMode(), CorePlayer::kInputModeNone);
        EXPECT_TRUE(player.setInputMode(CorePlayer::kInputModeTouchPoint));
        EXPECT_FALSE(player.setInputMode(4)) << "a mode the platform does not deliver";
        EXPECT_EQ(player.inputMode(), CorePlayer::kInputModeTouchPoint);

        EXPECT_EQ(player.getMaxTouchPoints(), 5);
        ioskit::DeviceProfile tablet;
        tablet.model = "iPad";
        tablet.userInterfaceIdiom = ioskit::kUserInterfaceIdiomPad;
        const ioskit::DeviceProfile* previous = ioskit::installDeviceProfile(&tablet);
        EXPECT_EQ(player.getMaxTouchPoints(), 11);
        ioskit::installDeviceProfile(previous);
    }));
}

TEST_F(CTPlayerPlatformTest, FrameTicksKeepTheirStatisticsAndTellTheStageViewOnce) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        CTStageView view;
        CTPlayerTimerGlue& glue = *player.timerGlue();
        clock.advanceMilliseconds(100);
        glue.doPlay();
        EXPECT_EQ(glue.doPlayInvocations(), 0) << "the first tick only stores its stamp";
        EXPECT_EQ(glue.doPlayIntervalSum(), 0);
        EXPECT_EQ(glue.lastDoPlayTimerStamp(), 100);
        EXPECT_EQ(view.didLoadCount(), 0);

        player.attachStageView(&view);
        clock.advanceMilliseconds(16);
        glue.doPlay();
        clock.advanceMilliseconds(17);
        glue.doPlay();
        EXPECT_EQ(glue.doPlayInvocations(), 2);
        EXPECT_EQ(glue.doPlayIntervalSum(), 33);
        EXPECT_EQ(view.didLoadCount(), 1) << "didLoad reaches the stage view once";

        glue.killTimers();
        clock.advanceMilliseconds(16);
        glue.doPlay();
        EXPECT_EQ(glue.doPlayInvocations(), 2) << "a tick after killTimers does nothing";
        EXPECT_EQ(glue.lastDoPlayTimerStamp(), 133);
        player.attachStageView(nullptr);
    }));
}

TEST_F(CTPlayerPlatformTest, ANewNetworkTimerReplacesTheRunningOne) {
    clock.setSleepsAdvanceTime(true);
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        CTPlayerTimerGlue& glue = *player.timerGlue();
        const int before = ioskit::mainRunLoop().timerCount();
        EXPECT_TRUE(glue.startNetworkTimer());
        EXPECT_TRUE(glue.startNetworkTimer());
        ioskit::mainRunLoop().runForMilliseconds(0);
        EXPECT_EQ(ioskit::mainRunLoop().timerCount(), before + 1) << "the replaced timer was invalidated";
        ioskit::mainRunLoop().runForMilliseconds(30);
        EXPECT_TRUE(glue.isNetworkTimerRunning());
        glue.killTimers();
        EXPECT_FALSE(glue.isNetworkTimerRunning());
        ioskit::mainRunLoop().runForMilliseconds(0);
        EXPECT_EQ(ioskit::mainRunLoop().timerCount(), before);
    }));
}

// A platform player that counts its deletions.
class CountingCTPlayer : public CTPlayer {
public:
    CountingCTPlayer(CTGlobals* globals, TXgc::GC* gc, int* deleted)
        : CTPlayer(globals, gc), m_deleted(deleted) {}
    ~CountingCTPlayer() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST_F(CTPlayerPlatformTest, ATickDuringAHeapAbortTouchesNothing) {
    int deleted = 0;
    std::thread([&] {
        EXPECT_TRUE(TXgc::runInHeapEntryFrame([&] {
            TXgc::GC* gc = new TXgc::GC(TXgc::GCHeap::instance(), TXgc::CollectorSettings());
            CTPlayer* player = nullptr;
            {
                TXgc::GCEntryGuard collector(gc);
                player = new CountingCTPlayer(&globals, gc, &deleted);
            }
            CTPlayerTimerGlue* glue = player->timerGlue();
            TXgc::HeapEntryFrame* outer = TXgc::GCHeap::instance()->currentFrame();
            outer->setSuspended(true);
            EXPECT_FALSE(PlayerEntryGuard(player).run([] { TXgc::GCHeap::instance()->abortOutOfMemory(); }));
            outer->setSuspended(false);
            std::thread([&] {
                // Outside the aborting heap the tick's entry closes the player
                // instead of stepping it, and nothing of the deleted glue is
                // touched afterwards.
                glue->doPlay();
                EXPECT_EQ(deleted, 1) << "the tick closed the player";
            }).join();
            delete gc;
        }));
    }).join();
}

TEST_F(CTPlayerPlatformTest, FSCommandsTakenHere) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        DisplayList* list = player.displayList();
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->showMenu());
        EXPECT_EQ(player.handleFSCommand("FSCOMMAND:SHOWMENU", "0"), 1);
        EXPECT_FALSE(list->showMenu());
        EXPECT_EQ(player.handleFSCommand("fscommand:showmenu", "Yes"), 1);
        EXPECT_TRUE(list->showMenu());
        EXPECT_EQ(player.handleFSCommand("FSCommand:allowscale", "false"), 1);
        EXPECT_EQ(list->scaleMode(), 3);
        EXPECT_EQ(player.handleFSCommand("FSCommand:allowscale", "1"), 1);
        EXPECT_EQ(list->scaleMode(), 0);
        EXPECT_EQ(player.handleFSCommand("FSCommand:exec", "/bin/sh"), 0);
        EXPECT_EQ(player.handleFSCommand("FSCommand:quit", ""), 0);
        EXPECT_EQ(player.handleFSCommand("FSCommand:fullscreen", "true"), 1);
        EXPECT_EQ(player.handleFSCommand("FSCommand:somethingElse", ""), 1);
        EXPECT_EQ(player.handleFSCommand("javascript:quit", ""), 0);
    }));
}

TEST_F(CTPlayerPlatformTest, OpenedURLsAndAlertsAreOnlyLogged) {
    ASSERT_TRUE(withPlayer([&](CTPlayer& player, TXgc::GC&) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(player.openURLRequest("\n https://example.invalid/a?q=1", "q=1"));
        player.setMinApiVersion(14);
        EXPECT_TRUE(player.openURLRequest("https://example.invalid/b c", "x=%"));
        player.showAlert("Title", "Message");
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log,
                  "openURL https://example.invalid/a?q=1 (logged, not opened)\n"
                  "openURL https://example.invalid/b%20c?x=%25 (logged, not opened)\n"
                  "alert \"Title\": Message [Cancel | OK]\n");
    }));
}

TEST(CTFontCacheTest, AFifthFontDropsTheLeastRecentlyUsed) {
    CTFontCache cache;
    std::shared_ptr<const void> fonts[5];
    const char* names[5] = {"A", "B", "C", "D", "E"};
    for (int i = 0; i < 4; ++i) {
        fonts[i] = std::make_shared<int>(i);
        cache.addCachedFont(fonts[i], names[i], 12, 0);
    }
    EXPECT_EQ(cache.findCachedFont("a", 12, 0), fonts[0])
        << "names compare without case; A is now the newest";
    EXPECT_EQ(cache.findCachedFont("A", 13, 0), nullptr);
    EXPECT_EQ(cache.findCachedFont("A", 12, 1), nullptr);
    int data = 7;
    cache.setCachedFontData(fonts[1].get(), 12, 0, &data);
    EXPECT_EQ(cache.getCachedFontData(fonts[1].get(), 12, 0), &data);
    EXPECT_EQ(cache.getCachedFontData(fonts[2].get(), 12, 0), nullptr);

    fonts[4] = std::make_shared<int>(4);
    cache.addCachedFont(fonts[4], names[4], 12, 0);
    EXPECT_EQ(cache.count(), CTFontCache::kCapacity);
    EXPECT_EQ(cache.findCachedFont("B", 12, 0), nullptr) << "B was the least recently used";
    for (int i : {0, 2, 3, 4})
        EXPECT_EQ(cache.findCachedFont(names[i], 12, 0), fonts[i]) << names[i];
    EXPECT_EQ(fonts[1].use_count(), 1) << "the dropped font is let go";
    cache.clear();
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(fonts[0].use_count(), 1);
}

}  // namespace
