#include "platform/ios/player/CTViewClient.h"

#include "display/DisplayList.h"
#include "platform/ios/app/CTAppDescriptor.h"
#include "platform/ios/app/CTPlayerConfiguration.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/StageOrientationNames.h"
#include "platform/ios/player/TextEditController.h"
#include "platform/ios/player/ViewDisplayContext.h"
#include "platform/ioskit/GLContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/StageVideoAvailability.h"
#include "player/view/View.h"
#include "render/gpu/context/CGBitmapCanvas.h"
#include "render/gpu/context/CGDisplayContext.h"
#include "render/software/ProcessCanvasLock.h"

CTViewClient::CTViewClient(CTPlayer* player, Telemetry* telemetry)
    : m_player(player), m_telemetry(telemetry), m_textEditController(std::make_unique<TextEditController>(player)) {
    CTAppDescriptor& descriptor = CTAppDescriptor::activeDescriptor();
    setAspectRatio(descriptor.wantsPortrait()    ? "portrait"
                   : descriptor.wantsLandscape() ? "landscape"
                                                 : "any");
    setAutoOrients(descriptor.autoOrients());
}

CTViewClient::~CTViewClient() = default;

bool CTViewClient::showSoftKeyboard() {
    return m_textEditController->showSoftKeyboard(true);
}

bool CTViewClient::hideSoftKeyboard() {
    return m_textEditController->showSoftKeyboard(false);
}

bool CTViewClient::isKeyboardActive() const {
    return m_textEditController->isKeyboardActive();
}

void CTViewClient::onEditTextSelectionChanged(bool focused) {
    m_textEditController->onEditTextSelectionChanged(focused);
}

std::unique_ptr<DisplayContext> CTViewClient::createDisplayContext(coreplayer::View& view, int32_t width,
                                                                   int32_t height) {
    CTStageView* stageView = m_player->getStageView();
    // Without a GL context the engine is the CPU's, whose display context
    // presents without GL.
    if (stageView == nullptr)
        return nullptr;
    const StageViewTarget target{&view, m_player->glContext(), &stageView->layer(), &processCanvasLock(),
                                 m_telemetry};
    std::unique_ptr<DisplayContext> context = createViewDisplayContext(
        m_player->engineType(), target, this, width, height, CTPlayerConfiguration::pixelFormat());
    // The stage hears whether stage video can show: the GL contexts offer
    // a video plane, the software context none.
    if (context != nullptr) {
        if (auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore()))
            PlayerScript::dispatchStageVideoAvailabilityFor(core, *context);
    }
    return context;
}

bool CTViewClient::getSurfaceConfig(SurfaceConfig& out) const {
    CTStageView* stageView = m_player->getStageView();
    if (stageView == nullptr)
        return false;
    const bool gpu = m_player->engineType() == kEngineTypeGPU;
    out = SurfaceConfig{};
    out.view = stageView;
    stageView->getPixelSize(&out.pixelWidth, &out.pixelHeight);
    out.presentable = true;
    out.fullScreen = isFullScreen();
    out.redBits = out.greenBits = out.blueBits = out.alphaBits = 8;
    // The descriptor asks for no depth and stencil buffers.
    out.depthAndStencil = false;
    out.allowRetained = out.allowOffscreenSamples = out.allowOffscreenCoverage = gpu;
    return true;
}

ioskit::GLContext* CTViewClient::renderContext() const {
    ioskit::GLContext* context = m_player->glContext();
    return context != nullptr && context->api() == ioskit::GLContext::kApiOpenGLES2 ? context : nullptr;
}

ioskit::EAGLLayer* CTViewClient::stageLayer() const {
    CTStageView* stageView = m_player->getStageView();
    return stageView != nullptr ? &stageView->layer() : nullptr;
}

int32_t CTViewClient::stageQuality() const {
    return m_player->quality();
}

