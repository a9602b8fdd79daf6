#include "platform/ios/player/CTViewClient.h"

#include "platform/ios/app/CTPlayerConfiguration.h"
#include "platform/ios/player/CGBitmapCanvas.h"
#include "platform/ios/player/CGDisplayContext.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/ViewDisplayContext.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/StageVideoAvailability.h"
#include "player/view/View.h"

CTViewClient::CTViewClient(CTPlayer* player, Telemetry* telemetry)
    : m_player(player), m_telemetry(telemetry) {}

CTViewClient::~CTViewClient() = default;

std::unique_ptr<DisplayContext> CTViewClient::createDisplayContext(coreplayer::View& view, int32_t width,
                                                                   int32_t height) {
    CTStageView* stageView = m_player->getStageView();
    if (stageView == nullptr || m_player->glContext() == nullptr)
        return nullptr;
    const StageViewTarget target{&view, m_player->glContext(), &stageView->layer(), &m_canvasLock,
                                 m_telemetry};
    std::unique_ptr<DisplayContext> context = createViewDisplayContext(
        m_player->engineType(), target, width, height, CTPlayerConfiguration::pixelFormat());
    // The stage hears whether stage video can show: these contexts offer no
    // video plane, and the player gives no reason of its own.
    if (context != nullptr) {
        if (auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore()))
            PlayerScript::dispatchStageVideoAvailability(core, false, "wModeIncompatible");
    }
    return context;
}

std::unique_ptr<Canvas> CTViewClient::createCanvas(int32_t width, int32_t height, int32_t format,
                                                   uint32_t flags) {
    auto canvas = std::make_unique<CGBitmapCanvas>(m_canvasLock, width, height, format, flags, nullptr);
    if (!canvas->createCGContext())
        return nullptr;
    return canvas;
}

void CTViewClient::getViewBounds(SRECT& out) const {
    int32_t width = 0;
    int32_t height = 0;
    getStageViewPixelSize(&width, &height);
    if (width <= 0 || height <= 0) {
        out.setEmpty();
        return;
    }
    out = {0, width, 0, height};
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

void CTViewClient::getStageViewPixelSize(int32_t* width, int32_t* height) const {
    *width = *height = 0;
    if (CTStageView* stageView = m_player->getStageView())
        stageView->getPixelSize(width, height);
}
