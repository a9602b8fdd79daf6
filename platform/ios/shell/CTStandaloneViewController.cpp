#include "platform/ios/shell/CTStandaloneViewController.h"

#include <atomic>

#include "display/DisplayList.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageViewController.h"
#include "platform/ios/player/CTViewClient.h"
#include "platform/ios/player/CTViewInput.h"
#include "platform/ios/player/StageOrientationNames.h"
#include "platform/ios/shell/CTAppController.h"
#include "platform/ios/shell/CTViewRotationContext.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/DeviceOrientation.h"
#include "platform/ioskit/NotificationCenter.h"
#include "platform/ioskit/SoftKeyboard.h"
#include "platform/ioskit/Timer.h"
#include "player/ComponentFactory.h"
#include "player/PlayerEntryGuard.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/StageOrientation.h"
#include "player/view/View.h"

CTStandaloneViewController::CTStandaloneViewController(CTAppController& delegate, const CTViewRect& frame)
    : m_delegate(delegate), m_bounds{0, 0, frame.width, frame.height}, m_rootViewFrame(frame) {
    // The aspect ratio and auto-orientation come from the descriptor
    // through the player's view client (bindPlayer).
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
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
    m_stageView->setOrientationChain(this);
    m_stageViewController = std::make_unique<CTStageViewController>(*m_stageView);
    m_orientation = m_delegate.launchOrientation();
    m_delegate.stopListeningForLaunchRotation();
    setOrientation(m_orientation);
}

