#include "platform/ios/player/CTStageView.h"

#include <cmath>
#include <utility>

#include "platform/ios/player/CTPlayer.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/DisplayLink.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/SystemVersion.h"
#include "platform/ioskit/Timer.h"

namespace {

// The fallback timer's period per frame interval: a refresh, or a quarter
// second for the slow drive.
constexpr double kRefreshSeconds = 1.0 / 60;
constexpr double kSlowDriveSeconds = 1.0 / 4;

}  // namespace

CTStageView::CTStageView() = default;

CTStageView::CTStageView(int32_t width, int32_t height, int32_t scale) : m_scale(scale) {
    m_frame = m_bounds = {0, 0, float(width), float(height)};
    setContentSize(float(width), float(height));
}

CTStageView::CTStageView(const CTViewRect& frame)
    : m_scale(int32_t(ioskit::currentDevice().screenScale)),
      m_displayLinkSupported(ioskit::systemVersionAtLeast(kDisplayLinkSystemVersion)) {
    m_frame = frame;
    m_bounds = {0, 0, frame.width, frame.height};
    m_layer.setOpaque(true);
    startAnimation(false);
}

CTStageView::~CTStageView() {
    stopAnimation();
    if (m_player != nullptr && m_player->getStageView() == this)
        m_player->attachStageView(nullptr);
}

CTPlayer* CTStageView::currentPlayer() {
    if (m_player == nullptr && m_playerSource)
        m_player = m_playerSource();
    return m_player;
}

void CTStageView::startAnimation(bool slow) {
    if (m_displayLink != nullptr || m_animationTimer != nullptr)
        return;
    if (m_displayLinkSupported && !slow) {
        m_displayLink = std::make_unique<ioskit::DisplayLink>([this] { displayTimerDraw(); });
        m_displayLink->start();
        return;
    }
    const double period = m_animationFrameInterval * (slow ? kSlowDriveSeconds : kRefreshSeconds);
    m_animationTimer = ioskit::Timer::scheduled(period, true, [this] { displayTimerDraw(); });
}

void CTStageView::stopAnimation() {
    if (m_displayLink != nullptr) {
        m_displayLink->stop();
        m_displayLink.reset();
    }
    if (m_animationTimer != nullptr) {
        m_animationTimer->invalidate();
        m_animationTimer.reset();
    }
}

void CTStageView::restartAnimation(bool slow) {
    stopAnimation();
    startAnimation(slow);
}

void CTStageView::displayTimerDraw() {
    if (CTPlayer* player = currentPlayer())
        player->onDisplayTimer();
}

bool CTStageView::isDrivenByDisplayLink() const {
    return m_displayLink != nullptr;
}

bool CTStageView::isDrivenByTimer() const {
    return m_animationTimer != nullptr;
}

void CTStageView::setFrame(const CTViewRect& frame) {
    m_frame = frame;
    m_bounds = {m_bounds.x, m_bounds.y, frame.width, frame.height};
    sizeLayerToFit();
}

void CTStageView::setContentSize(float width, float height) {
    m_contentWidth = width;
    m_contentHeight = height;
    sizeLayerToFit();
}

float CTStageView::scaleFactorX() const {
    return m_contentWidth > 0 ? m_bounds.width / m_contentWidth : 1;
}

float CTStageView::scaleFactorY() const {
    return m_contentHeight > 0 ? m_bounds.height / m_contentHeight : 1;
}

void CTStageView::getPixelSize(int32_t* width, int32_t* height) const {
    *width = int32_t(m_contentWidth * float(m_scale));
    *height = int32_t(m_contentHeight * float(m_scale));
}

void CTStageView::sizeLayerToFit() {
    int32_t pixelWidth = 0;
    int32_t pixelHeight = 0;
    getPixelSize(&pixelWidth, &pixelHeight);
    m_layer.setBounds(pixelWidth, pixelHeight);
    m_layer.setPosition(m_bounds.width / 2, m_bounds.height / 2);
    if (m_autoScalesContent)
        m_layer.setScaleTransform(scaleFactorX(), scaleFactorY());
    m_bounds = {0, 0, m_bounds.width, m_bounds.height};
}

