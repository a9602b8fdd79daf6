// The player's account of its own performance: the statistics gathered at
// the end of each frame step, the statistics line written to the player
// statistics log, and the start of frame timing.
#include <cmath>
#include <cstring>

#include "content/ScriptPlayer.h"
#include "memory/GCHeap.h"
#include "player/CorePlayer.h"
#include "player/FrameClock.h"
#include "player/util/ZarvoString.h"
#include "settings/PlayerLog.h"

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
    int32_t width = 0;
    int32_t height = 0;
    ScriptPlayer* root = m_rootPlayer;
    if (root == nullptr || !root->getMovieSize(&width, &height))
        width = height = 0;
    const int32_t time = frameclock::difference(m_tickTimeMs, m_statsStartMs);
    // The achieved rate, rounded half up to two decimals.
    const double averageFps = std::floor((m_framesAdvanced * 1000.0 / time + 0.005) * 100.0) / 100.0;
    ZarvoString line;
    line.format(
        "ver=%d,mode=%s,vm=%d,w=%d,h=%d,expfps=%f,avgfps=%f,time=%d,frames=%d,skips=%d,heap=%d,script=%d,"
        "render=%d,url=\"%s\"\r\n",
        getContentVersion(), "cpu", root != nullptr && root->isScriptVersion3() ? 3 : 2, width, height,
        root != nullptr ? root->frameRate() : 0.0, averageFps, time, m_framesAdvanced, m_framesSkipped,
        int32_t(m_peakHeapBytes >> 10), m_totalScriptMs, m_totalRenderMs,
        root != nullptr ? root->url() : nullptr);
    playerLog(kPlayerStatisticsLog, "%s", line.c_str());
}

const char* CorePlayer::movieFileName() const {
    const char* url = m_rootPlayer != nullptr ? m_rootPlayer->url() : nullptr;
    const char* slash = url != nullptr ? std::strrchr(url, '/') : nullptr;
    return slash != nullptr ? slash + 1 : "Unknown";
}
