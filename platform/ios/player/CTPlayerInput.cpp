// CTPlayer's input entries: the stage view's touch records, emulated mouse
// and gesture records, passed to the view's input operations by the
// player's input mode.
#include "display/geometry/FixedPoint.h"
#include "platform/ios/player/CTPlayer.h"
#include "platform/ios/player/CTViewInput.h"
#include "player/PlayerEntryGuard.h"
#include "player/input/InputRecords.h"
#include "player/script/PlayerAvmCore.h"

namespace {

PlayerScript::PlayerStringId gestureTypeName(CTGestureType type) {
    switch (type) {
        case CTGestureType::kZoom:
            return PlayerScript::kPlayerStringGestureZoom;
        case CTGestureType::kPan:
            return PlayerScript::kPlayerStringGesturePan;
        case CTGestureType::kRotate:
            return PlayerScript::kPlayerStringGestureRotate;
        case CTGestureType::kTwoFingerTap:
            return PlayerScript::kPlayerStringGestureTwoFingerTap;
        case CTGestureType::kPressAndTap:
            return PlayerScript::kPlayerStringGesturePressAndTap;
        case CTGestureType::kSwipe:
            break;
    }
    return PlayerScript::kPlayerStringGestureSwipe;
}

}  // namespace

CTViewInput& CTPlayer::viewInput() {
    if (m_viewInput == nullptr)
        m_viewInput = std::make_unique<CTViewInput>(this, displayList());
    return *m_viewInput;
}

bool CTPlayer::enter(const std::function<void()>& work) {
    PlayerEntryGuard guard(this);
    return guard.run(work);
}

void CTPlayer::onTouchEvent(TouchEventData& data) {
    enter([&] {
        if (inputMode() == kInputModeTouchPoint)
            viewInput().handleTouch(data);
    });
}

void CTPlayer::onMouseEvent(int32_t kind, float x, float y) {
    if (!mapTouchToMouse())
        return;
    const int32_t px = truncateToInt32(x), py = truncateToInt32(y);
    enter([&] {
        CTViewInput& input = viewInput();
        switch (kind) {
            case kTouchMouseDown:
                // The move first, so the press finds the roll-over done.
                input.handleMouseMove(px, py, true, false);
                input.handleMouseDown(px, py, 1);
                break;
            case kTouchMouseMove:
                input.handleMouseMove(px, py, false, false);
                break;
            case kTouchMouseUp:
                input.handleMouseUp(px, py, 1);
                break;
            default:
                break;
        }
    });
}

void CTPlayer::onDoubleClick(float x, float y) {
    if (!mapTouchToMouse())
        return;
    enter([&] { viewInput().handleDoubleClick(truncateToInt32(x), truncateToInt32(y), 2); });
}

void CTPlayer::onGestureEvent(CTGestureType type, GestureEventData& data) {
    enter([&] {
        auto* core = static_cast<PlayerScript::PlayerAvmCore*>(avmCore());
        if (inputMode() != kInputModeGesture || core == nullptr)
            return;
        data.type = core->playerString(gestureTypeName(type));
        data.continuing = (data.phase & (GestureEventData::kBegin | GestureEventData::kAll)) == 0;
        viewInput().handleGesture(data);
        data.type = nullptr;
    });
}