void CTStageView::didLoad() {
    m_didLoadCount++;
    setFrame(m_frame);
    ioskit::NotificationCenter::defaultCenter().post(kDidLoadNotification, this);
}

int32_t CTStageView::pendingOrientation() const {
    return m_orientationChain != nullptr ? m_orientationChain->pendingOrientation() : 0;
}

int32_t CTStageView::deviceOrientation() const {
    return m_orientationChain != nullptr ? m_orientationChain->deviceOrientation() : 0;
}

void CTStageView::setOrientation(int32_t orientation) {
    if (m_orientationChain != nullptr)
        m_orientationChain->setOrientation(orientation);
}

void CTStageView::setAutoOrients(bool on) {
    if (m_orientationChain != nullptr)
        m_orientationChain->setAutoOrients(on);
}

void CTStageView::setAspectRatio(int32_t aspectRatio) {
    if (m_orientationChain != nullptr)
        m_orientationChain->setAspectRatio(aspectRatio);
}

void CTStageView::setFullScreen(bool fullScreen) {
    if (m_fullScreenChain != nullptr)
        m_fullScreenChain->setFullScreen(fullScreen);
}

CTViewRect CTStageView::frameInWindow() const {
    return m_fullScreenChain != nullptr ? m_fullScreenChain->rootViewFrame() : m_frame;
}

void CTStageView::updateFullScreenRect() {
    if (m_fullScreenChain == nullptr)
        return;
    // The screen's bounds in portrait points (the keyboard scroll's
    // transform leaves the screen alone); a landscape stage is letterboxed
    // across them.
    const ioskit::DeviceProfile& device = ioskit::currentDevice();
    const float width = float(device.screenWidth);
    const float height = float(device.screenHeight);
    const bool landscape = m_currentOrientation == 3 || m_currentOrientation == 4;
    const CTViewRect screen{0, 0, width, height};
    CTFullScreenSource source;
    const CTFullScreenSource* sourcePointer = nullptr;
    if (m_player != nullptr) {
        const SRECT& rect = m_player->stageRect();
        source = {rect.xmin, rect.xmax, rect.ymin, rect.ymax};
        sourcePointer = &source;
    }
    CTViewRect frame = fullScreenRect(screen, width, height, landscape, isFullScreen(), sourcePointer);
    // The desktop's window turned with the interface: the root view's frame
    // is in its turned axes.
    if (landscape) {
        std::swap(frame.x, frame.y);
        std::swap(frame.width, frame.height);
    }
    m_fullScreenChain->setRootViewFrame(frame);
}

CTViewRect CTStageView::fullScreenRect(const CTViewRect& screenRect, float screenWidth, float screenHeight,
                                       bool landscape, bool fullScreen, const CTFullScreenSource* source) {
    CTViewRect rect = screenRect;
    // An empty source has xmin 0x7FFFFFF; one without area gives no aspect.
    if (!fullScreen || source == nullptr || source->xmin == 0x7FFFFFF || source->xmax <= source->xmin ||
        source->ymax <= source->ymin)
        return rect;
    if (landscape) {
        std::swap(rect.x, rect.y);
        std::swap(rect.width, rect.height);
        std::swap(screenWidth, screenHeight);
    }
    const float sourceWidth = float(source->xmax - source->xmin);
    const float sourceHeight = float(source->ymax - source->ymin);
    const float fx = screenWidth / sourceWidth;
    const float fy = screenHeight / sourceHeight;
    if (fx < fy) {
        rect.height = std::rint(fx * sourceHeight);
        rect.y = rect.y + (screenHeight - rect.height) * 0.5f;
    } else {
        rect.width = std::rint(fy * sourceWidth);
        rect.x = rect.x + (screenWidth - rect.width) * 0.5f;
    }
    if (landscape) {
        std::swap(rect.x, rect.y);
        std::swap(rect.width, rect.height);
    }
    return rect;
}
