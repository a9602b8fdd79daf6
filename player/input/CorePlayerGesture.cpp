// CorePlayer::dispatchGesture: gesture steps. A step that begins a gesture
// finds its target afresh; the steps that continue it go to the same node
// while it lives.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/input/PointerTargets.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/InputEventDispatch.h"

using namespace pointerinput;

bool CorePlayer::dispatchGesture(DisplayList* list, const GestureEventData& data, bool* defaultPrevented) {
    if (defaultPrevented != nullptr)
        *defaultPrevented = false;
    PlayerScript::PlayerAvmCore* core = scriptCoreOf(this);
    if (m_paused || core == nullptr || list == nullptr || data.type == nullptr)
        return false;
    PointerState& state = m_pointerState;
    SObject* node = data.continuing ? state.gestureTarget() : nullptr;
    if (node == nullptr) {
        node = findTarget(list, SPOINT{data.x, data.y}).node;
        state.setGestureTarget(node);
    }
    PlayerScript::EventDispatcherObject* object = objectOf(node);
    if (object == nullptr)
        return false;
    bool delivered = false;
    const bool prevented = PlayerScript::dispatchGestureEvent(object, core->internString(data.type), true,
                                                              false, data, &delivered);
    if (defaultPrevented != nullptr)
        *defaultPrevented = prevented;
    return delivered;
}
