#include "platform/ios/shell/CTAppController.h"

#include <string>
#include <utility>

#include "memory/GCHeap.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/shell/ApplicationDescriptorFile.h"
#include "platform/ios/shell/CTApplication.h"
#include "platform/ios/shell/CTDefaultImageViewController.h"
#include "platform/ios/shell/CTStandaloneViewController.h"
#include "platform/ios/shell/LaunchPaths.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/Clock.h"
#include "platform/ioskit/Timer.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/DescriptorStartup.h"
#include "player/runtime/QORRuntime.h"
#include "player/runtime/StartupFailure.h"
#include "player/script/PlayerAvmCore.h"
#include "vm/errors/Exception.h"
#include "vm/exec/TryFrame.h"
#include "vm/strings/StringText.h"

namespace {

std::u16string utf16OfAscii(const std::string& text) {
    // Paths here are the bundle's: any byte outside ASCII is taken as
    // Latin-1, which the runtime's string conversion also accepts.
    return std::u16string(text.begin(), text.end());
}

}  // namespace

CTAppController::CTAppController() = default;

CTAppController::~CTAppController() {
    if (m_enterTimer != nullptr)
        m_enterTimer->invalidate();
    stopPlayerTimer();
    stopRedrawTimer();
    if (m_runtime != nullptr)
        m_runtime->setExitHooks({});
}

bool CTAppController::didFinishLaunchingWithOptions(const ioskit::PropertyListValue* options) {
    if (options != nullptr)
        m_launchOptions = *options;
    applicationDidFinishLaunching();
    if (options != nullptr && !m_haveEnteredAvm) {
        if (const ioskit::PropertyListValue* payload = options->find(kRemoteNotificationKey))
            CTAppDescriptor::activeDescriptor().setNotificationPayload(*payload);
    }
    return true;
}

void CTAppController::initApp(bool debuggerMode, bool debugBuiltin) {
    m_debuggerMode = debuggerMode;
    m_debugBuiltin = debugBuiltin;
    m_haveEnteredAvm = false;
    m_asyncNotificationPending.store(false);
    m_openQueue.clear();
    m_launchOrientation = 1;
    // The window's first root view controller: its view shows the launch
    // image until the stage has loaded.
    m_defaultImageViewController = std::make_unique<CTDefaultImageViewController>(*this);
    m_defaultImageViewController->loadView();
    m_defaultImageViewController->viewDidLoad();
    m_redrawTimer.reset();
}

void CTAppController::applicationDidFinishLaunching() {
    m_launchTime = int64_t(ioskit::currentClock().utcMilliseconds());
    TXgc::GCHeap::initEntryLock();
    if (TXgc::GCHeap::instance() == nullptr) {
        TXgc::PageHeapSettings settings;
        settings.initialSize = kInitialHeapPages;
        settings.returnMemory = false;
        TXgc::GCHeap::init(settings);
    }
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
    // The application's folder is the bundle's, whatever the process's
    // current directory: the descriptor's content paths are relative to it.
    m_applicationDirectory = ioskit::Bundle::main().path();
    m_contentDirectory =
        launchpaths::contentDirectory(m_applicationDirectory, descriptor.initialWindowContent());
    // The profiler companion's settings would come from a keyed archive on
    // a pasteboard, which can build any object; there is no such source
    // here, and the telemetry keeps its own settings.
    initApp(descriptor.debugMode(), false);
    std::u16string debugHost;
    const bool hasDebugHost =
        m_debuggerMode && descriptor.debugHost() != nullptr && !descriptor.debugHost()->empty();
    if (hasDebugHost)
        debugHost = utf16OfAscii(*descriptor.debugHost());
    m_runtime = QORRuntime::instance();
    m_runtime->setExitHooks({[this] { return m_inSystemInitiatedExitSequence; },
                             [this](int32_t code) {
                                 m_exitCode = code;
                                 m_inSystemInitiatedExitSequence = false;
                             },
                             [this] { m_inSystemInitiatedExitSequence = false; }});
    const std::u16string applicationFolder = utf16OfAscii(m_applicationDirectory);
    const std::u16string contentFolder = utf16OfAscii(m_contentDirectory);
    m_runtime->start(applicationFolder.c_str(), contentFolder.c_str(), m_debuggerMode, m_debugBuiltin,
                     hasDebugHost ? debugHost.c_str() : nullptr);
    m_enterTimer = ioskit::Timer::scheduled(0, false, [this] { enterAVM(); });
    if (m_debuggerMode && m_runtime->player() != nullptr)
        m_runtime->player()->globals()->debuggerEnabled = true;
}

