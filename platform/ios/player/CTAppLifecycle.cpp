#include "platform/ios/player/CTAppLifecycle.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTDelegateTimers.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTPlayerTimerGlue.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/NotificationCenter.h"
#include "content/ScriptPlayer.h"
#include "media/audio/SoundMix.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/PlayerCompatibilityFlags.h"
#include "player/script/NativeApplicationObject.h"
#include "player/script/PlayerAvmCore.h"

namespace {

// Devices of the third iPad family redraw the whole stage a quarter second
// after the application becomes active.
constexpr const char* kRedrawAfterActivationMachines = "iPad3";
constexpr uint32_t kRedrawAfterActivationMilliseconds = 250;

PlayerScript::PlayerAvmCore* scriptCoreOf(CTPlayer* player) {
    return static_cast<PlayerScript::PlayerAvmCore*>(player->avmCore());
}

PlayerScript::NativeApplicationObject* applicationOf(CTPlayer* player) {
    PlayerScript::PlayerAvmCore* core = scriptCoreOf(player);
    return core != nullptr ? static_cast<PlayerScript::NativeApplicationObject*>(core->getApplicationObject())
                           : nullptr;
}

}  // namespace

CTAppLifecycle::CTAppLifecycle(CTPlayer* player)
    : m_player(player),
      m_closeStandardOutput([] { std::fclose(stdout); }),
      m_exit([](int32_t code) { std::exit(code); }) {}

void CTAppLifecycle::setExitHooks(std::function<void()> closeStandardOutput,
                                  std::function<void(int32_t)> exit) {
    m_closeStandardOutput = std::move(closeStandardOutput);
    m_exit = std::move(exit);
}

void CTAppLifecycle::applicationWillResignActive() {
    if (m_inResignation)
        return;
    m_inResignation = true;
    ioskit::NotificationCenter::defaultCenter().post(ioskit::kWillResignActiveNotification, nullptr);
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        if (isAudioAllowedInBackground()) {
            if (SoundMix* mix = m_player->globals()->soundMixIfMade()) {
                mix->suspendOutput();
                m_outputSuspended = true;
            }
        }
        if (m_delegateTimers != nullptr)
            m_delegateTimers->stopRedrawTimer();
        restartFrameDrive(true);
        m_player->setActive(false);
        m_player->notifyPlatformEvent(CorePlayer::kEventOffscreen);
        m_player->setApplicationActive(false);
    });
}

void CTAppLifecycle::applicationDidBecomeActive() {
    ioskit::setApplicationIconBadgeNumber(0);
    if (!m_inResignation)
        return;
    m_inResignation = false;
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        if (m_outputSuspended) {
            m_player->globals()->soundMixIfMade()->resumeOutput();
            m_outputSuspended = false;
        }
        restartFrameDrive(false);
        m_player->setApplicationActive(true);
        m_player->notifyPlatformEvent(CorePlayer::kEventOnscreen);
        m_backgroundTaskRunning = false;
        if (m_playerWasPaused) {
            m_player->resume();
            m_playerWasPaused = false;
        }
        m_player->setActive(true);
        dispatchInvokeEvent();
        if (m_delegateTimers != nullptr &&
            ioskit::currentDevice().machine.rfind(kRedrawAfterActivationMachines, 0) == 0)
            m_delegateTimers->startRedrawTimer(kRedrawAfterActivationMilliseconds);
    });
}

void CTAppLifecycle::applicationDidEnterBackground() {
    applicationWillResignActive();
    ioskit::NotificationCenter::defaultCenter().post(ioskit::kDidEnterBackgroundNotification, nullptr);
    // An application that exits on suspend is ended by the platform: its
    // termination.
    if (CTAppDescriptor::activeDescriptor().exitsOnSuspend()) {
        applicationWillTerminate();
        return;
    }
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        if (isAudioAllowedInBackground())
            return;
        // A player that runs in the background keeps running inside a
        // background task until the platform ends it.
        if (m_player->isBackgroundTaskActive()) {
            m_backgroundTaskRunning = true;
            return;
        }
        dispatchSuspendEvent();
        m_playerWasPaused = true;
        m_player->pause();
    });
}

// Content of a compatibility level with the resting drive's flag drives its
// frames four times a second while the application rests.
void CTAppLifecycle::restartFrameDrive(bool slow) {
    constexpr uint32_t kSlowDriveWhileResting = 1u << 22;
    ScriptPlayer* root = m_player->rootPlayer();
    CTStageView* stageView = m_player->getStageView();
    if (root == nullptr || stageView == nullptr)
        return;
    if ((PlayerScript::PlayerCompatibilityFlags::forLevel(root->getSwfVersion()).word & kSlowDriveWhileResting) != 0)
        stageView->restartAnimation(slow);
}

bool CTAppLifecycle::isAudioAllowedInBackground() const {
    const std::vector<std::string>* modes = CTAppDescriptor::activeDescriptor().backgroundModes();
    if (modes == nullptr)
        return false;
    return std::find(modes->begin(), modes->end(), "audio") != modes->end() && m_player->soundState().isActive();
}

void CTAppLifecycle::endBackgroundTask() {
    dispatchSuspendEvent();
    m_playerWasPaused = true;
    m_player->pause();
    m_backgroundTaskRunning = false;
}

void CTAppLifecycle::applicationWillTerminate() {
    if (m_terminated)
        return;
    m_terminated = true;
    if (!m_autoExited) {
        m_autoExited = true;
        PlayerEntryGuard guard(m_player);
        const bool ran = guard.run([&] {
            if (PlayerScript::NativeApplicationObject* application = applicationOf(m_player))
                application->dispatchExitingEvent(false);
        });
        if (!ran)
            return;
    }
    m_player->timerGlue()->stopPlayTimer();
    if (m_delegateTimers != nullptr) {
        m_delegateTimers->stopPlayerTimer();
        m_delegateTimers->stopRedrawTimer();
    }
    m_closeStandardOutput();
    m_exit(m_exitCode);
}

void CTAppLifecycle::dispatchSuspendEvent() {
    if (PlayerScript::NativeApplicationObject* application = applicationOf(m_player))
        application->dispatchApplicationSuspend();
}

void CTAppLifecycle::dispatchInvokeEvent() {
    if (PlayerScript::NativeApplicationObject* application = applicationOf(m_player))
        application->dispatchInvokeEvent(nullptr, 0, nullptr);
}
