// CTAppController: the application's delegate. Its launch starts the page
// heap, reads the descriptor values, starts the runtime host (which makes
// the player), shows the window with the launch view and, on the next turn
// of the run loop, enters the runtime: application.xml is read through the
// script file classes and the root content is started from the descriptor.
// It also owns a player timer, a redraw timer and the wake-up by which
// messages of other threads are drained on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ios/player/CTDelegateTimers.h"
#include "platform/ioskit/PropertyList.h"

class CTDefaultImageViewController;
class CTStandaloneViewController;
class QORRuntime;

namespace ioskit {
class Timer;
}

class CTAppController final : public CTDelegateTimers {
public:
    // Pages the page heap starts with (the collector's default is 512).
    static constexpr uint32_t kInitialHeapPages = 256;
    // The launch options' key of a remote notification's payload.
    static constexpr const char* kRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";

    CTAppController();
    ~CTAppController();
    CTAppController(const CTAppController&) = delete;
    CTAppController& operator=(const CTAppController&) = delete;

    // The stage's root view controller, made before the launch (not owned);
    // the runtime's player is bound to its stage view on the entry.
    void setStandaloneViewController(CTStandaloneViewController* controller) {
        m_standaloneViewController = controller;
    }
    CTStandaloneViewController* controller() const { return m_standaloneViewController; }

    // ---- Launch ----
    // Keeps the options, launches, and hands a remote notification's
    // payload to the descriptor while the runtime is not entered. True.
    bool didFinishLaunchingWithOptions(const ioskit::PropertyListValue* options);
    // The launch sequence; the runtime is entered on the next turn.
    void applicationDidFinishLaunching();
    // Enters the runtime: the player to the application object, the
    // arguments, the descriptor start under the entry guard, then the
    // player made active.
    void enterAVM();
    // The stage has loaded: the launch view goes, once.
    void stageLoaded();

    // ---- Handed over by the system (CTAppControllerHandOver.cpp) ----
    // Logs the warning and, under the entry guard, collects and gives back
    // what memory the heap can.
    void applicationDidReceiveMemoryWarning();
    // A URL handed to the application (with the annotation as XML property-
    // list text): before the runtime is entered it
    // waits in the descriptor for the first invoke; after, an invoke event
    // carries it at once. True.
    bool openURL(const std::string& url, const std::optional<std::string>& sourceApplication,
                 const std::optional<std::string>& annotation);
    bool handleOpenURL(const std::string& url) { return openURL(url, std::nullopt, std::nullopt); }
    // A local notification reached the running application: posted as
    // kDidReceiveLocalNotification with the controller as object and the
    // notification under "notification" in the user info, for native
    // extensions to observe. Nothing in the shell reacts to it.
    static constexpr const char* kDidReceiveLocalNotification = "application:didReceiveLocalNotification:";
    void didReceiveLocalNotification(const ioskit::PropertyListValue& notification);

    // ---- Timers and the message drain ----
    // A repeating timer of one player step each period, in place of the
    // running one.
    void startPlayerTimer(uint32_t milliseconds);
    void stopPlayerTimer() override;
    // One player step: a frame step, socket service, a message drain and
    // the sound output's pump.
    void playerTimerAction();
    // A one-shot timer that redraws the whole stage, in place of the
    // running one.
    void startRedrawTimer(uint32_t milliseconds) override;
    void stopRedrawTimer() override;
    void redrawTimerAction();
    // From any thread: schedules one drain of the player's messages on the
    // main thread; notifications before it runs join it.
    void notifyASyncMessages();
    // On the main thread: drains the player's messages.
    void processASyncMessages();
    // The drain's budget: about three frame periods (divided by 0.33).
    static int32_t drainBudgetMilliseconds(double framePeriodMilliseconds);

    // ---- State ----
    bool haveEnteredAvm() const { return m_haveEnteredAvm; }
    bool isAsyncNotificationPending() const { return m_asyncNotificationPending.load(); }
    bool debuggerMode() const { return m_debuggerMode; }
    QORRuntime* runtime() const { return m_runtime; }
    // Null once the stage has loaded.
    CTDefaultImageViewController* launchViewController() const { return m_defaultImageViewController.get(); }
    const std::optional<ioskit::PropertyListValue>& launchOptions() const { return m_launchOptions; }
    const std::string& applicationDirectory() const { return m_applicationDirectory; }
    const std::string& contentDirectory() const { return m_contentDirectory; }
    // The milliseconds since 1970 at which the launch began.
    int64_t launchTime() const { return m_launchTime; }
    // The arguments the descriptor start was given.
    const std::vector<std::string>& startArguments() const { return m_startArguments; }
    // The application.xml text read at the runtime's entry (empty: none).
    const std::string& descriptorText() const { return m_descriptorText; }
    bool hasPlayerTimer() const { return m_playerTimer != nullptr; }
    bool hasRedrawTimer() const { return m_redrawTimer != nullptr; }
    // Files opened before the runtime is entered.
    void queueOpenedFile(std::string path);
    int32_t launchOrientation() const { return m_launchOrientation; }
    void storeLaunchOrientation(int32_t orientation) { m_launchOrientation = orientation; }
    void stopListeningForLaunchRotation();
    void setExitCode(int32_t code) { m_exitCode = code; }
    int32_t exitCode() const { return m_exitCode; }
    bool inSystemInitiatedExitSequence() const { return m_inSystemInitiatedExitSequence; }
    void setInSystemInitiatedExitSequence(bool on) { m_inSystemInitiatedExitSequence = on; }

private:
    void initApp(bool debuggerMode, bool debugBuiltin);
    // Reads application.xml and starts the root content from the descriptor.
    void loadDescriptorAndStart(const std::vector<std::string>& arguments);

    QORRuntime* m_runtime = nullptr;
    CTStandaloneViewController* m_standaloneViewController = nullptr;
    std::vector<std::string> m_openQueue;
    std::shared_ptr<ioskit::Timer> m_playerTimer;
    std::shared_ptr<ioskit::Timer> m_redrawTimer;
    std::shared_ptr<ioskit::Timer> m_enterTimer;
    bool m_haveEnteredAvm = false;
    bool m_debuggerMode = false;
    bool m_debugBuiltin = false;
    bool m_inSystemInitiatedExitSequence = false;
    int32_t m_exitCode = 0;
    std::unique_ptr<CTDefaultImageViewController> m_defaultImageViewController;
    int32_t m_launchOrientation = 1;
    std::optional<ioskit::PropertyListValue> m_launchOptions;
    // Worker threads post through it: a test-and-set.
    std::atomic<bool> m_asyncNotificationPending{false};
    std::string m_applicationDirectory;
    std::string m_contentDirectory;
    int64_t m_launchTime = 0;
    std::vector<std::string> m_startArguments;
    std::string m_descriptorText;
};
