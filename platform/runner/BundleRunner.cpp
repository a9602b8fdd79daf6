#include "platform/runner/BundleRunner.h"

#include <cerrno>
#include <cmath>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "display/DisplayList.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/CTPlayerConfiguration.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ios/shell/CTApplication.h"
#include "platform/ios/shell/CTDefaultImageViewController.h"
#include "platform/ios/shell/CTStandaloneViewController.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/AudioQueue.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/DisplayLink.h"
#include "platform/ioskit/Image.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/PngImage.h"
#include "platform/ioskit/RunLoop.h"
#include "platform/ioskit/TerminationSignals.h"
#include "platform/ioskit/VirtualClock.h"
#include "platform/ioskit/Window.h"
#include "platform/runner/InputScript.h"
#include "platform/runner/RunnerFailures.h"
#include "platform/runner/RunnerOptions.h"
#include "platform/runner/RunnerWindowInput.h"
#include "platform/runner/StageFramePresenter.h"
#include "player/runtime/QORRuntime.h"
#include "player/runtime/StartupFailure.h"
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

const char* rendererName(int32_t engineType) {
    switch (engineType) {
        case CTPlayerConfiguration::kEngineGpu:
            return "gpu";
        case CTPlayerConfiguration::kEngineDirect:
            return "direct";
        default:
            return "cpu";
    }
}

