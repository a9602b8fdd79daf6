// The end of a frame step: the render pass with its timing averages, the
// adaptive render interval and the automatic quality.
#include <cmath>

#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "platform/ios/player/CTGlobals.h"
#include "player/CorePlayer.h"
#include "player/FrameClock.h"
#include "player/view/View.h"
#include "settings/PlayerLog.h"

namespace {

// Samples above it (a stall, a debugger halt) would swamp the averages.
constexpr uint32_t kAverageCap = 30000;
constexpr int32_t kRenderAdaptIntervalMs = 500;
constexpr int32_t kQualityLow = 0;
constexpr int32_t kQualityMedium = 1;
constexpr int32_t kQualityHigh = 2;
constexpr int32_t kQualitySamplesBeforeChange = 5;
constexpr int32_t kFramesBetweenQualityChanges = 11;

}  // namespace

void CorePlayer::updateFrameStatistics() {
    m_statsStepEndMs = getTimeMs();
    const int32_t sinceRender = frameclock::difference(m_statsStepEndMs, m_lastRenderTimeMs);
    if (sinceRender < m_minRenderIntervalMs)
        return;
    if (sinceRender < m_renderIntervalMs) {
        m_framesSkipped++;
    } else {
        m_lastRenderTimeMs = m_statsStepEndMs;
        renderViews();
        m_renderCount++;
        m_renderTimeAverage.add(uint32_t(frameclock::difference(getTimeMs(), m_statsStepEndMs)), kAverageCap);
    }
    m_scriptTimeAverage.add(uint32_t(frameclock::difference(m_statsStepEndMs, m_tickTimeMs)), kAverageCap);
    if ((playerLogMask() & (1u << kPlayerStatisticsLog)) != 0)
        recordStatistics();
}

void CorePlayer::renderViews() {
    if (m_displayList != nullptr && m_displayList->view() != nullptr)
        m_displayList->view()->renderNow();
}

void CorePlayer::setStageRect(const SRECT& rect) {
    constexpr int32_t kLargestSide = 2880;
    SRECT clamped = rect;
    if (!clamped.isEmpty()) {
        if (int64_t(clamped.xmax) - clamped.xmin >= kLargestSide)
            clamped.xmax = clamped.xmin + kLargestSide;
        if (int64_t(clamped.ymax) - clamped.ymin >= kLargestSide)
            clamped.ymax = clamped.ymin + kLargestSide;
    }
    const bool changed = clamped.xmin != m_stageRect.xmin || clamped.xmax != m_stageRect.xmax ||
                         clamped.ymin != m_stageRect.ymin || clamped.ymax != m_stageRect.ymax;
    m_stageRect = clamped;
    coreplayer::View* view = m_displayList != nullptr ? m_displayList->view() : nullptr;
    if (changed && view != nullptr && view->isFullScreen()) {
        view->fullScreenSourceChanged();
        view->updateLayout(2);
    }
}

void CorePlayer::adaptRenderRate() {
    const ConfigSettings& config = m_globals->config;
    if (config.adaptRateEnable == 0) {
        m_renderIntervalMs = 0;
        return;
    }
    m_frameIntervalAverage.add(uint32_t(frameclock::difference(m_tickTimeMs, m_lastFrameTimeMs)),
                               kAverageCap);
    if (m_framesDue >= 2) {
        m_renderIntervalMs = 0;
        m_renderDivisor = 8;
        return;
    }
    if (frameclock::difference(m_tickTimeMs, m_nextRenderAdaptMs) <= 0)
        return;
    m_nextRenderAdaptMs = m_tickTimeMs + kRenderAdaptIntervalMs;

    const int32_t target = std::max(int32_t(std::lrint(framePeriodMs())), config.adaptRateMax);
    const int32_t interval8 = int32_t(m_frameIntervalAverage.sum & ~7u);
    if (m_renderIntervalMs == 0 && int32_t(m_frameIntervalAverage.average()) <= config.adaptRateTrigger)
        return;
    int32_t script8 = int32_t(m_scriptTimeAverage.sum & ~7u);
    if (m_scriptTimeAverage.average() == 0)
        script8 = 8;
    const int32_t render = int32_t(m_renderTimeAverage.average());
    const int32_t render8 = 8 * render;
    int32_t n = 8;
    int32_t cut = 0;
    int32_t span = 0;
    for (;;) {
        span = script8 + render8 + cut;
        if (span / n >= config.adaptRateMinRender || n - 1 < 1 || (script8 + 7 * render + cut) / 8 < target)
            break;
        cut -= render;
        n--;
    }
    if (cut < 0 && interval8 - span > interval8 / 4)
        m_renderIntervalMs = span / n;
    else if (n > m_renderDivisor)
        m_renderIntervalMs = n == 8 ? 0 : span / n;
    if (n != m_renderDivisor)
        m_renderDivisor = int16_t(n);
}

void CorePlayer::adaptFrameRate() {
    if (!m_autoQuality)
        return;
    const int32_t elapsed = frameclock::difference(getTimeMs(), m_tickTimeMs);
    const double period = framePeriodMs();
    if (elapsed > period || m_framesDue >= 2)
        m_lateFrames++;
    else if (elapsed < std::lrint(period * 0.25))
        m_earlyFrames++;
    m_qualitySamples++;
    if (m_qualitySamples >= kQualitySamplesBeforeChange &&
        m_framesSinceQualityChange >= kFramesBetweenQualityChanges) {
        // Falling goes all the way to LOW; rising stops at MEDIUM, so a
        // run of early frames never brings back the costliest quality.
        if (m_quality == kQualityHigh && 3 * m_lateFrames > m_qualitySamples) {
            m_quality = kQualityLow;
            m_framesSinceQualityChange = 0;
        } else if (m_quality != kQualityHigh && 3 * m_earlyFrames > m_qualitySamples) {
            m_quality = kQualityMedium;
            m_framesSinceQualityChange = 0;
        }
    }
    m_framesSinceQualityChange++;
}
