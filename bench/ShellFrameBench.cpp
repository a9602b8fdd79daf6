// The shell's frames over the tests' shape bundle (a 40 by 30 stage, a red
// square, 24 frames a second) on the phone's 320 by 568 point screen at
// scale 2: the launch to the first frame shown (goal 150 ms), one display
// refresh while nothing changes (the idle frame), and one frame drawn in
// full (the whole stage invalidated, then the render pass). The CPU column
// is the figure; the idle refreshes run on a virtual clock moved by a
// refresh period each time.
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
#include "player/PlayerEntryGuard.h"
#include "player/runtime/QORRuntime.h"
#include "player/view/View.h"
#include "tests/platform/ios/shell/ShellTestBundle.h"

namespace {

// The shape bundle in a temporary folder, removed at the end.
class ShapeBundle {
public:
    ShapeBundle() {
        char pattern[] = "/tmp/shell-bench-XXXXXX";
        root = mkdtemp(pattern) != nullptr ? pattern : "/tmp/shell-bench";
        shell_testing::writeShellBundle(bundle());
    }
    ~ShapeBundle() { std::filesystem::remove_all(root); }
    std::string bundle() const { return root + "/Shape.app"; }
    std::string storage() const { return root + "/storage"; }

    std::string root;
};

// The shell launched over the bundle until its stage shows.
class ShellSession {
public:
    explicit ShellSession(const ShapeBundle& files) {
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

}  // namespace
