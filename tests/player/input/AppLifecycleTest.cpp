// The application's lifecycle as the application object's compiled
// listeners hear it: the window losing and regaining focus, minimised and
// restored, and closed, through the window's input translation.
#include <SDL.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PlayerLibraryConstants.h"
#include "display/NativeWindowObject.h"
#include "display/StageObject.h"
#include "media/audio/AudioQueueSoundDevice.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTAppLifecycle.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTInputHandler.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/SdlInput.h"
#include "platform/ioskit/Window.h"
#include "player/script/PlayerAvmCore.h"
#include "tests/player/script/events/EventTestSupport.h"

namespace player_script_testing {
namespace {

using LifecycleLog = std::vector<std::string>;

class AppLifecycleRig {
public:
    explicit AppLifecycleRig(EventScene& scene)
        : scene(scene),
          lifecycle(&scene.player),
          handler(&scene.player, &lifecycle),
          sdl(&handler),
          sdlWindow(ioskit::Window::open("lifecycle", 320, 480, true)) {
        sdl.attachTo(*sdlWindow);
        scene.core.createNativeApplication(scene.toplevel, "4.0.0.1619", 1619, true);
        application = scene.core.getApplicationObject();
        m_log = scene.newLog();
        for (const char* type : {"activate", "deactivate", "suspend", "invoke", "exiting"}) {
            Nerith::ScriptInstance* recorder = scene.newRecorder(type, m_log);
            scene.listen(application, type, scene.method(recorder, "recordAndKeep"));
        }
        lifecycle.setExitHooks([this] { closedOutput++; }, [this](int32_t code) { exits.push_back(code); });
    }
    void window(Uint8 change) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = change;
        sdlWindow->handleEvent(event);
    }
    LifecycleLog take() {
        LifecycleLog all = scene.entries(m_log);
        LifecycleLog fresh(all.begin() + std::ptrdiff_t(m_seen), all.end());
        m_seen = all.size();
        return fresh;
    }

    EventScene& scene;
    CTAppLifecycle lifecycle;
    CTInputHandler handler;
    ioskit::SdlInput sdl;
    std::unique_ptr<ioskit::Window> sdlWindow;
    Nerith::ScriptInstance* application = nullptr;
    int closedOutput = 0;
    std::vector<int32_t> exits;

private:
    Nerith::ScriptInstance* m_log = nullptr;
    size_t m_seen = 0;
};

using AppLifecycleTest = EventTest;

TEST_F(AppLifecycleTest, FocusAndMinimisingRaiseTheLifecycleEventsInOrder) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        AppLifecycleRig rig(scene);
        rig.window(SDL_WINDOWEVENT_FOCUS_LOST);
        EXPECT_EQ(rig.take(), (LifecycleLog{"deactivate@2"}));
        rig.window(SDL_WINDOWEVENT_MINIMIZED);
        EXPECT_EQ(rig.take(), (LifecycleLog{"suspend@2"}));
        EXPECT_TRUE(scene.player.isPaused());
        rig.window(SDL_WINDOWEVENT_RESTORED);
        EXPECT_FALSE(scene.player.isPaused());
        EXPECT_EQ(rig.take(), (LifecycleLog{"activate@2", "invoke@2"}));
        rig.window(SDL_WINDOWEVENT_FOCUS_GAINED);
        EXPECT_TRUE(rig.take().empty()) << "already active";
    });
}

TEST_F(AppLifecycleTest, BecomingActiveWithoutResigningOnlyClearsTheBadge) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        AppLifecycleRig rig(scene);
        ioskit::setApplicationIconBadgeNumber(3);
        rig.window(SDL_WINDOWEVENT_FOCUS_GAINED);
        EXPECT_EQ(ioskit::applicationIconBadgeNumber(), 0);
        EXPECT_TRUE(rig.take().empty());
    });
}

TEST_F(AppLifecycleTest, ClosingTheWindowSaysExitingOnceAndExits) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        AppLifecycleRig rig(scene);
        rig.lifecycle.setExitCode(3);
        rig.window(SDL_WINDOWEVENT_CLOSE);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        rig.sdlWindow->handleEvent(quit);
        rig.lifecycle.applicationWillTerminate();
        EXPECT_EQ(rig.take(), (LifecycleLog{"exiting@2"}));
        EXPECT_EQ(rig.closedOutput, 1);
        EXPECT_EQ(rig.exits, (std::vector<int32_t>{3}));
    });
}

