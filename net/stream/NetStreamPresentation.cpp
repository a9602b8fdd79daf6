// Putting a stream's frames on screen: the frame due at the stream's time
// is asked of the component each step and handed to the display, a new
// size is reported once, and script hears "render" after a step that
// showed one.
#include <string>
#include <utility>

#include "net/stream/NetStreamEngine.h"

namespace {

// Later than any frame: the component answers its newest.
constexpr int32_t kNewestFrameTime = 0x7FFFFFFE;

}  // namespace

bool NetStreamEngine::presentFrame(int32_t timeMs) {
    const bool ended = m_serverStopped.load();
    if (m_bufferTime != 0 && m_buffer.buffering() && !ended && !m_needFirstFrame)
        return false;
    if (m_timeJumpPending.load() && m_pendingStartTime.load() < 0)
        return false;
    // Without a buffer and without sound to keep time by, the newest
    // frame is the one due.
    if (directFeed() && m_audioCodecByte.load() == kNoTrack)
        timeMs = kNewestFrameTime;
    FrameInfo frame;
    if (m_component->getFrame(timeMs, frame, m_needFirstFrame) == 0 || !frame.holdsFrame())
        return false;
    if (m_awaitingTargetFrame && m_seekTarget >= 0 && int64_t(frame.time) >= m_seekTarget)
        completeAwaitedTarget();
    m_framePresented = true;
    m_lastFrameTime.store(int32_t(frame.time));
    m_needFirstFrame = false;
    if (m_videoOutput && !m_videoOutput->showFrame(frame)) {
        m_component->releaseFrame(frame);
        return false;
    }
    // The display holds the new frame: only the component's old one goes.
    if (m_currentFrame.holdsFrame())
        m_component->releaseFrame(m_currentFrame);
    m_currentFrame = frame;
    m_presentedFrameKey = frame.time;
    if (frame.width != m_videoWidth || frame.height != m_videoHeight)
        dimensionChange(frame.width, frame.height);
    return true;
}

void NetStreamEngine::releaseCurrentFrame() {
    if (!m_currentFrame.holdsFrame())
        return;
    if (m_videoOutput)
        m_videoOutput->dropCurrentFrame();
    m_component->releaseFrame(m_currentFrame);
    m_currentFrame = FrameInfo();
}

void NetStreamEngine::dimensionChange(int32_t width, int32_t height) {
    setVideoSize(width, height);
    dispatchStatus("NetStream.Video.DimensionChange", "status", nullptr);
}

void NetStreamEngine::reportPresented() {
    if (!std::exchange(m_framePresented, false))
        return;
    if (m_contentVersion >= kRenderEventVersion)
        dispatchRender();
}

void NetStreamEngine::completeAwaitedTarget() {
    m_seekCompletePending = true;
    m_completedTarget = m_seekTarget;
    m_awaitingTargetFrame = false;
    m_seekTarget = -1;
}

void NetStreamEngine::reportSeekComplete() {
    if (!std::exchange(m_seekCompletePending, false))
        return;
    const bool step = std::exchange(m_stepInProgress, false);
    // The step's text runs into its target, the seek's has a space.
    const std::string description = (step ? "Step Complete" : "Seek Complete ") + std::to_string(m_completedTarget);
    dispatchStatus(step ? "NetStream.Step.Complete" : "NetStream.Seek.Complete", "status", description.c_str());
}
