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

bool CorePlayer::dispatchGesture(DisplayList* list, const GestureEventData& viewData, bool* defaultPrevented) {
    if (defaultPrevented != nullptr)
        *defaultPrevented = false;
    PlayerScript::PlayerAvmCore* core = scriptCoreOf(this);
    if (m_paused || core == nullptr || list == nullptr || viewData.type == nullptr)
        return false;
    GestureEventData data = viewData;
    const SPOINT stage = list->viewToStage({viewData.x, viewData.y});
    data.x = stage.x;
    data.y = stage.y;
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
