// CTAppLifecycle: what the application does when the platform changes its
// state after launch: resigning and regaining the active state, entering
// the background and returning to the foreground, and termination. The
// script side sees, on the application object: "deactivate" on
// resigning; then "suspend" when the player is paused in the background
// (not while a background mode or task keeps it running; an application
// that exits on suspend terminates instead);
// "activate" and an "invoke" without arguments on becoming active again;
// "exiting" once on termination.
//
// The delegate's redraw timer stops while the application is resigned and,
// on devices whose display needs it, restarts on becoming active;
// termination stops the delegate's timers. Termination closes standard
// output and exits the process; both are replaceable, so a test (or an
// embedder) keeps its process.
#pragma once

#include <cstdint>
#include <functional>

class CTDelegateTimers;
class CTPlayer;

class CTAppLifecycle {
public:
    explicit CTAppLifecycle(CTPlayer* player);

    void applicationWillResignActive();
    void applicationDidBecomeActive();
    // The same as becoming active (the second of the pair does nothing).
    void applicationWillEnterForeground() { applicationDidBecomeActive(); }
    void applicationDidEnterBackground();
    // At most once per process: "exiting", then the exit.
    void applicationWillTerminate();
    // The background task's time ran out: the player is paused.
    void endBackgroundTask();

    bool inResignation() const { return m_inResignation; }
    bool isBackgroundTaskRunning() const { return m_backgroundTaskRunning; }
    bool playerWasPaused() const { return m_playerWasPaused; }
    void setExitCode(int32_t code) { m_exitCode = code; }
    void setExitHooks(std::function<void()> closeStandardOutput, std::function<void(int32_t)> exit);
    // The delegate whose timers follow the lifecycle (not owned; null: none).
    void setDelegateTimers(CTDelegateTimers* timers) { m_delegateTimers = timers; }

private:
    // The bundle's "audio" background mode while a sound plays: the player
    // runs on in the background and its sound output stays fed. (The
    // "location" mode never keeps it running here: there is no location
    // source to listen to.)
    bool isAudioAllowedInBackground() const;
    // The stage view's frame drive, slow while resting (by the root
    // content's compatibility level).
    void restartFrameDrive(bool slow);
    void dispatchSuspendEvent();
    void dispatchInvokeEvent();

    CTPlayer* m_player;
    CTDelegateTimers* m_delegateTimers = nullptr;
    std::function<void()> m_closeStandardOutput;
    std::function<void(int32_t)> m_exit;
    int32_t m_exitCode = 0;
    bool m_inResignation = false;
    // The resignation suspended the mixer's output: becoming active resumes
    // it, also when the sound has ended in between.
    bool m_outputSuspended = false;
    bool m_playerWasPaused = false;
    bool m_backgroundTaskRunning = false;
    bool m_autoExited = false;
    bool m_terminated = false;
};
