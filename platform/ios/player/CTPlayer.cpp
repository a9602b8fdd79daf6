#include "platform/ios/player/CTPlayer.h"

#include <algorithm>
#include <atomic>

#include "media/audio/SoundMix.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/RootContent.h"
#include "platform/ios/input/VirtualGlobals.h"
#include "platform/ios/player/CTComponentFactory.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayerTimerGlue.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTViewInput.h"
#include "platform/ios/player/PlayerInstanceManager.h"
#include "platform/ioskit/Application.h"
#include "platform/ioskit/ApplicationState.h"
#include "platform/ioskit/Bundle.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/DisplayLink.h"
#include "platform/ioskit/GLContext.h"
#include "player/DragManager.h"

namespace {

// Whether the bundle lists an audio or location background mode.
bool bundleListsBackgroundMode() {
    const std::vector<std::string>* modes = CTAppDescriptor::activeDescriptor().backgroundModes();
    return modes != nullptr &&
           std::any_of(modes->begin(), modes->end(),
                       [](const std::string& mode) { return mode == "audio" || mode == "location"; });
}

}  // namespace

CTPlayer::CTPlayer(CTGlobals* globals, TXgc::GC* gc)
    : CorePlayer(globals, gc), m_timerGlue(std::make_unique<CTPlayerTimerGlue>(this)) {
    setComponentFactory(new CTComponentFactory());
    createEAGLContext();
    setInputMode(kInputModeGesture);
    addEventListener(globals->instanceManager.get());
}

CTPlayer::~CTPlayer() {
    // A player deleted without its stop still leaves the process's mixer,
    // which outlives it: nothing may reach this player through a channel.
    // Likewise the sensor sources, which outlive it too.
    releaseSounds();
    releaseSensors();
}

DragManager* CTPlayer::dragManager() {
    if (m_dragManager == nullptr)
        m_dragManager = componentFactory().createDragManager(this);
    return m_dragManager.get();
}

void CTPlayer::createEAGLContext() {
    const int32_t type = CTPlayerConfiguration::renderingEngineType();
    m_engineType = CTPlayerConfiguration::kEngineCpu;
    // The cpu mode makes no GL context: its display context shows the
    // stage's pixels itself, where GL would only draw them as one quad and
    // read them back, and the GL stack (with the software GL's shader
    // compiler) is never loaded.
    if (type != CTPlayerConfiguration::kEngineGpu && type != CTPlayerConfiguration::kEngineDirect)
        return;
    m_glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES2);
    if (m_glContext != nullptr) {
        ioskit::GLContext::setCurrentContext(m_glContext.get());
        m_engineType = type;
        setRenderMode(kRenderModeGpu);
        return;
    }
    // ES 2 refused falls back silently to the CPU display through an ES 1
    // quad, the GL stack being loaded already (or without GL when ES 1 is
    // refused too).
    m_glContext = ioskit::GLContext::create(ioskit::GLContext::kApiOpenGLES1);
    if (m_glContext != nullptr)
        ioskit::GLContext::setCurrentContext(m_glContext.get());
}

void CTPlayer::openURL(const char* url, const char* /*windowName*/) {
    openURLRequest(url, nullptr);
}

void CTPlayer::showUncompiledScriptAlert() {
    ::showUncompiledScriptAlert();
}

void CTPlayer::showAlert(const char* title, const char* message) {
    ioskit::showAlert(title != nullptr ? title : "", message != nullptr ? message : "", {"Cancel", "OK"});
}

void CTPlayer::stop() {
    removeEventListener(globals()->instanceManager.get());
    m_timerGlue->killTimers();
    setTearingDown(true);
    m_contentParameters.reset();
    m_fontCache.clear();
    releaseSounds();
    releaseSensors();
    stopPlatformTimer();
    CorePlayer::stop();
}

void CTPlayer::releaseSensors() {
    if (VirtualGlobals* services = globals()->deviceServicesIfMade())
        services->releasePlayerSensors(this);
}