// Records the failure that ends the run and prints its line; later ones
// (what the first set off) are not reported.
void recordFailure(RunnerReport& result, const StartupFailure& failure) {
    if (result.outcome == RunnerReport::Outcome::kFailed)
        return;
    result.outcome = RunnerReport::Outcome::kFailed;
    result.failedFile = failure.file;
    result.failureReason = failure.reason;
    printFailure(failure);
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
            result.outcome = RunnerReport::Outcome::kRefused;
            return kExitRefused;
        }
        inputActions = std::move(*actions);
    }
    // What cannot start is told before a window opens or a folder is made.
    if (std::optional<StartupFailure> failure = checkBundleFolder(options.bundlePath)) {
        recordFailure(result, *failure);
        return kExitContentFailed;
    }

    // The bundle's files become File objects, whose native paths are absolute.
    std::error_code absoluteError;
    const std::filesystem::path bundlePath = std::filesystem::absolute(options.bundlePath, absoluteError);
    ioskit::Bundle::setMainBundlePath(absoluteError ? options.bundlePath : bundlePath.lexically_normal().string());
    CTAppDescriptor::resetForTesting();
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
    if (!options.renderMode.empty())
        descriptor.overrideRenderMode(options.renderMode);
    const std::string storageRoot =
        options.storageRoot.empty() ? defaultStorageRoot(descriptor.appID()) : options.storageRoot;
    if (std::string error; !makeStorageFolder(storageRoot, error) && !options.storageRoot.empty()) {
        // The user's data folder missing only costs the application its
        // saved files; a folder asked for must be there.
        std::fprintf(stderr, "tilerunner: %s\n", error.c_str());
        result.outcome = RunnerReport::Outcome::kRefused;
        return kExitRefused;
    }
    QORRuntime::setStorageRoot(storageRoot);
    Nerith::setFixedRandomSeed(options.randomSeed);

    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    // Without a scale asked for, the window takes the largest that fits the
    // desktop.
    double chosenScale = options.windowScale;
    if (chosenScale <= 0)
        chosenScale = options.forceHeadless ? 1.0 : ioskit::Window::fittingScale(int32_t(device.screenWidth),
                                                                                 int32_t(device.screenHeight));
    std::unique_ptr<ioskit::Window> window = ioskit::Window::open(
        descriptor.initialWindowTitle(), int32_t(device.screenWidth * chosenScale),
        int32_t(device.screenHeight * chosenScale), options.forceHeadless);
    result.headless = window->isHeadless();
    if (!window->headlessReason().empty())
        std::fprintf(stderr, "tilerunner: no window opens (%s); the run goes on headless\n",
                     window->headlessReason().c_str());
    // Headless runs need no real time: the clock jumps to each next event.
    ioskit::VirtualClock virtualClock;
    virtualClock.setSleepsAdvanceTime(true);
    ioskit::Clock* previousClock = result.headless ? ioskit::installClock(&virtualClock) : nullptr;

    ioskit::RunLoop& loop = ioskit::mainRunLoop();
    window->setCloseHandler([&loop] { loop.stop(); });
    // A start that fails ends the run at once: the window closes with it.
    startupfailure::setHandler([&result, &loop](const StartupFailure& failure) {
        recordFailure(result, failure);
        loop.stop();
    });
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
    const float windowScale = float(chosenScale);
    StageFramePresenter presenter(*window, stageView);
    stageView.layer().setPresentSink([&window, &result, &stageView, &presenter, windowScale, launchStart](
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
        presenter.stageFrame(frame, width, height, scrolledRows, changedTop, changedBottom);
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

    // A URL handed over before the start waits for the first invoke.
    if (!options.openUrl.empty())
        delegate->handleOpenURL(options.openUrl);
    delegate->didFinishLaunchingWithOptions(nullptr);
    // The bundle's launch image shows until the stage's first frame
    // replaces it.
    if (const CTDefaultImageViewController* launch = delegate->launchViewController()) {
        const CTLaunchImageView* view = launch->defaultImageView();
        if (view != nullptr && view->image != nullptr)
            window->present(view->image->rgba().data(), view->image->width(), view->image->height());
    }
    // The launch made the runtime and its player; the content's stubs are
    // selected on the runtime's entry, on the next turn.
    QORRuntime* runtime = delegate->runtime();
    CTPlayer* player = runtime != nullptr ? runtime->player() : nullptr;
    if (options.compiledBlocks != nullptr && runtime != nullptr && runtime->avmCore() != nullptr)
        runtime->avmCore()->setCompiledBlocks(options.compiledBlocks);
    if (options.hideTextFields && player != nullptr && player->displayList() != nullptr)
        player->displayList()->setHideTextFields(true);
    if (!options.stageQuality.empty() && player != nullptr)
        player->setQualityByName(options.stageQuality.c_str());
    std::unique_ptr<RunnerWindowInput> input;
    if (player != nullptr)
        input = std::make_unique<RunnerWindowInput>(*window, player, &root->stageView(),
                                                    float(chosenScale), [&loop] { loop.stop(); });
    if (input != nullptr)
        input->lifecycle().setDelegateTimers(delegate.get());
    InputScriptPlayer script(std::move(inputActions), float(device.screenWidth), float(device.screenHeight),
                             float(chosenScale),
                             {[&delegate](const std::string& url) { delegate->handleOpenURL(url); },
                              [&delegate] { delegate->applicationDidReceiveMemoryWarning(); }});

    // Counts refreshes after the stage's own tick of the same refresh.
    const std::string bundleFolder = ioskit::Bundle::main().path();
    ioskit::DisplayLink counter([&] {
        // Content whose data proved invalid has been stopped by the player:
        // the run ends with it.
        if (player != nullptr && player->contentError()) {
            recordFailure(result, contentStopped(*player, bundleFolder, descriptor.initialWindowContent()));
            loop.stop();
            return;
        }
        // What plays on past damage is told as it is met.
        if (player != nullptr)
            printContentWarnings(*player, bundleFolder, descriptor.initialWindowContent());
        result.frames++;
        // Sound output keeps up with the frames, also on a clock that jumps.
        ioskit::AudioQueue::settleAll();
        presenter.refresh();
        for (const RunnerScreenshot& shot : options.screenshots) {
            if (shot.frame != result.frames)
                continue;
            if (window->lastFrame().empty()) {
                std::fprintf(stderr, "tilerunner: %s: no frame shown by refresh %llu to write\n",
                             shot.path.c_str(), static_cast<unsigned long long>(shot.frame));
                result.screenshotsWritten = false;
                continue;
            }
            errno = 0;
            if (!ioskit::writePngImage(shot.path, window->lastFrame(), window->lastFrameWidth(),
                                       window->lastFrameHeight())) {
                const int error = errno;
                std::fprintf(stderr, "tilerunner: %s: the screenshot of refresh %llu cannot be written%s%s\n",
                             shot.path.c_str(), static_cast<unsigned long long>(shot.frame),
                             error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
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
    if (player != nullptr) {
        result.renderer = rendererName(player->engineType());
        // The last refresh's; a stopped content has said all in its line.
        if (result.outcome != RunnerReport::Outcome::kFailed)
            printContentWarnings(*player, bundleFolder, descriptor.initialWindowContent());
    }

    ioskit::NotificationCenter::defaultCenter().removeObserver(loadToken);
    ioskit::NotificationCenter::defaultCenter().removeObserver(statusBarToken);
    ioskit::NotificationCenter::defaultCenter().removeObserver(rotationToken);
    loop.setEventPump(nullptr);
    startupfailure::setHandler({});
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
    if (result.outcome == RunnerReport::Outcome::kFailed)
        return kExitContentFailed;
    if (!result.screenshotsWritten)
        return kExitScreenshotNotWritten;
    return exitCode;
}
