#include "platform/ios/player/CTInputHandler.h"

#include <algorithm>

#include "display/NativeWindowObject.h"
#include "platform/ios/player/CTAppLifecycle.h"
#include "platform/ios/player/CTNativeControls.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTStageView.h"
#include "platform/ios/player/CTViewInput.h"
#include "platform/ioskit/DeviceProfile.h"
#include "platform/ioskit/TextControl.h"
#include "player/PlayerEntryGuard.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerAvmCoreEntryScope.h"
#include "player/util/ZarvoKey.h"

namespace {

ZarvoKey keyRecordOf(const ioskit::KeyPress& press) {
    const bool flags[4] = {press.shift, press.control, press.alt, false};
    const bool moreFlags[2] = {false, false};
    return ZarvoKey(press.key, press.isSpecialKey, flags, press.isKeypad, moreFlags, 0);
}

}  // namespace

CTInputHandler::CTInputHandler(CTPlayer* player, CTAppLifecycle* lifecycle)
    : m_player(player), m_lifecycle(lifecycle), m_touchInput(player) {}

void CTInputHandler::touchesBegan(const Touches& touches, size_t touchesForView) {
    // A touch on a native control over the stage is the control's: the
    // stage never hears of it.
    Touches forStage;
    for (ioskit::Touch* touch : touches) {
        if (CTNativeControl* control = controlUnder(*touch)) {
            m_controlTouches.push_back(touch);
            control->touched();
        } else {
            forStage.push_back(touch);
        }
    }
    if (forStage.empty())
        return;
    if (m_stageView != nullptr)
        takeStageViewGeometry();
    m_touchInput.touchesBegan(forStage, touchesForView - std::min(touchesForView, m_controlTouches.size()));
}

CTNativeControl* CTInputHandler::controlUnder(const ioskit::Touch& touch) const {
    if (m_stageView == nullptr)
        return nullptr;
    const CTViewRect frame = m_stageView->frameInWindow();
    const ioskit::Point inView =
        m_stageView->transform().inverseMap(touch.location().x - frame.x, touch.location().y - frame.y);
    return ctnativecontrols::touchLanded(inView.x, inView.y, touch.location().x, touch.location().y);
}

CTInputHandler::Touches CTInputHandler::stageTouches(const Touches& touches, bool ending) {
    Touches forStage;
    for (ioskit::Touch* touch : touches) {
        const auto taken = std::find(m_controlTouches.begin(), m_controlTouches.end(), touch);
        if (taken == m_controlTouches.end())
            forStage.push_back(touch);
        else if (ending)
            m_controlTouches.erase(taken);
    }
    return forStage;
}

void CTInputHandler::takeStageViewGeometry() {
    const float scale = float(m_stageView->scale());
    m_touchInput.setGeometry(scale, m_stageView->scaleFactorX(), m_stageView->scaleFactorY(),
                             m_stageView->bounds().height);
    // The view fills the root view: its place in the window moves it.
    CTViewTransform placed = m_stageView->transform();
    const CTViewRect frame = m_stageView->frameInWindow();
    placed.tx += frame.x;
    placed.ty += frame.y;
    m_touchInput.setViewTransform(placed);
    const SRECT& source = m_player->stageRect();
    float fullScreenScale = 0;
    if (m_stageView->isFullScreen() && !source.isEmpty() && source.xmax > source.xmin && source.ymax > source.ymin) {
        const ioskit::DeviceProfile& device = ioskit::currentDevice();
        const int32_t orientation = m_stageView->currentOrientation();
        fullScreenScale = CTTouchInput::fullScreenScale(float(device.screenWidth) * scale,
                                                        float(device.screenHeight) * scale,
                                                        orientation == 3 || orientation == 4,
                                                        float(source.xmax - source.xmin),
                                                        float(source.ymax - source.ymin));
    }
    m_touchInput.setFullScreenScale(fullScreenScale);
}

void CTInputHandler::touchesMoved(const Touches& touches) {
    const Touches forStage = stageTouches(touches, false);
    if (!forStage.empty())
        m_touchInput.touchesMoved(forStage);
}

void CTInputHandler::touchesEnded(const Touches& touches) {
    const Touches forStage = stageTouches(touches, true);
    if (!forStage.empty())
        m_touchInput.touchesEnded(forStage);
}

void CTInputHandler::touchesCancelled(const Touches& touches) {
    const Touches forStage = stageTouches(touches, true);
    if (!forStage.empty())
        m_touchInput.touchesCancelled(forStage);
}

void CTInputHandler::keyDown(const ioskit::KeyPress& key) {
    // The control calls into the player itself (its delegate enters it).
    ioskit::TextControl* control = ioskit::TextControl::keyboardFocus();
    if (control != nullptr && control->pressKey(key)) {
        m_controlKeys.emplace_back(key.key, key.isSpecialKey);
        return;
    }
    m_player->enter([&] {
        ZarvoKey record = keyRecordOf(key);
        CTViewInput& input = m_player->viewInput();
        // Escape in full screen is the view's own: script never sees it.
        if (input.handleKeyPress(record))
            return;
        input.handleKeyDown(record, nullptr);
    });
}

void CTInputHandler::keyUp(const ioskit::KeyPress& key) {
    for (auto held = m_controlKeys.begin(); held != m_controlKeys.end(); ++held) {
        if (held->first == key.key && held->second == key.isSpecialKey) {
            m_controlKeys.erase(held);
            return;
        }
    }
    m_player->enter([&] {
        ZarvoKey record = keyRecordOf(key);
        m_player->viewInput().handleKeyUp(record);
    });
}

void CTInputHandler::windowFocusChanged(bool focused) {
    if (m_lifecycle == nullptr)
        return;
    if (focused)
        m_lifecycle->applicationDidBecomeActive();
    else
        m_lifecycle->applicationWillResignActive();
}

void CTInputHandler::windowMinimisedChanged(bool minimised) {
    if (m_lifecycle == nullptr)
        return;
    if (minimised)
        m_lifecycle->applicationDidEnterBackground();
    else
        m_lifecycle->applicationWillEnterForeground();
}

void CTInputHandler::windowClosed() {
    // The start-up window hears "closing" first: a listener that prevents
    // it keeps the window and the application running.
    auto* core = static_cast<PlayerScript::PlayerAvmCore*>(m_player->avmCore());
    auto* window = core != nullptr ? static_cast<PlayerScript::WindowObject*>(core->initialWindow()) : nullptr;
    if (window != nullptr) {
        bool closes = true;
        PlayerEntryGuard guard(m_player);
        guard.run([&] {
            PlayerScript::PlayerAvmCoreEntryScope scope(core);
            closes = window->dispatchWindowClosing();
            if (closes)
                window->dispatchWindowClose();
        });
        m_closePrevented = !closes;
        if (!closes)
            return;
    }
    if (m_lifecycle != nullptr)
        m_lifecycle->applicationWillTerminate();
}