void CTPlayer::traceLine(const char* utf8, int32_t) {
    traceLog.emplace_back(utf8 != nullptr ? utf8 : "");
}

CharsetTable* CTPlayer::charsetTable() {
    return globals()->getCharsetTable();
}

void CTPlayer::writeTelemetryLine(int32_t kind) {
    if (kind == 1 || kind == 2)
        writeStatsLine();
}

bool CTPlayer::startPlatformTimer(int32_t, int32_t) {
    if (m_stageView != nullptr)
        return true;
    if (m_displayLink == nullptr)
        m_displayLink = std::make_unique<ioskit::DisplayLink>([this] { onDisplayTimer(); });
    m_displayLink->start();
    return true;
}

void CTPlayer::stopPlatformTimer() {
    if (m_displayLink != nullptr)
        m_displayLink->stop();
}

void CTPlayer::onDisplayTimer() {
    if (isStarted())
        m_timerGlue->doPlay();
}

void CTPlayer::attachStageView(CTStageView* view) {
    m_stageView = view;
    if (view != nullptr && m_displayLink != nullptr)
        m_displayLink->stop();
}

void CTPlayer::tellStageViewLoaded() {
    if (m_stageView == nullptr || m_didLoadSent)
        return;
    m_didLoadSent = true;
    m_stageView->didLoad();
}

bool CTPlayer::setInputMode(uint8_t mode) {
    if (mode != kInputModeNone && (mode & supportedInputModes()) == 0)
        return false;
    CorePlayer::setInputMode(mode);
    return true;
}

void CTPlayer::updateIdleTimer() {
    ioskit::setIdleTimerDisabled(false);
    if (keepsDeviceAwake())
        ioskit::setIdleTimerDisabled(true);
}

int32_t CTPlayer::getMaxTouchPoints() const {
    return ioskit::currentDevice().userInterfaceIdiom == ioskit::kUserInterfaceIdiomPad ? 11 : 5;
}

void CTPlayer::setContentParameters(const char* parameters) {
    if (parameters != nullptr)
        m_contentParameters = parameters;
    else
        m_contentParameters.reset();
}

const char* CTPlayer::getContentParameters() const {
    return m_contentParameters.has_value() ? m_contentParameters->c_str() : nullptr;
}

int CTPlayer::releaseContentParameters() {
    m_contentParameters.reset();
    return 0;
}

bool CTPlayer::hasBackgroundMode() {
    return bundleListsBackgroundMode() || m_executeInBackground;
}

void CTPlayer::releaseSounds() {
    if (SoundMix* mix = globals()->soundMixIfMade())
        mix->stopChannelsOfPlayer(this);
    // Completions nobody will raise any more.
    dropSoundCompletions();
}

void CTPlayer::serviceSounds() {
    SoundMix* mix = globals()->soundMixIfMade();
    if (mix == nullptr)
        return;
    mix->startDeferredChannels(this);
    processSoundCompletions();
}

void CTPlayer::listSupportedGestures(std::vector<std::string>& names) {
    // The stage view recognizes no press-and-tap.
    names = {"gestureZoom", "gesturePan", "gestureRotate", "gestureTwoFingerTap", "gestureSwipe"};
}

void CTPlayer::listSupportedNotificationStyles(std::vector<std::string>& names) {
    names = {"alert", "sound", "badge"};
}

void CTPlayer::registerRemoteNotifications(const std::vector<std::string>* styles) {
    uint32_t mask = 7;
    if (styles != nullptr) {
        mask = 0;
        for (const std::string& style : *styles) {
            if (style == "alert")
                mask += 4;
            else if (style == "sound")
                mask += 2;
            else if (style == "badge")
                mask += 1;
            else
                return;
        }
    }
    ioskit::registerForRemoteNotificationTypes(mask);
}

void CTPlayer::unregisterRemoteNotifications() {
    ioskit::registerForRemoteNotificationTypes(0);
}
