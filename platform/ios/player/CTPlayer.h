// CTPlayer: the player of this platform, derived from the player core. It
// answers the core's platform questions and owns what the platform adds:
// the OpenGL ES context that the render mode chooses, the timer glue that
// drives its frame step, the link to its stage view and a small cache of
// system fonts. It is headless: it opens no URLs and shows no alerts, it
// writes them to the log instead; its trace output is kept in memory
// (traceLog). While no stage view drives its frames, a display link of the
// main run loop stands in for one and calls onDisplayTimer.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ios/app/CTPlayerConfiguration.h"
#include "platform/ios/player/CTInputSink.h"
#include "platform/ios/player/CTFontCache.h"
#include "player/CorePlayer.h"

class CTPlayerTimerGlue;
class DragManager;
class CTStageView;
class DisplayContext;
class GLContext3DDevice;
class CTViewInput;

namespace ioskit {
class DisplayLink;
class GLContext;
}  // namespace ioskit

class CTPlayer : public CorePlayer, public CTInputSink {
public:
    CTPlayer(CTGlobals* globals, TXgc::GC* gc);
    ~CTPlayer() override;

    // ---- The core's platform questions ----
    // The URL opened in the system (logged), with no query.
    void openURL(const char* url, const char* windowName) override;
    // An alert with "Cancel" and "OK" (logged); nothing waits for it.
    void showAlert(const char* title, const char* message) override;
    void showUncompiledScriptAlert() override;
    // Shared objects of other domains are never stored on the device.
    bool allowsThirdPartyStorage(SecurityContext* /*context*/) override { return false; }
    CorePlayer* getPlatformPlayer() override { return this; }
    // The platform paces the frames itself: the display link calls
    // onDisplayTimer on every refresh.
    bool startPlatformTimer(int32_t value, int32_t limit) override;
    void stopPlatformTimer() override;
    // Resumes paused threads, kills the glue's timers, releases the
    // platform's resources (content parameters, fonts, sounds), then the
    // core's stop, inside the entry guard.
    void stop() override;
    // Trace lines are kept in traceLog, in order.
    void traceLine(const char* utf8, int32_t flag) override;
    // The language of the runtime's own messages.
    const char* platformLanguage() override { return "en"; }
    // The phone shows no script errors.
    void showScriptError(const char*) override {}
    CharsetTable* charsetTable() override;
    // The statistics line both at the end of a run (1) and every ten
    // seconds of it (2).
    void writeTelemetryLine(int32_t kind) override;
    // Touch points and gestures both.
    uint32_t supportedInputModes() override { return 3; }
    // The gestures the phone's recognizers deliver.
    void listSupportedGestures(std::vector<std::string>& names) override;
    // Alert, sound and badge.
    void listSupportedNotificationStyles(std::vector<std::string>& names) override;
    // Registers the mask of the styles (7 without a list); a style the
    // phone does not know registers nothing.
    void registerRemoteNotifications(const std::vector<std::string>* styles) override;
    void unregisterRemoteNotifications() override;
    void serviceSounds() override;
    bool isApplicationActive() override { return m_applicationActive; }
    // The bundle's "UIBackgroundModes" list "audio" or "location" (read
    // once per process), else the script's executeInBackground.
    bool hasBackgroundMode() override;

    // ---- Platform player ----
    // The CTPlayerConfiguration engine type: kEngineCpu without a GL
    // context, kEngineGpu or kEngineDirect with an ES 2 one; the
    // descriptor's render mode asks, ES 2 refused falls back to kEngineCpu
    // with an ES 1 context.
    int32_t engineType() const { return m_engineType; }
    // The player's context; null in the cpu mode and where the display
    // makes none.
    ioskit::GLContext* glContext() const { return m_glContext.get(); }
    CTPlayerTimerGlue* timerGlue() const { return m_timerGlue.get(); }
    // A refresh of the display: one frame tick while the player plays.
    void onDisplayTimer();
    // The native drag manager, made through the component factory on the
    // first request; none when the factory makes none.
    DragManager* dragManager();
    CTStageView* getStageView() const override { return m_stageView; }
    // From then on the view's drive paces the frames.
    void attachStageView(CTStageView* view);
    // For a Stage3D of the requested kind 0, 2 or 4 on a direct-mode
    // display context: a Stage3D plane of that context at the index and a
    // GL 3D device of the profile (1: baseline) drawing through it (the
    // device owns the plane). None in the other modes and for other kinds.
    static std::unique_ptr<GLContext3DDevice> createStage3DPlane(DisplayContext* context, int32_t kind,
                                                                 int32_t index, int32_t profile = 1);
    // Tells the stage view once, after the first frame step that found one,
    // that the content has loaded.
    void tellStageViewLoaded();
    // Refuses (false) a non-zero mode the platform does not deliver, else
    // stores it; 0, no input, is always accepted.
    bool setInputMode(uint8_t mode);
    // 11 on a tablet, 5 on a phone.
    int32_t getMaxTouchPoints() const override;
    // The application's idle timer is enabled, then disabled again while
    // the device is kept awake.
    void updateIdleTimer() override;
    // The root content's parameter string (query-string form), or null.
    void setContentParameters(const char* parameters);
    const char* getContentParameters() const;
    int releaseContentParameters();
    void setApplicationActive(bool active) { m_applicationActive = active; }
    void setBackgroundTaskActive(bool active) { m_executeInBackground = active; }
    bool isBackgroundTaskActive() const { return m_executeInBackground; }

    // ---- Input entries (CTPlayerInput.cpp) ----
    // The stage view's input, each inside the entry guard: touch records
    // pass only in the touch-point input mode, gesture records only in the
    // gesture mode, the emulated mouse only while touches map to the mouse.
    bool enter(const std::function<void()>& work) override;
    void onTouchEvent(TouchEventData& data) override;
    void onMouseEvent(int32_t kind, float x, float y) override;
    void onDoubleClick(float x, float y) override;
    void onGestureEvent(CTGestureType type, GestureEventData& data) override;
    // The view's input operations, made on first use.
    CTViewInput& viewInput();

    // ---- Platform services ----
    // Opens the URL in the system with the request's query string; false
    // when no URL could be made.
    bool openURLRequest(const char* url, const char* query);
    // An FSCommand of content ("FSCommand:" and the command, ASCII case
    // ignored): 1 when taken here, 0 when the core must handle it ("quit",
    // "exec", anything not an FSCommand). "exec" never runs anything.
    int32_t handleFSCommand(const char* url, const char* argument) override;
    CTFontCache& fontCache() { return m_fontCache; }

    // The player's trace output: every line written so far.
    std::vector<std::string> traceLog;

private:
    // The context of the engine type that the descriptor's render mode
    // chooses, made current.
    void createEAGLContext();
    // Stops the player's channels and drops its pending completions.
    void releaseSounds();
    // Takes the player's sensor objects out of the shared sensor sources.
    void releaseSensors();

    std::unique_ptr<CTPlayerTimerGlue> m_timerGlue;
    std::unique_ptr<ioskit::GLContext> m_glContext;
    std::unique_ptr<ioskit::DisplayLink> m_displayLink;
    std::unique_ptr<CTViewInput> m_viewInput;
    std::unique_ptr<DragManager> m_dragManager;
    CTStageView* m_stageView = nullptr;
    std::optional<std::string> m_contentParameters;
    CTFontCache m_fontCache;
    int32_t m_engineType = CTPlayerConfiguration::kEngineCpu;
    bool m_didLoadSent = false;
    bool m_applicationActive = true;
    bool m_executeInBackground = false;
};