// The start-up window hears "closing" first; preventing it keeps the
// window and the application.
TEST_F(AppLifecycleTest, APreventedClosingKeepsTheApplicationRunning) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        AppLifecycleRig rig(scene);
        Nerith::ScriptInstance* options =
            scene.construct(PlayerScript::PlayerLibraryAbc::NativeWindowInitOptions::kClassId, {});
        auto* window = static_cast<PlayerScript::WindowObject*>(
            scene.construct(PlayerScript::PlayerLibraryAbc::NativeWindow::kClassId, {options->toValue()}));
        window->becomeInitialWindow(scene.stage());
        Nerith::ScriptInstance* windowLog = scene.newLog();
        scene.listen(window, "close", scene.method(scene.newRecorder("close", windowLog), "record"));
        Nerith::ScriptInstance* preventer =
            scene.method(scene.newRecorder("closing", windowLog), "recordAndPrevent");
        scene.listen(window, "closing", preventer);
        rig.window(SDL_WINDOWEVENT_CLOSE);
        EXPECT_EQ(scene.entries(windowLog), (LifecycleLog{"closing@2"}));
        EXPECT_TRUE(rig.take().empty()) << "no exiting";
        EXPECT_TRUE(rig.exits.empty());
        EXPECT_TRUE(rig.handler.closeWasPrevented());
        EXPECT_FALSE(rig.sdlWindow->isClosed()) << "a close asks again";

        scene.unlisten(window, "closing", preventer);
        rig.window(SDL_WINDOWEVENT_CLOSE);
        EXPECT_EQ(scene.entries(windowLog), (LifecycleLog{"closing@2", "close@2"}));
        EXPECT_EQ(rig.take(), (LifecycleLog{"exiting@2"}));
        EXPECT_EQ(rig.exits.size(), 1u);
        scene.core.setInitialWindow(nullptr);
    });
}

// A platform window that notes what its script window tells it.
class NotedPlatformWindow final : public NativeWindowPlatform {
public:
    void setTitle(const std::string& text) override { title = text; }
    void setMoveListeners(bool onMove, bool onMoving) override {
        move = onMove;
        moving = onMoving;
    }
    std::string title = "unset";
    bool move = false;
    bool moving = false;
};

TEST_F(AppLifecycleTest, TheWindowTellsItsPlatformWindowItsTitleAndMoveListeners) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        Nerith::ScriptInstance* options =
            scene.construct(PlayerScript::PlayerLibraryAbc::NativeWindowInitOptions::kClassId, {});
        auto* window = static_cast<PlayerScript::WindowObject*>(
            scene.construct(PlayerScript::PlayerLibraryAbc::NativeWindow::kClassId, {options->toValue()}));
        NotedPlatformWindow platform;
        window->setPlatformWindow(&platform);
        window->setWindowTitle(nullptr);
        EXPECT_EQ(platform.title, "");
        window->setWindowTitle(scene.core.internCString("Tiles"));
        EXPECT_EQ(platform.title, "Tiles");
        Nerith::ScriptInstance* listener = scene.method(scene.newRecorder("move", scene.newLog()), "record");
        scene.listen(window, "moving", listener);
        EXPECT_TRUE(platform.moving);
        EXPECT_FALSE(platform.move);
        scene.listen(window, "move", listener);
        EXPECT_TRUE(platform.move);
        scene.unlisten(window, "moving", listener);
        EXPECT_FALSE(platform.moving);
        EXPECT_TRUE(platform.move);
        window->setPlatformWindow(nullptr);
    });
}

TEST_F(AppLifecycleTest, APlayerThatRunsInTheBackgroundIsNotSuspended) {
    withEvents(Debugger::kNone, [](EventScene& scene) {
        AppLifecycleRig rig(scene);
        scene.player.setBackgroundTaskActive(true);
        rig.window(SDL_WINDOWEVENT_MINIMIZED);
        EXPECT_EQ(rig.take(), (LifecycleLog{"deactivate@2"}));
        EXPECT_TRUE(rig.lifecycle.isBackgroundTaskRunning());
        rig.lifecycle.endBackgroundTask();
        EXPECT_EQ(rig.take(), (LifecycleLog{"suspend@2"}));
        EXPECT_TRUE(scene.player.isPaused());
    });
}