int32_t CTViewClient::stageColour() const {
    return m_player->displayList() != nullptr ? m_player->displayList()->backgroundColor() : -1;
}

std::unique_ptr<Canvas> CTViewClient::createCanvas(int32_t width, int32_t height, int32_t format,
                                                   uint32_t flags) {
    auto canvas = std::make_unique<CGBitmapCanvas>(processCanvasLock(), width, height, format, flags, nullptr);
    if (!canvas->createCGContext())
        return nullptr;
    return canvas;
}

namespace {

// The xmin of a player that has no full-screen source rectangle.
constexpr int32_t kNoFullScreenSource = 0x7FFFFFF;

}  // namespace

void CTViewClient::getViewBounds(SRECT& out) const {
    int32_t width = 0;
    int32_t height = 0;
    getStageViewPixelSize(&width, &height);
    if (width <= 0 || height <= 0) {
        out.setEmpty();
        return;
    }
    out = {0, width, 0, height};
    // In full screen the player's source rectangle, when it has one, is
    // what the view shows.
    const SRECT& source = m_player->stageRect();
    if (isFullScreen() && source.xmin != kNoFullScreenSource) {
        out.xmax = source.xmax - source.xmin;
        out.ymax = source.ymax - source.ymin;
    }
}

bool CTViewClient::isFullScreen() const {
    CTStageView* stageView = m_player->getStageView();
    return stageView != nullptr && stageView->isFullScreen();
}

void CTViewClient::setFullScreen(bool enter) {
    CTStageView* stageView = m_player->getStageView();
    if (stageView != nullptr && enter != stageView->isFullScreen())
        stageView->setFullScreen(enter);
}

void CTViewClient::fullScreenSourceChanged() {
    if (CTStageView* stageView = m_player->getStageView())
        stageView->updateFullScreenRect();
}

void CTViewClient::getStageViewPixelSize(int32_t* width, int32_t* height) const {
    *width = *height = 0;
    if (CTStageView* stageView = m_player->getStageView())
        stageView->getPixelSize(width, height);
}

const char* CTViewClient::getOrientation() const {
    CTStageView* stageView = m_player->getStageView();
    return stageOrientationName(stageView != nullptr ? stageView->orientation() : 0);
}

void CTViewClient::setOrientation(const char* orientation) {
    if (CTStageView* stageView = m_player->getStageView())
        stageView->setOrientation(interfaceOrientationOf(orientation));
}

const char* CTViewClient::getDeviceOrientation() const {
    CTStageView* stageView = m_player->getStageView();
    return deviceOrientationName(stageView != nullptr ? stageView->deviceOrientation() : 0);
}

int32_t CTViewClient::getAspectRatio() const {
    CTStageView* stageView = m_player->getStageView();
    return stageView != nullptr ? stageView->aspectRatio() : kAspectAny;
}

// A stage that must keep an aspect turns to it, except that from API code
// 21 on it stays when its pending orientation already has that aspect.
void CTViewClient::setAspectRatio(const char* aspectRatio) {
    CTStageView* stageView = m_player->getStageView();
    if (stageView == nullptr)
        return;
    const int32_t code = aspectRatioCode(aspectRatio);
    stageView->setAspectRatio(code);
    const bool keepsPending = m_player->minApiVersion() >= 21;
    const int32_t pending = stageView->pendingOrientation();
    if (code == kAspectPortrait && !(keepsPending && pending != 3 && pending != 4))
        stageView->setOrientation(1);
    else if (code == kAspectLandscape && !(keepsPending && pending != 1 && pending != 2))
        stageView->setOrientation(3);
}

bool CTViewClient::getAutoOrients() const {
    CTStageView* stageView = m_player->getStageView();
    return stageView != nullptr && stageView->autoOrients();
}

void CTViewClient::setAutoOrients(bool on) {
    if (CTStageView* stageView = m_player->getStageView())
        stageView->setAutoOrients(on);
}
