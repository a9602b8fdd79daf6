#include "platform/ios/shell/CTStandaloneViewController.h"

#include "display/DisplayList.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageViewController.h"
#include "platform/ios/player/CTViewClient.h"
#include "platform/ios/player/CTViewInput.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/Timer.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/PlayerAvmCore.h"
#include "player/view/View.h"

CTStandaloneViewController::CTStandaloneViewController(CTAppController& delegate, const CTViewRect& frame)
    : m_delegate(delegate), m_bounds{0, 0, frame.width, frame.height}, m_rootViewFrame(frame) {
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
    m_rules.aspectRatio = descriptor.wantsPortrait()    ? orientationrules::kAspectPortrait
                          : descriptor.wantsLandscape() ? orientationrules::kAspectLandscape
                                                        : orientationrules::kAspectAny;
    m_rules.autoOrients = descriptor.autoOrients();
    m_rules.isPad = descriptor.isPadDevice();
    m_fullScreen = descriptor.wantsFullScreen();
    ioskit::setStatusBarHidden(m_fullScreen);
    m_loadObserver = ioskit::NotificationCenter::defaultCenter().addObserver(
        CTStageView::kDidLoadNotification, [this](const void* object) {
            if (object == m_stageView.get())
                stageLoaded();
        });
    m_stageView = std::make_unique<CTStageView>(frame);
    m_stageView->setAutoScalesContent(false);
    m_stageView->setFullScreenChain(this);
    m_stageViewController = std::make_unique<CTStageViewController>(*m_stageView);
    m_orientation = m_delegate.launchOrientation();
    m_delegate.stopListeningForLaunchRotation();
    setOrientation(m_orientation);
}

CTStandaloneViewController::~CTStandaloneViewController() {
    for (const std::shared_ptr<ioskit::Timer>& turn : m_nextTurns)
        turn->invalidate();
    ioskit::NotificationCenter::defaultCenter().removeObserver(m_loadObserver);
    unbindPlayer();
}

void CTStandaloneViewController::bindPlayer(CTPlayer* player) {
    unbindPlayer();
    if (player == nullptr)
        return;
    m_player = player;
    m_stageView->setPlayer(player);
    player->attachStageView(m_stageView.get());
    m_viewClient = std::make_unique<CTViewClient>(player);
    m_playerView = std::make_unique<coreplayer::View>(player->displayList(), m_viewClient.get());
    // Escape leaves full screen before script hears it.
    player->viewInput().setFullScreenClient([this] { return isFullScreen(); },
                                            [this] { m_playerView->setFullScreen(false, false); });
    updateLayout(false);
}

void CTStandaloneViewController::unbindPlayer() {
    if (m_player == nullptr)
        return;
    if (m_playerView != nullptr) {
        // The view drops its display context inside the player's collector.
        PlayerEntryGuard guard(m_player);
        guard.run([&] { m_playerView.reset(); });
        m_playerView.reset();
    }
    m_viewClient.reset();
    m_player->viewInput().setFullScreenClient(nullptr, nullptr);
    m_player->attachStageView(nullptr);
    m_stageView->setPlayer(nullptr);
    m_player = nullptr;
}

void CTStandaloneViewController::onNextTurn(std::function<void()> work) {
    std::erase_if(m_nextTurns, [](const std::shared_ptr<ioskit::Timer>& turn) { return !turn->isValid(); });
    m_nextTurns.push_back(ioskit::Timer::scheduled(0, false, std::move(work)));
}

void CTStandaloneViewController::stageLoaded() {
    m_stageLoadCodeReady = true;
    if (m_reorienting)
        return;
    updateLayout(true);
    onNextTurn([this] { unhideView(); });
}

void CTStandaloneViewController::unhideView() {
    if (m_stageLoaded)
        return;
    m_stageLoaded = true;
    if (m_pendingOrientation != 0 && m_pendingOrientation != m_orientation)
        setOrientation(m_pendingOrientation);
    m_delegate.stageLoaded();
}

void CTStandaloneViewController::setBounds(const CTViewRect& bounds) {
    m_bounds = bounds;
    updateLayout(!m_stageLoaded && m_stageLoadCodeReady);
    if (m_reorienting && m_player != nullptr && m_player->displayList() != nullptr) {
        PlayerEntryGuard guard(m_player);
        guard.run([&] { m_player->displayList()->invalidateAll(); });
    }
}

