// The frame step: everything that happens in the player over time happens
// inside one call of doPlay, which the platform's frame timer makes on every
// tick. The step never blocks and never sleeps; the timer sets the pace and
// the frame clock decides per tick whether a frame is due.
#include <cmath>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/ScriptThreadListIterator.h"
#include "display/shader/ShaderJobManager.h"
#include "legacy/natives/LegacyXMLSocket.h"
#include "legacy/natives/LocalConnectionNatives.h"
#include "media/audio/MicrophoneInstanceManager.h"
#include "media/camera/CameraInstanceManager.h"
#include "net/FileReferenceManager.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"

#include "media/camera/CameraInstanceManager.h"
#include "player/FrameClock.h"
#include "player/IntervalMgr.h"
#include "player/PlayerEntryGuard.h"
#include "player/PlayerGlyphEngine.h"
#include "player/PlayerScriptHooks.h"
#include "storage/files/FileJobs.h"
#include "storage/sharedobject/SharedObjectList.h"
#include "vm/exec/TryFrame.h"

namespace {

// The frame clock never runs faster than the display's 60 Hz.
constexpr double kShortestFramePeriodMs = 1000.0 / 60.0;
// The message drain may take this share of a frame period.
constexpr double kDrainShareOfPeriod = 0.33;

// Lowers the step's depth on every way out, also when a script error or an
// abort ends the step: the platform's drain runs only at depth 0.
class DoPlayDepthScope {
public:
    explicit DoPlayDepthScope(int32_t& depth) : m_depth(depth) { m_depth++; }
    ~DoPlayDepthScope() { m_depth--; }
    DoPlayDepthScope(const DoPlayDepthScope&) = delete;
    DoPlayDepthScope& operator=(const DoPlayDepthScope&) = delete;

private:
    int32_t& m_depth;
};

}  // namespace

bool CorePlayer::isMainWindowSuspended() const {
    // Platform views and their windows come with the platform shell; a
    // stage without one is never suspended.
    return false;
}

double CorePlayer::framePeriodMs() const {
    return m_rootPlayer != nullptr ? m_rootPlayer->framePeriodMs() : 0;
}

void CorePlayer::doPlay(int32_t tickKind) {
    PlayerEntryGuard guard(this);
    guard.run([this, tickKind] {
        // A quit asked for meanwhile (a timer pass's, say) acts here, before
        // the next step would run.
        if (isQuitting())
            return;
        DoPlayDepthScope depth(m_doPlayDepth);
        // An inactive application keeps stepping in a background mode, and
        // whenever its main view's window is not suspended.
        const bool frameWorkRuns = isApplicationActive() || (m_minApiVersion >= 32 && hasBackgroundMode()) ||
                                   !isMainWindowSuspended();
        if (!frameWorkRuns)
            return;
        if (m_avmCore == nullptr) {
            runFrameWork(tickKind);
            isQuitting();
            return;
        }
        // A script error that reaches the step ends it; the next tick
        // starts afresh.
        Nerith::tryCatch(
            m_avmCore, Nerith::TryFrame::kCatchAll, [this, tickKind] { runFrameWork(tickKind); },
            [this](Nerith::Exception* exception) {
                if (m_scriptHooks != nullptr)
                    m_scriptHooks->reportFrameStepException(exception);
            });
        isQuitting();
    });
}

void CorePlayer::runFrameWork(int32_t tickKind) {
    if (prepareFrame() != 1)
        return;
    const int due = idle(tickKind);
    if (due == 1)
        advanceFrame();
    if (!m_invisibleThrottled)
        updateFrameStatistics();
    if (due == 1)
        adaptFrameRate();
}

int CorePlayer::prepareFrame() {
    if (m_paused || m_modalDepth > 0)
        return 0;
    m_messageQueue.processASyncMessages(int32_t(framePeriodMs() * kDrainShareOfPeriod));
    // Before the reap: a queued loader closed since the last step is still
    // there to be skipped.
    startQueuedUrlStreams();
    m_policyFiles.poll();
    m_globals->asyncManager.reap(&m_messageQueue);
    if (!m_contentReady)
        return 0;
    if (m_actionCallDepth != 0) {
        if (!m_paused)
            idle(1);
        return 0;
    }
    return 1;
}

void CorePlayer::processASyncMessages(int32_t budgetMilliseconds) {
    if (m_doPlayDepth <= 0)
        m_messageQueue.processASyncMessages(budgetMilliseconds);
}

int CorePlayer::idle(int checkDue) {
    if (m_quitRequested)
        return 0;
    m_tickTimeMs = getTimeMs();
    m_framesDue = m_paused ? 0 : 1;
    serviceSounds();
    applySoundActivity();
    // What the microphones' capture threads noted since the last pass
    // reaches script here.
    if (m_microphoneManager != nullptr)
        m_microphoneManager->idle();
    // The cameras' newest frames reach their Videos.
    if (m_cameraManager != nullptr)
        m_cameraManager->pumpAll();
    // Shader jobs the workers completed are copied out and announced.
    if (m_shaderJobManager != nullptr)
        m_shaderJobManager->poll();
    // File dialogs end and loaded chunks reach script.
    if (m_fileReferenceManager != nullptr)
        m_fileReferenceManager->pump();
    // File operations the worker finished report to their Files.
    if (m_fileJobWorker != nullptr)
        m_fileJobWorker->poll();
    // Handlers may ask for another pass soon: a frame is then due.
    const int handlersWantPass = m_idleHandlers.runIdle();
    // What the connections' network threads received reaches script here.
    serviceNetConnections();
    // Legacy XML socket connects whose deadline passed are given up.
    sweepLegacyXMLSockets(this);
    // One local-connection message in and one out.
    pollLocalConnections(this);
    startStreamEventSounds();
    refreshClipSoundTransforms();
    const int pacedBySound = syncToStreamSound();
    if (pacedBySound >= 0)
        return pacedBySound | handlersWantPass;
    if (checkDue == 1 && frameclock::difference(m_tickTimeMs, m_nextFrameDueMs) < 0) {
        if (m_intervalMgr != nullptr)
            m_intervalMgr->runFastTimers();
        return handlersWantPass;
    }
    return 1;
}