void CTAppController::enterAVM() {
    CTPlayer* player = m_runtime != nullptr ? m_runtime->player() : nullptr;
    CTApplication::shared().setPlatformPlayer(player);
    const std::vector<std::string> arguments =
        launchpaths::applicationArguments(CTApplication::shared().arguments(), m_openQueue);
    m_haveEnteredAvm = true;
    if (player != nullptr && m_standaloneViewController != nullptr)
        m_standaloneViewController->bindPlayer(player);
    if (player != nullptr) {
        PlayerEntryGuard guard(player);
        guard.run([&] { loadDescriptorAndStart(arguments); });
    }
    m_openQueue.clear();
    if (player != nullptr) {
        PlayerEntryGuard guard(player);
        guard.run([&] {
            player->setApplicationActive(true);
            if (PlayerScript::PlayerAvmCore* core = m_runtime->avmCore())
                core->dispatchActivate(true);
        });
    }
}

namespace {

// The exception's text; converting the value runs script, which may fail in
// turn.
std::string exceptionText(PlayerScript::PlayerAvmCore* core, Nerith::Exception* exception) {
    std::string text = "a script error";
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            text = Nerith::UTF8Text(core->valueToString(exception->value())).c_str();
            return true;
        },
        [](Nerith::Exception*) { return false; });
    return text;
}

}  // namespace

void CTAppController::loadDescriptorAndStart(const std::vector<std::string>& arguments) {
    PlayerScript::PlayerAvmCore* core = m_runtime->avmCore();
    if (core == nullptr)
        return;
    m_startArguments = arguments;
    // Any script error ends the start here, and the launch view stays. The
    // report names the file the failing step works on.
    const std::string descriptorPath =
        ioskit::Bundle::main().path() + "/" + appdescriptorfile::kDescriptorPath;
    StartupFailure failure{descriptorPath, "the application descriptor cannot be loaded"};
    Nerith::tryCatch(
        core, Nerith::TryFrame::kCatchAll,
        [&] {
            Nerith::ScriptInstance* xml =
                appdescriptorfile::readDescriptorXML(*m_runtime, descriptorPath, &m_descriptorText);
            CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
            failure = {ioskit::Bundle::main().path() + "/" + descriptor.initialWindowContent(),
                       "the root content cannot start"};
            descriptor.setArgs(arguments);
            m_runtime->setApplicationIdentity(descriptor.appID());
            if (xml != nullptr)
                m_runtime->setApplicationDescriptorXML(xml);
            m_runtime->setRuntimeInfo(m_runtime->toplevel());
            descriptorstartup::startFromDescriptor(*m_runtime, descriptor);
            return true;
        },
        [&](Nerith::Exception* exception) {
            failure.reason += ": " + exceptionText(core, exception);
            startupfailure::report(failure);
            return false;
        });
}

void CTAppController::stageLoaded() {
    if (m_defaultImageViewController == nullptr)
        return;
    m_defaultImageViewController->stageLoaded();
    m_defaultImageViewController.reset();
}

void CTAppController::queueOpenedFile(std::string path) {
    m_openQueue.push_back(std::move(path));
}

void CTAppController::stopListeningForLaunchRotation() {
    if (m_defaultImageViewController != nullptr)
        m_defaultImageViewController->stopListeningForRotation();
}
