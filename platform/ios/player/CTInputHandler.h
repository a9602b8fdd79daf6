// CTInputHandler: where the window's input reaches the player: touches go
// through the stage view's touch handling, keys become the player's key
// records for the view's key operations (escape in full screen only leaves
// full screen), and the window's changes of state go to the application's
// lifecycle. A native text control that is editing (a StageText's) takes
// the keys first, as the phone's keyboard reaches it, and a touch that lands
// on a native control shown over the stage is the control's.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/ios/player/CTTouchInput.h"
#include "platform/ioskit/InputResponder.h"

class CTAppLifecycle;
class CTNativeControl;
class CTPlayer;
class CTStageView;

class CTInputHandler final : public ioskit::InputResponder {
public:
    // `lifecycle` may be null: the window's state changes are then ignored.
    CTInputHandler(CTPlayer* player, CTAppLifecycle* lifecycle);

    CTTouchInput& touchInput() { return m_touchInput; }
    // The view the touches land on: each new contact takes the view's
    // current geometry (screen scale, content scaling, height), so touches
    // reach the player in the layer's pixels however the view was laid out.
    void setStageView(CTStageView* view) { m_stageView = view; }

    void touchesBegan(const Touches& touches, size_t touchesForView) override;
    void touchesMoved(const Touches& touches) override;
    void touchesEnded(const Touches& touches) override;
    void touchesCancelled(const Touches& touches) override;
    void keyDown(const ioskit::KeyPress& key) override;
    void keyUp(const ioskit::KeyPress& key) override;
    void windowFocusChanged(bool focused) override;
    void windowMinimisedChanged(bool minimised) override;
    // The start-up window hears "closing" and, unless a listener prevents
    // it, "close"; then the application terminates.
    void windowClosed() override;
    // Whether the last close was prevented (the window stays).
    bool closeWasPrevented() const override { return m_closePrevented; }

private:
    // The stage view's geometry, its place in the window and the full-screen
    // source's scale, taken by the touch handling for a new contact.
    void takeStageViewGeometry();
    // Tells the shown native controls where a new touch landed; the answer
    // is the one that takes it, or null.
    CTNativeControl* controlUnder(const ioskit::Touch& touch) const;
    // The touches that are the stage's; an ending touch a control took is
    // forgotten.
    Touches stageTouches(const Touches& touches, bool ending);

    CTPlayer* m_player;
    CTAppLifecycle* m_lifecycle;
    // The keys down that a text control took (key, special): their
    // releases are the control's too.
    std::vector<std::pair<int32_t, bool>> m_controlKeys;
    CTStageView* m_stageView = nullptr;
    // The touches down that landed on native controls.
    Touches m_controlTouches;
    CTTouchInput m_touchInput;
    bool m_closePrevented = false;
};