int CorePlayer::advanceFrame() {
    adaptRenderRate();
    m_lastFrameTimeMs = m_tickTimeMs;
    // Glyphs unused for a while leave the text engine's caches.
    if (m_glyphEngine != nullptr)
        m_glyphEngine->frameAdvanced(uint32_t(m_tickTimeMs));
    // A drag selection scrolls while the pointer stays outside its field.
    if (DisplayList* list = displayList())
        list->tickPointerField();
    // Pixel holders unused for a while leave the bitmap cache.
    m_bitmapCache.tick();
    scheduleNextFrame();
    if (m_framesDue >= 2)
        m_framesSkipped += m_framesDue - 1;
    m_framesAdvanced += m_framesDue;
    while (m_framesDue > 0) {
        m_framesDue--;
        advanceTimelines();
        enterFramePass();
        afterEnterFrame();
        if (m_intervalMgr != nullptr)
            m_intervalMgr->runTimers();
        if (m_quitRequested)
            return 1;
        // The nodes the frame placed get their script objects, and the
        // frame's scripts and events run, once the timers have had theirs.
        if (m_scriptHooks != nullptr)
            m_scriptHooks->executeQueuedActions();
        callPendingLoadInits();
    }
    updateBoundTextFields();
    // Closes asked for inside a shared object's handler happen here, once
    // the handler has returned.
    if (m_sharedObjects != nullptr)
        m_sharedObjects->processSharedObjects(SharedObjectList::kFrameAdvance);
    // The remote calls the frame made go out as one post per connection.
    flushRemotingConnections();
    processURLRequests(false);
    refreshRollOver();
    return 1;
}

void CorePlayer::advanceTimelines() {
    for (ScriptPlayer* movie = m_rootPlayer; movie != nullptr; movie = movie->nextLevel())
        if (!isHeldBackByStreamSound(movie))
            movie->advanceFrame();
    // Movies loaded into clips play where their clip stood; streamed sound
    // files play unseen.
    for (ScriptPlayer* movie = m_retiredPlayers; movie != nullptr; movie = movie->nextLevel())
        if ((movie->rootNode() != nullptr || movie->isStreamedSoundFile()) && !isHeldBackByStreamSound(movie))
            movie->advanceFrame();
    // Then the sprites' timelines, in the order they were made (a parent's
    // before its children's). A sprite placed by this frame's tags showed
    // its first frame as it was placed, and moves on from the next.
    TimelineTableIterator walk;
    walk.startInListOrder(m_timelines);
    while (ScriptThread* timeline = walk.next()) {
        if (timeline == timeline->scriptPlayer() || isHeldBackByStreamSound(timeline))
            continue;
        timeline->advanceFrame();
        if (m_quitRequested)
            return;
    }
}

void CorePlayer::enterFramePass() {
    if (m_scriptHooks == nullptr)
        return;
    // Listeners may open or close stages: the walk then ends.
    ScriptThreadListIterator stages(m_displayLists, true);
    while (DisplayList* stage = stages.next())
        m_scriptHooks->dispatchEnterFrame(stage);
}

void CorePlayer::scheduleNextFrame() {
    const double period = std::max(framePeriodMs(), kShortestFramePeriodMs);
    m_frameClockMs += m_framesDue * period;
    // A tick far from the clock (a stall, a clock that wrapped) re-phases
    // the clock onto the tick instead of running a burst of frames.
    const double distance = double(frameclock::difference(m_tickTimeMs, m_frameClockMs));
    if (distance > 2 * period || distance < -2 * period) {
        const double phase = std::fmod(-distance, period);
        m_frameClockMs = m_tickTimeMs + (phase < 0 ? period + phase : phase);
    }
    m_nextFrameDueMs = m_frameClockMs;
}

bool CorePlayer::restartFrameTimer() {
    if (!m_contentReady)
        return false;
    double period = framePeriodMs();
    // Hidden media cap the rate.
    if (m_frameRateCap > 0 && period > 0 && period < 1000.0 / m_frameRateCap)
        period = 1000.0 / m_frameRateCap;
    int32_t value = int32_t(std::lrint(period * 200.0));
    if (value < 1)
        value = 100;
    return startFrameTimer(value);
}

void CorePlayer::stopFrameTimer() {
    if (m_frameTimerCount != 0)
        stopPlatformTimer();
    m_frameTimerCount = 0;
}

bool CorePlayer::startFrameTimer(int32_t value) {
    m_frameTimerValue = value < 1 ? 1 : value;
    if (m_frameTimerCount == 0 && startPlatformTimer(m_frameTimerValue, 400))
        m_frameTimerCount = 1;
    return m_frameTimerCount != 0;
}

// ---- Base behaviours of the frame step's virtual operations ----

bool CorePlayer::isApplicationActive() {
    return true;
}

bool CorePlayer::hasBackgroundMode() {
    return true;
}

void CorePlayer::afterEnterFrame() {}

void CorePlayer::serviceSounds() {}
