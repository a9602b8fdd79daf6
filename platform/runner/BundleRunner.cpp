#include "platform/runner/BundleRunner.h"

#include <cmath>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ios/shell/CTApplication.h"
#include "platform/ios/shell/CTStandaloneViewController.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/AudioQueue.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/DisplayLink.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/PngImage.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/TerminationSignals.h"
#include "platform/ioskit/VirtualClock.h"
#include "platform/ioskit/Window.h"
#include "platform/runner/InputScript.h"
#include "platform/runner/RunnerOptions.h"
#include "platform/runner/RunnerWindowInput.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/numbers/RandomGenerator.h"

namespace {

using Stopwatch = std::chrono::steady_clock;

double millisecondsSince(Stopwatch::time_point start) {
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count();
}

// The user's data folder for the application: $XDG_DATA_HOME/<id>, else
// ~/.local/share/<id>.
std::string defaultStorageRoot(const std::string& applicationId) {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/')
        return std::string(data) + "/" + applicationId;
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "/tmp") + "/.local/share/" + applicationId;
}

}  // namespace

int runBundle(const RunnerOptions& options, const std::string& programPath, RunnerReport* report) {
    RunnerReport local;
    RunnerReport& result = report != nullptr ? *report : local;
    const ioskit::TerminationSignals terminationSignals;
    const Stopwatch::time_point launchStart = Stopwatch::now();
    std::vector<InputAction> inputActions;
    if (!options.inputScriptPath.empty()) {
        std::string error;
        std::optional<std::vector<InputAction>> actions = readInputScript(options.inputScriptPath, error);
        if (!actions) {
            std::fprintf(stderr, "tilerunner: %s\n", error.c_str());
            return 2;
        }
        inputActions = std::move(*actions);
    }

    // The bundle's files become File objects, whose native paths are absolute.
    std::error_code absoluteError;
    const std::filesystem::path bundlePath = std::filesystem::absolute(options.bundlePath, absoluteError);
    ioskit::Bundle::setMainBundlePath(absoluteError ? options.bundlePath : bundlePath.lexically_normal().string());
    CTAppDescriptor::resetForTesting();
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
    const std::string storageRoot =
        options.storageRoot.empty() ? defaultStorageRoot(descriptor.appID()) : options.storageRoot;
    std::error_code ignored;
    std::filesystem::create_directories(storageRoot, ignored);
    QORRuntime::setStorageRoot(storageRoot);
    Nerith::setFixedRandomSeed(options.randomSeed);

    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    std::unique_ptr<ioskit::Window> window = ioskit::Window::open(
        descriptor.initialWindowTitle(), int32_t(device.screenWidth * options.windowScale),
        int32_t(device.screenHeight * options.windowScale), options.forceHeadless);
    result.headless = window->isHeadless();
    // Headless runs need no real time: the clock jumps to each next event.
    ioskit::VirtualClock virtualClock;
    virtualClock.setSleepsAdvanceTime(true);
    ioskit::Clock* previousClock = result.headless ? ioskit::installClock(&virtualClock) : nullptr;

    ioskit::RunLoop& loop = ioskit::mainRunLoop();
    window->setCloseHandler([&loop] { loop.stop(); });
    loop.setEventPump([&window] {
        window->pumpEvents();
        // A termination signal ends the run as closing the window does.
        if (ioskit::TerminationSignals::requested())
            window->requestClose();
    });

    std::vector<std::string> arguments{programPath};
    arguments.insert(arguments.end(), options.applicationArguments.begin(),
                     options.applicationArguments.end());
    CTApplication& application = CTApplication::shared();
    application.setArguments(arguments);
    auto delegate = std::make_unique<CTAppController>();
    application.setDelegate(delegate.get());
    auto root = std::make_unique<CTStandaloneViewController>(
        *delegate, CTViewRect{0, 0, float(device.screenWidth), float(device.screenHeight)});
    delegate->setStandaloneViewController(root.get());
    CTStageView& stageView = root->stageView();
    const float windowScale = float(options.windowScale);
    stageView.layer().setPresentSink([&window, &result, &stageView, windowScale, launchStart](
                                         const std::vector<uint8_t>& frame, int32_t width, int32_t height,
                                         int32_t changedTop, int32_t changedBottom) {
        if (result.presentedFrames++ == 0)
            result.firstPresentMilliseconds = millisecondsSince(launchStart);
        // The frame shows where the stage view is: the root view's frame,
        // letterboxed in full screen.
        const CTViewRect place = stageView.frameInWindow();
        window->setContentRect({int32_t(std::lround(place.x * windowScale)), int32_t(std::lround(place.y * windowScale)),
                                int32_t(std::lround(place.width * windowScale)),
                                int32_t(std::lround(place.height * windowScale))});
        // The keyboard scroll slides the stage view up: the window shows
        // the frame moved by as many of its rows.
        const float viewHeight = stageView.bounds().height;
        const int32_t scrolledRows =
            viewHeight > 0 ? int32_t(std::lround(-stageView.transform().ty * float(height) / viewHeight)) : 0;
        window->present(frame.data(), width, height, scrolledRows, changedTop, changedBottom);
    });
    // The application entering or leaving full screen (its status bar hidden
    // or shown) takes the window with it; the state it starts in is the
    // window's ordinary one.
    const uint64_t statusBarToken = ioskit::NotificationCenter::defaultCenter().addObserver(
        ioskit::kStatusBarDidChangeNotification,
        [&window](const void*) { window->setFullScreen(ioskit::isStatusBarHidden()); });
    // A turned interface turns the window: it takes the root view's turned
    // size.
    const uint64_t rotationToken = ioskit::NotificationCenter::defaultCenter().addObserver(
        CTStandaloneViewController::kDidRotateNotification, [&window, &root, windowScale](const void*) {
            const CTViewRect& frame = root->rootViewFrame();
            window->resize(int32_t(frame.width * windowScale), int32_t(frame.height * windowScale));
        });
    const uint64_t loadToken = ioskit::NotificationCenter::defaultCenter().addObserver(
        CTStageView::kDidLoadNotification, [&result, launchStart](const void*) {
            if (result.firstFrameStepMilliseconds < 0)
                result.firstFrameStepMilliseconds = millisecondsSince(launchStart);
        });

    delegate->didFinishLaunchingWithOptions(nullptr);
    // The launch made the runtime and its player; the content's stubs are
    // selected on the runtime's entry, on the next turn.
    QORRuntime* runtime = delegate->runtime();
    CTPlayer* player = runtime != nullptr ? runtime->player() : nullptr;
    if (options.compiledBlocks != nullptr && runtime != nullptr && runtime->avmCore() != nullptr)
        runtime->avmCore()->setCompiledBlocks(options.compiledBlocks);
    std::unique_ptr<RunnerWindowInput> input;
    if (player != nullptr)
        input = std::make_unique<RunnerWindowInput>(*window, player, &root->stageView(),
                                                    float(options.windowScale), [&loop] { loop.stop(); });
    if (input != nullptr)
        input->lifecycle().setDelegateTimers(delegate.get());
    InputScriptPlayer script(std::move(inputActions), float(device.screenWidth), float(device.screenHeight),
                             float(options.windowScale));

    // Counts refreshes after the stage's own tick of the same refresh.
    ioskit::DisplayLink counter([&] {
        result.frames++;
        // Sound output keeps up with the frames, also on a clock that jumps.
        ioskit::AudioQueue::settleAll();
        for (const RunnerScreenshot& shot : options.screenshots) {
            if (shot.frame != result.frames)
                continue;
            if (!ioskit::writePngImage(shot.path, window->lastFrame(), window->lastFrameWidth(),
                                       window->lastFrameHeight())) {
                std::fprintf(stderr, "tilerunner: no frame shown by refresh %llu to write to %s\n",
                             static_cast<unsigned long long>(shot.frame), shot.path.c_str());
                result.screenshotsWritten = false;
            }
        }
        script.feed(result.frames, *window);
        if (options.frameLimit != 0 && result.frames >= options.frameLimit)
            loop.stop();
    });

    counter.start();
    loop.run();
    counter.stop();

    ioskit::NotificationCenter::defaultCenter().removeObserver(loadToken);
    ioskit::NotificationCenter::defaultCenter().removeObserver(statusBarToken);
    ioskit::NotificationCenter::defaultCenter().removeObserver(rotationToken);
    loop.setEventPump(nullptr);
    const int32_t exitCode = input != nullptr ? input->exitCode() : 0;
    input.reset();
    root.reset();
    application.setDelegate(nullptr);
    application.setPlatformPlayer(nullptr);
    delegate.reset();
    QORRuntime::runExitCallback();
    result.fullScreenWindow = window->isFullScreen();
    result.windowWidth = window->width();
    result.windowHeight = window->height();
    window.reset();
    if (result.headless)
        ioskit::installClock(previousClock);
    if (!result.screenshotsWritten)
        return 1;
    return exitCode;
}