CTStandaloneViewController::~CTStandaloneViewController() {
    for (const std::shared_ptr<ioskit::Timer>& turn : m_nextTurns)
        turn->invalidate();
    ioskit::NotificationCenter::defaultCenter().removeObserver(m_loadObserver);
    stopListeningForRotation();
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
    m_playerView = player->componentFactory().createView(player, m_viewClient.get());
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

void CTStandaloneViewController::afterDelay(double seconds, std::function<void()> work) {
    std::erase_if(m_nextTurns, [](const std::shared_ptr<ioskit::Timer>& turn) { return !turn->isValid(); });
    m_nextTurns.push_back(ioskit::Timer::scheduled(seconds, false, std::move(work)));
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
    startListeningForRotation();
    const int32_t device = deviceOrientation();
    if (m_rules.autoOrients && m_rules.isPad && device >= 1 && device <= 4 && device != m_orientation &&
        shouldAutorotateToInterfaceOrientation(device))
        setOrientation(device);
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

namespace {

// The last device orientation seen, for the whole process.
std::atomic<int32_t> g_deviceOrientation{0};

// The mask bit of an interface orientation.
int32_t maskOf(int32_t orientation) {
    constexpr int32_t kMasks[] = {0, 2, 4, 16, 8};
    return orientation >= 0 && orientation <= 4 ? kMasks[orientation] : 0;
}

}  // namespace

int32_t CTStandaloneViewController::deviceOrientation() const {
    return g_deviceOrientation.load();
}

void CTStandaloneViewController::startListeningForRotation() {
    if (m_listeningForRotation)
        return;
    m_rotationObserver = ioskit::NotificationCenter::defaultCenter().addObserver(
        ioskit::kDeviceOrientationDidChangeNotification, [this](const void*) { deviceDidRotate(); });
    m_listeningForRotation = true;
}

void CTStandaloneViewController::stopListeningForRotation() {
    if (!m_listeningForRotation)
        return;
    ioskit::NotificationCenter::defaultCenter().removeObserver(m_rotationObserver);
    m_listeningForRotation = false;
}

// The system's autorotation: the interface follows the device where the
// supported orientations and the rules allow, at once.
void CTStandaloneViewController::deviceDidRotate() {
    const int32_t device = ioskit::deviceOrientation();
    g_deviceOrientation.store(device);
    if (!m_stageLoaded || m_reorienting || device < 1 || device > 4 || device == m_orientation)
        return;
    if ((supportedInterfaceOrientations() & maskOf(device)) == 0 || !shouldAutorotateToInterfaceOrientation(device))
        return;
    willRotate(device);
    didRotate();
}

bool CTStandaloneViewController::shouldAutorotateToInterfaceOrientation(int32_t orientation) {
    bool allowed = false;
    if (!m_stageLoaded) {
        CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
        if (descriptor.hasDefaultOrientation()) {
            const bool landscape = m_rules.aspectRatio == orientationrules::kAspectLandscape;
            if (!m_rules.isPad && !m_rules.autoOrients && (orientation == 2 || orientation == 4))
                allowed = false;
            else if (orientation == 3 || orientation == 4)
                allowed = landscape;
            else if (orientation == 1 || orientation == 2)
                allowed = !landscape;
        } else {
            allowed = m_rules.autoOrients;
        }
    } else if (m_rules.autoOrients) {
        allowed = !m_reorienting && shouldAutorotateAsPerAspectRatio(orientation);
        if (allowed && apiVersionCode() <= 23 && orientation != m_orientation)
            allowed = !dispatchOrientationChanging(m_orientation, orientation);
    } else {
        allowed = orientation == m_orientation;
    }
    if (allowed)
        m_stageView->updateOrientation(orientation);
    return allowed;
}

void CTStandaloneViewController::setOrientation(int32_t orientation) {
    if (m_stageLoaded && !m_reorienting && orientation != 0 && orientation != m_orientation) {
        ioskit::NotificationCenter::defaultCenter().post(kWillRotateNotification, this);
        m_reorienting = true;
        ioskit::SoftKeyboard::turnBegins();
        // The status bar overlays the view: its frames take no room.
        const auto context = std::make_shared<CTViewRotationContext>(m_bounds, m_orientation, orientation,
                                                                     CTViewRect{}, CTViewRect{});
        m_pendingOrientation = orientation;
        // The view takes its turned bounds on the next turn; the turn's
        // animation runs for the context's rotation time on the clock, and
        // the rotation stops when it ends.
        onNextTurn([this, context] {
            setRootViewFrame(CTViewRect{m_rootViewFrame.x, m_rootViewFrame.y, context->newBounds().width,
                                        context->newBounds().height});
        });
        afterDelay(context->rotationTime(), [this, context] {
            if (m_orientation == context->afterOrientation())
                return;
            m_orientation = context->afterOrientation();
            didReorientFromOrientation(context->beforeOrientation());
        });
    }
    m_pendingOrientation = orientation;
}

void CTStandaloneViewController::willRotate(int32_t orientation) {
    if (apiVersionCode() > 24)
        dispatchOrientationChanging(m_orientation, orientation);
    m_pendingOrientation = orientation;
    m_reorienting = true;
    ioskit::SoftKeyboard::turnBegins();
    // The system turns the view: a quarter turn swaps its axes.
    const CTViewRotationContext context(m_bounds, m_orientation, orientation, CTViewRect{}, CTViewRect{});
    setRootViewFrame(
        CTViewRect{m_rootViewFrame.x, m_rootViewFrame.y, context.newBounds().width, context.newBounds().height});
}

void CTStandaloneViewController::didRotate() {
    const int32_t before = m_orientation;
    m_orientation = m_pendingOrientation;
    didReorientFromOrientation(before);
}

void CTStandaloneViewController::didReorientFromOrientation(int32_t oldOrientation) {
    m_reorienting = false;
    // Interface orientations 3 and 4 are the landscape ones.
    ioskit::SoftKeyboard::turnEnds(m_orientation == 3 || m_orientation == 4);
    if (m_stageLoaded) {
        updateLayout(false);
        if (m_player != nullptr && m_player->displayList() != nullptr) {
            PlayerEntryGuard guard(m_player);
            guard.run([&] { m_player->displayList()->invalidateAll(); });
        }
        m_stageView->updateOrientation(m_orientation);
        // Full screen letterboxes the turned screen.
        if (m_fullScreen)
            m_stageView->updateFullScreenRect();
        dispatchOrientationChange(oldOrientation, m_orientation);
        ioskit::NotificationCenter::defaultCenter().post(kDidRotateNotification, this);
    } else if (m_stageLoadCodeReady) {
        onNextTurn([this] { stageLoaded(); });
    }
    if (m_fullScreenChangePending) {
        m_fullScreenChangePending = false;
        setFullScreen(!m_fullScreen);
    }
}

PlayerScript::PlayerAvmCore* CTStandaloneViewController::avmCore() const {
    QORRuntime* runtime = m_delegate.runtime();
    PlayerScript::PlayerAvmCore* core = runtime != nullptr ? runtime->avmCore() : nullptr;
    return m_player != nullptr && m_playerView != nullptr && core != nullptr && core->getStageObject() != nullptr
               ? core
               : nullptr;
}

bool CTStandaloneViewController::dispatchOrientationChanging(int32_t before, int32_t after) {
    PlayerScript::PlayerAvmCore* core = avmCore();
    if (core == nullptr)
        return false;
    bool prevented = false;
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        prevented = PlayerScript::dispatchOrientationChanging(core, stageOrientationName(before),
                                                              stageOrientationName(after));
    });
    return prevented;
}

void CTStandaloneViewController::dispatchOrientationChange(int32_t before, int32_t after) {
    PlayerScript::PlayerAvmCore* core = avmCore();
    if (core == nullptr)
        return;
    PlayerEntryGuard guard(m_player);
    guard.run([&] {
        PlayerScript::dispatchOrientationChange(core, stageOrientationName(before), stageOrientationName(after));
    });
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
    PlayerScript::PlayerAvmCore* core = avmCore();
    if (core == nullptr)
        return;
    const bool interactive = m_playerView->isFullScreenInteractive();
    PlayerEntryGuard guard(m_player);
    guard.run([&] { core->dispatchFullScreen(core->getStageObject(), m_fullScreen, interactive); });
}