void CTStandaloneViewController::updateLayout(bool renderNow) {
    // The player's content size is the view's bounds, in whole points; the
    // player view maps the stage into it.
    m_stageView->setContentSize(float(int32_t(m_bounds.width)), float(int32_t(m_bounds.height)));
    if (m_playerView == nullptr)
        return;
    PlayerEntryGuard guard(m_player);
    guard.run([&] { m_playerView->updateLayout(renderNow ? coreplayer::View::kLayoutRenderNow : 0); });
}

int32_t CTStandaloneViewController::apiVersionCode() const {
    return m_player != nullptr ? m_player->minApiVersion() : 36;
}

int32_t CTStandaloneViewController::supportedInterfaceOrientations() const {
    orientationrules::OrientationState state = m_rules;
    state.stageShown = m_stageLoaded;
    return orientationrules::supportedInterfaceOrientations(state);
}

bool CTStandaloneViewController::shouldAutorotateAsPerAspectRatio(int32_t orientation) const {
    return orientationrules::shouldAutorotateAsPerAspectRatio(m_rules.aspectRatio, apiVersionCode(),
                                                              orientation);
}

void CTStandaloneViewController::setOrientation(int32_t orientation) {
    if (m_stageLoaded && !m_reorienting && orientation != 0 && orientation != m_orientation) {
        ioskit::NotificationCenter::defaultCenter().post(kWillRotateNotification, this);
        const int32_t before = m_orientation;
        m_reorienting = true;
        m_pendingOrientation = orientation;
        // The rotation's animation ends at once, on the next turn.
        onNextTurn([this, before, orientation] {
            if (m_orientation == orientation)
                return;
            m_orientation = orientation;
            didReorientFromOrientation(before);
        });
    }
    m_pendingOrientation = orientation;
}

void CTStandaloneViewController::willRotate(int32_t orientation) {
    m_pendingOrientation = orientation;
    m_reorienting = true;
}

void CTStandaloneViewController::didRotate() {
    const int32_t before = m_orientation;
    m_orientation = m_pendingOrientation;
    didReorientFromOrientation(before);
}

void CTStandaloneViewController::didReorientFromOrientation(int32_t) {
    m_reorienting = false;
    if (m_stageLoaded) {
        updateLayout(false);
        m_stageView->updateOrientation(m_orientation);
        if (m_player != nullptr && m_player->displayList() != nullptr) {
            PlayerEntryGuard guard(m_player);
            guard.run([&] { m_player->displayList()->invalidateAll(); });
        }
        ioskit::NotificationCenter::defaultCenter().post(kDidRotateNotification, this);
    } else if (m_stageLoadCodeReady) {
        onNextTurn([this] { stageLoaded(); });
    }
    if (m_fullScreenChangePending) {
        m_fullScreenChangePending = false;
        setFullScreen(!m_fullScreen);
    }
}

void CTStandaloneViewController::setFullScreen(bool fullScreen) {
    if (fullScreen == m_fullScreen)
        return;
    if (m_reorienting) {
        m_fullScreenChangePending = true;
        return;
    }
    m_fullScreen = fullScreen;
    ioskit::setStatusBarHidden(fullScreen);
    m_stageView->updateFullScreenRect();
    if (m_playerView != nullptr)
        dispatchFullScreen();
}

void CTStandaloneViewController::setRootViewFrame(const CTViewRect& frame) {
    m_rootViewFrame = frame;
    setBounds(CTViewRect{0, 0, frame.width, frame.height});
    updateLayout(true);
}

void CTStandaloneViewController::dispatchFullScreen() {
    QORRuntime* runtime = m_delegate.runtime();
    PlayerScript::PlayerAvmCore* core = runtime != nullptr ? runtime->avmCore() : nullptr;
    if (core == nullptr || core->getStageObject() == nullptr)
        return;
    const bool interactive = m_playerView->isFullScreenInteractive();
    PlayerEntryGuard guard(m_player);
    guard.run([&] { core->dispatchFullScreen(core->getStageObject(), m_fullScreen, interactive); });
}