// A main bundle whose Info.plist holds the entries, for one test.
class LifecycleBundleScope {
public:
    explicit LifecycleBundleScope(const std::string& entries) : m_previous(ioskit::Bundle::main().path()) {
        char pattern[] = "/tmp/lifecycle-bundle-XXXXXX";
        m_folder = mkdtemp(pattern) != nullptr ? pattern : "";
        std::ofstream(m_folder + "/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            << entries << "\n</dict>\n</plist>\n";
        ioskit::Bundle::setMainBundlePath(m_folder);
        CTAppDescriptor::resetForTesting();
    }
    ~LifecycleBundleScope() {
        ioskit::Bundle::setMainBundlePath(m_previous);
        CTAppDescriptor::resetForTesting();
        std::filesystem::remove_all(m_folder);
    }

private:
    std::string m_previous;
    std::string m_folder;
};

// The audio background mode keeps a player that plays a sound running; one
// that plays none is suspended.
TEST_F(AppLifecycleTest, TheAudioBackgroundModeKeepsAPlayingPlayerRunning) {
    LifecycleBundleScope bundle("<key>UIBackgroundModes</key><array><string>audio</string></array>");
    withEvents(Debugger::kNone, [](EventScene& scene) {
        AppLifecycleRig rig(scene);
        scene.player.soundState().noteActivity(true);
        rig.window(SDL_WINDOWEVENT_MINIMIZED);
        EXPECT_EQ(rig.take(), (LifecycleLog{"deactivate@2"}));
        EXPECT_FALSE(scene.player.isPaused());
        rig.window(SDL_WINDOWEVENT_RESTORED);
        EXPECT_EQ(rig.take(), (LifecycleLog{"activate@2", "invoke@2"}));

        scene.player.soundState().noteActivity(false);
        rig.window(SDL_WINDOWEVENT_MINIMIZED);
        EXPECT_EQ(rig.take(), (LifecycleLog{"deactivate@2", "suspend@2"}));
        EXPECT_TRUE(scene.player.isPaused());
    });
}

TEST_F(AppLifecycleTest, AnApplicationThatExitsOnSuspendTerminatesInTheBackground) {
    LifecycleBundleScope bundle("<key>UIApplicationExitsOnSuspend</key><true/>");
    withEvents(Debugger::kNone, [](EventScene& scene) {
        AppLifecycleRig rig(scene);
        rig.window(SDL_WINDOWEVENT_MINIMIZED);
        EXPECT_EQ(rig.take(), (LifecycleLog{"deactivate@2", "exiting@2"}));
        EXPECT_EQ(rig.exits, (std::vector<int32_t>{0}));
        EXPECT_FALSE(scene.player.isPaused());
    });
}

// While the audio background mode lets a playing sound go on, the mixer's
// output is suspended from the resignation until the application is active
// again, even when the sound has ended by then; without the mode it is left
// alone.
TEST_F(AppLifecycleTest, ASoundPlayingInTheBackgroundSuspendsTheMixersOutput) {
    struct Case {
        const char* entries;
        bool suspends;
    };
    const Case cases[] = {
        {"<key>UIBackgroundModes</key><array><string>audio</string></array>", true},
        {"<key>UIBackgroundModes</key><array><string>location</string></array>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        LifecycleBundleScope bundle(c.entries);
        withEvents(Debugger::kNone, [&c](EventScene& scene) {
            AppLifecycleRig rig(scene);
            auto* device = static_cast<AudioQueueSoundDevice*>(scene.player.globals()->getSoundMix());
            scene.player.soundState().noteActivity(true);
            rig.window(SDL_WINDOWEVENT_FOCUS_LOST);
            EXPECT_EQ(device->isOutputSuspended(), c.suspends);
            scene.player.soundState().noteActivity(false);
            rig.window(SDL_WINDOWEVENT_FOCUS_GAINED);
            EXPECT_FALSE(device->isOutputSuspended());
        });
    }
}

}  // namespace
}  // namespace player_script_testing
