// The shell's frames over the tests' shape bundle (a 40 by 30 stage, a red
// square, 24 frames a second) on the phone's 320 by 568 point screen at
// scale 2: the launch to the first frame shown (goal 150 ms), one display
// refresh while nothing changes (the idle frame), and one frame drawn in
// full (the whole stage invalidated, then the render pass). The CPU column
// is the figure; the idle refreshes run on a virtual clock moved by a
// refresh period each time. Last, the delay from an SDL2 mouse event to the
// script's swipe listener: the events go through SDL's own queue (no video
// driver is needed for it), the window's input translation and the stage
// view's touches, as a window's would.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "display/DisplayList.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ios/shell/CTApplication.h"
#include "platform/ios/shell/CTStandaloneViewController.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/VirtualClock.h"
#include "platform/runner/BundleRunner.h"
#include "platform/runner/RunnerOptions.h"
#include "platform/runner/RunnerWindowInput.h"
#include "platform/ioskit/Window.h"
#include "RunnerInputTestsGlue.h"
#include "tests/platform/runner/blocks/RunnerInputLog.h"
#include "vm/abc/AotAbcDescriptor.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/PlayerAvmCore.h"
#include "player/view/View.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"

namespace {

// The shape bundle in a temporary folder, removed at the end.
class ShapeBundle {
public:
    explicit ShapeBundle(const shell_testing::ShellBundleOptions& options = {}) {
        char pattern[] = "/tmp/shell-bench-XXXXXX";
        root = mkdtemp(pattern) != nullptr ? pattern : "/tmp/shell-bench";
        shell_testing::writeShellBundle(bundle(), options);
    }
    ~ShapeBundle() { std::filesystem::remove_all(root); }
    std::string bundle() const { return root + "/Shape.app"; }
    std::string storage() const { return root + "/storage"; }

    std::string root;
};

// The shell launched over the bundle until its stage shows.
class ShellSession {
public:
    explicit ShellSession(const ShapeBundle& files, const Nerith::AotAbcDescriptorTable* blocks = nullptr) {
        ioskit::Bundle::setMainBundlePath(files.bundle());
        CTAppDescriptor::resetForTesting();
        std::filesystem::create_directories(files.storage());
        QORRuntime::setStorageRoot(files.storage());
        CTApplication& application = CTApplication::shared();
        application.setArguments({"bench"});
        delegate = std::make_unique<CTAppController>();
        application.setDelegate(delegate.get());
        root = std::make_unique<CTStandaloneViewController>(*delegate, CTViewRect{0, 0, 320, 568});
        delegate->setStandaloneViewController(root.get());
        delegate->didFinishLaunchingWithOptions(nullptr);
        if (blocks != nullptr)
            QORRuntime::instance()->avmCore()->setCompiledBlocks(blocks);
        while (!root->isStageLoaded())
            ioskit::mainRunLoop().runForMilliseconds(5);
    }
    ~ShellSession() {
        root.reset();
        CTApplication::shared().setDelegate(nullptr);
        CTApplication::shared().setPlatformPlayer(nullptr);
        delegate.reset();
        QORRuntime::runExitCallback();
        CTAppDescriptor::resetForTesting();
    }
    CTPlayer* player() const { return QORRuntime::instance()->player(); }

    std::unique_ptr<CTAppController> delegate;
    std::unique_ptr<CTStandaloneViewController> root;
};

void BM_LaunchToFirstFrameShown(benchmark::State& state) {
    ShapeBundle files;
    RunnerOptions options;
    options.bundlePath = files.bundle();
    options.forceHeadless = true;
    options.frameLimit = 3;
    options.storageRoot = files.storage();
    for (auto _ : state) {
        RunnerReport report;
        runBundle(options, "bench", &report);
        if (report.firstPresentMilliseconds < 0) {
            state.SkipWithError("no frame was shown");
            return;
        }
        state.SetIterationTime(report.firstPresentMilliseconds / 1000);
    }
}
BENCHMARK(BM_LaunchToFirstFrameShown)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_IdleRefresh(benchmark::State& state) {
    ShapeBundle files;
    ioskit::VirtualClock clock;
    clock.setSleepsAdvanceTime(true);
    ioskit::Clock* previous = ioskit::installClock(&clock);
    {
        ShellSession session(files);
        for (auto _ : state) {
            clock.advanceMicroseconds(16'667);
            session.root->stageView().displayTimerDraw();
        }
    }
    ioskit::installClock(previous);
}
BENCHMARK(BM_IdleRefresh)->Unit(benchmark::kMicrosecond);

void BM_FullRedrawFrame(benchmark::State& state) {
    ShapeBundle files;
    ShellSession session(files);
    CTPlayer* player = session.player();
    coreplayer::View* view = session.root->playerView();
    for (auto _ : state) {
        PlayerEntryGuard guard(player);
        guard.run([&] {
            player->displayList()->invalidateAll();
            view->renderNow();
        });
    }
}
// The render bands run on the background pool: every thread counts.
BENCHMARK(BM_FullRedrawFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

const Nerith::AotAbcDescriptor* const kSwipeBenchBlocks[] = {&PlatformTests::RunnerInput::aotAbcDescriptor};
const Nerith::AotAbcDescriptorTable kSwipeBenchBlockTable{kSwipeBenchBlocks, 1};

bool pumpUntilSwipe(ioskit::Window& window) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        window.handleEvent(event);
    for (const std::string& entry : runner_testing::runnerInputLog()) {
        if (entry.rfind("gestureSwipe", 0) == 0)
            return true;
    }
    return false;
}

void pushMouse(Uint32 type, int32_t x, int32_t y) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

// One stroke to the right per iteration; the time is from the push of the
// motion that completes the swipe (SDL stamps its events as they enter its
// queue) to the listener's note, which the dispatch writes synchronously.
void BM_MouseEventToSwipeListener(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        state.SkipWithError("SDL's events do not start");
        return;
    }
    shell_testing::ShellBundleOptions options;
    options.documentClass = {&PlatformTests::RunnerInput::aotAbcDescriptor.identifier, "RunnerInputMain"};
    ShapeBundle files(options);
    {
        ShellSession session(files, &kSwipeBenchBlockTable);
        std::unique_ptr<ioskit::Window> window = ioskit::Window::open("bench", 320, 568, true);
        RunnerWindowInput input(*window, session.player(), &session.root->stageView(), 1, [] {});
        for (auto _ : state) {
            runner_testing::runnerInputLog().clear();
            pushMouse(SDL_MOUSEBUTTONDOWN, 100, 300);
            pumpUntilSwipe(*window);
            double seconds = 0;
            for (int32_t x = 110; x <= 200; x += 10) {
                const auto pushed = std::chrono::steady_clock::now();
                pushMouse(SDL_MOUSEMOTION, x, 300);
                if (pumpUntilSwipe(*window)) {
                    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - pushed).count();
                    break;
                }
            }
            pushMouse(SDL_MOUSEBUTTONUP, 200, 300);
            pumpUntilSwipe(*window);
            if (seconds == 0) {
                state.SkipWithError("no swipe was heard");
                break;
            }
            state.SetIterationTime(seconds);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
BENCHMARK(BM_MouseEventToSwipeListener)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
