// The player's account of its own performance: the statistics gathered at
// the end of each frame step, the statistics line written to the player
// statistics log, and the start of frame timing.
#include <cmath>
#include <cstring>

#include "content/ScriptPlayer.h"
#include "memory/GCHeap.h"
#include "player/CorePlayer.h"
#include "player/FrameClock.h"
#include "player/StatisticsLine.h"
#include "player/util/ZarvoString.h"
#include "settings/PlayerLog.h"
#include "vm/strings/StringText.h"

namespace {

constexpr int32_t kHeapSampleIntervalMs = 1000;
// The periodic line comes once the interval is passed, not when it is met.
constexpr int32_t kStatsLineIntervalMs = 10001;
constexpr int32_t kFirstRenderAdaptDelayMs = 500;

}  // namespace

void CorePlayer::startFrameTiming() {
    if (m_started || !restartFrameTimer())
        return;
    m_started = true;
    const int32_t now = getTimeMs();
    m_tickTimeMs = now;
    m_frameClockMs = m_nextFrameDueMs = now;
    m_lastRenderTimeMs = getTimeMs();
    m_lastFrameTimeMs = int32_t(std::lrint(m_frameClockMs));
    m_nextRenderAdaptMs = m_lastFrameTimeMs + kFirstRenderAdaptDelayMs;
    m_renderDivisor = 8;
    m_renderIntervalMs = 0;
    m_framesDue = 1;
    scheduleNextFrame();
    m_framesDue = 0;
    sendStartMetrics();
}

void CorePlayer::sendStartMetrics() {
    using Kind = Telemetry::MetricKind;
    Telemetry& telemetry = m_telemetry;
    if (!telemetry.isActive())
        return;
    ScriptPlayer* root = m_rootPlayer;
    int32_t width = 0;
    int32_t height = 0;
    if (root == nullptr || !root->getStageSizePixels(&width, &height))
        width = height = 0;
    telemetry.sendMarker(".swf.start");
    telemetry.sendStringMetric(".swf.name", movieFileName());
    telemetry.sendMetric(".swf.rate", int64_t(std::lrint(framePeriodMs() * 1000.0)), Kind::kUnsigned);
    telemetry.sendMetric(".swf.vm", root != nullptr && root->isScriptVersion3() ? 3 : 2);
    telemetry.sendMetric(".swf.width", width);
    telemetry.sendMetric(".swf.height", height);
    telemetry.sendMetric(".swf.playerversion", getContentVersion());
    const Nerith::UTF8Text displayName(applicationDisplayName());
    telemetry.sendStringMetric(".swf.displayname", displayName.c_str());
}

void CorePlayer::stopFrameTiming() {
    if (m_started && (playerLogMask() & (1u << kPlayerStatisticsLog)) != 0)
        writeTelemetryLine(1);
    m_started = false;
    m_statsStartMs = 0;
    m_statsStepEndMs = 0;
    m_framesAdvanced = 0;
    m_framesSkipped = 0;
    m_peakHeapBytes = 0;
    m_lastHeapSampleMs = 0;
    m_lastStatsLineMs = 0;
    m_totalRenderMs = 0;
    m_totalScriptMs = 0;
}

void CorePlayer::recordStatistics() {
    if (m_statsStartMs == 0)
        m_statsStartMs = getTimeMs();
    const int32_t now = getTimeMs();
    m_totalRenderMs += frameclock::difference(now, m_statsStepEndMs);
    m_totalScriptMs += frameclock::difference(m_statsStepEndMs, m_tickTimeMs);
    if (frameclock::difference(m_tickTimeMs, m_lastHeapSampleMs) > kHeapSampleIntervalMs) {
        const uint32_t heap = uint32_t(TXgc::GCHeap::instance()->usedPages() * TXgc::kPageSize);
        if (heap > m_peakHeapBytes)
            m_peakHeapBytes = heap;
        m_lastHeapSampleMs = m_tickTimeMs;
    }
    if (frameclock::difference(m_tickTimeMs, m_lastStatsLineMs) >= kStatsLineIntervalMs) {
        writeTelemetryLine(2);
        m_lastStatsLineMs = m_tickTimeMs;
    }
}

void CorePlayer::writeTelemetryLine(int32_t kind) {
    if (kind == 1)
        writeStatsLine();
}

void CorePlayer::writeStatsLine() {
    StatisticsLine line;
    ScriptPlayer* root = m_rootPlayer;
    line.contentVersion = getContentVersion();
    if (root != nullptr) {
        line.vm = root->isScriptVersion3() ? 3 : 2;
        if (!root->getStageSizePixels(&line.width, &line.height))
            line.width = line.height = 0;
        line.expectedFps = root->frameRate();
        line.url = root->url();
    }
    line.time = frameclock::difference(m_tickTimeMs, m_statsStartMs);
    line.frames = m_framesAdvanced;
    line.skips = m_framesSkipped;
    line.peakHeapBytes = m_peakHeapBytes;
    line.scriptMs = m_totalScriptMs;
    line.renderMs = m_totalRenderMs;
    ZarvoString text;
    line.format(text);
    playerLog(kPlayerStatisticsLog, "%s", text.c_str());
}

const char* CorePlayer::movieFileName() const {
    const char* url = m_rootPlayer != nullptr ? m_rootPlayer->url() : nullptr;
    const char* slash = url != nullptr ? std::strrchr(url, '/') : nullptr;
    return slash != nullptr ? slash + 1 : "Unknown";
}
