// CorePlayer::dispatchMouse: mouse-style pointer input (the platform makes
// it from single touches) and the frame step's roll-over refresh.
#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/input/ModifierKeyCodes.h"
#include "player/input/PointerTargets.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/InputEventDispatch.h"
#include "player/view/View.h"
#include "text/field/RichEdit.h"

namespace {

using namespace pointerinput;
using PlayerScript::PlayerStringId;
using PlayerScript::PropagationPath;

// The version from which roll-overs run from the target outwards.
constexpr int kInsideOutRollOverVersion = 10;
constexpr int kReleaseOutsideVersion = 16;

class MouseEvents final : public PointerEvents {
public:
    MouseEvents(PlayerScript::PlayerAvmCore* core, SPOINT point) : m_core(core), m_point(point) {}

    void send(SObject* node, PlayerStringId type, bool bubbles, SObject* related) override {
        sendCounted(node, type, bubbles, related, 0);
    }
    // The default-prevented flag of the event.
    bool sendCounted(SObject* node, PlayerStringId type, bool bubbles, SObject* related, int32_t clickCount) {
        PlayerScript::EventDispatcherObject* object = objectOf(node);
        if (object == nullptr)
            return false;
        return PlayerScript::dispatchMouseEvent(object, m_core->playerString(type), bubbles, false, m_point.x,
                                                m_point.y, relatedObjectOf(related), 0, clickCount,
                                                &m_delivered, false);
    }
    bool delivered() const { return m_delivered; }

private:
    static Nerith::ScriptInstance* relatedObjectOf(SObject* node) {
        return node != nullptr ? node->scriptObject() : nullptr;
    }

    PlayerScript::PlayerAvmCore* m_core;
    SPOINT m_point;
    bool m_delivered = false;
};

}  // namespace

void CorePlayer::refreshRollOver() {
    // A phone's pointer has no cursor: only a held touch rests over the
    // content.
    if ((m_mouseButtonsDown & 1) == 0)
        return;
    if (DisplayList* list = m_pointerState.mouseDisplayList())
        dispatchMouse(list, kMouseRefresh, m_mousePosition.x, m_mousePosition.y, 0);
}

bool CorePlayer::dispatchMouse(DisplayList* list, int32_t kind, int32_t x, int32_t y, int32_t clickCount,
                               bool* defaultPrevented) {
    if (defaultPrevented != nullptr)
        *defaultPrevented = false;
    PlayerScript::PlayerAvmCore* core = scriptCoreOf(this);
    if (m_paused || core == nullptr || list == nullptr)
        return false;
    // The refresh repeats the last stage point; a drag may hold the
    // pointer back at its bounds.
    SPOINT point = kind == kMouseRefresh ? SPOINT{x, y} : list->viewToStage({x, y});
    if (kind != kMouseRefresh && kind != kMouseDown && m_drag.target != nullptr)
        updateDrag(point);
    PointerState& state = m_pointerState;
    if (kind != kMouseRefresh) {
        m_mousePosition = point;
        state.setMouseDisplayList(list);
    }
    const PointerTarget target = findTarget(list, point);
    MouseEvents events(core, point);
    // Buttons show their states before the events run, so a listener sees
    // the state the pointer left the button in.
    if (kind == kMouseDown)
        m_mouseButtonsDown |= 1;
    else if (kind == kMouseUp)
        m_mouseButtonsDown &= ~1u;
    // Links restyle before the events run too, so a listener that draws
    // sees the hovered link's style.
    list->updateLinkHover(point, (m_mouseButtonsDown & 1) != 0);
    // A press asks the focus holder first; unless it refuses, a node that
    // can take the focus takes it.
    if (kind == kMouseDown)
        list->focusFromPress(target.hit, true);
    // The field pressed follows the pointer until the release: selection,
    // drags and links.
    bool releaseSettlesKeyboard = kind == kMouseUp;
    if (kind == kMouseDown || kind == kMouseMove || kind == kMouseUp) {
        const int32_t fieldKind = kind == kMouseDown ? RichEdit::kPointerDown
                                  : kind == kMouseUp ? RichEdit::kPointerUp
                                                     : RichEdit::kPointerMove;
        SObject* used = list->routePointerToField(target.hit, point, {point.x / 20, point.y / 20}, fieldKind,
                                                  clickCount, isKeyDown(kShiftKeyCode));
        // The focused field that took the release asks for its keyboard
        // itself; every other release settles the keyboard afterwards.
        if (kind == kMouseUp && used != nullptr && used == list->textFocus()) {
            if (coreplayer::View* view = list->view())
                view->showKeyboardForTextField(used);
            releaseSettlesKeyboard = false;
        }
    }
    // A transition queues the buttons' actions, which run at once. A text
    // field under the pointer takes no part in the button states: held by
    // the pointer's tracker, a field given the caret by a press would show
    // the keyboard's focus frame.
    SObject* buttonHit =
        target.hit != nullptr && target.hit->characterKind() == SCharacter::kEditText ? nullptr : target.hit;
    if (kind != kMouseDoubleClick && list->trackButton(buttonHit, (m_mouseButtonsDown & 1) != 0, false) >= 0)
        processActionQueues(0);

    switch (kind) {
        case kMouseMove:
            events.send(target.node, PlayerScript::kPlayerStringMouseMove, true, nullptr);
            break;
        case kMouseDown: {
            state.setPressedNode(target.node);
            const bool prevented = events.sendCounted(target.node, PlayerScript::kPlayerStringMouseDown, true,
                                                      nullptr, clickCount);
            if (defaultPrevented != nullptr)
                *defaultPrevented = prevented;
            return events.delivered();
        }
        case kMouseUp: {
            SObject* pressed = state.pressedNode();
            const int32_t upCount = target.node == pressed && clickCount != 0 ? 1 : 0;
            events.sendCounted(target.node, PlayerScript::kPlayerStringMouseUp, true, nullptr, upCount);
            if (getContentVersion() >= kReleaseOutsideVersion && pressed != nullptr &&
                objectOf(pressed) != nullptr && objectOf(pressed) != target.object)
                events.send(pressed, PlayerScript::kPlayerStringReleaseOutside, true, nullptr);
            if (target.node != nullptr &&
                (target.node == pressed || (target.hit != nullptr && target.hit->getTrackAsMenu())))
                events.send(target.node, PlayerScript::kPlayerStringClick, true, nullptr);
            state.setPressedNode(nullptr);
            if (releaseSettlesKeyboard)
                settleSoftKeyboardAfterRelease(list, target.hit);
            return events.delivered();
        }
        case kMouseDoubleClick:
            events.sendCounted(target.node, PlayerScript::kPlayerStringDoubleClick, true, nullptr, 2);
            return events.delivered();
        case kMouseRefresh:
            break;
        default:
            return false;
    }

    // The roll-over step of kinds move and refresh.
    SObject* oldNode = state.rollOverNode();
    if (target.hit != nullptr && target.hit == oldNode)
        return events.delivered();
    if (target.hit == nullptr && oldNode == nullptr)
        return events.delivered();
    PropagationPath newPath(TXgc::GCBase::gcOf(list), 0);
    PropagationPath oldPath(TXgc::GCBase::gcOf(list), 0);
    buildPath(target.node, false, newPath);
    buildPath(oldNode, true, oldPath);
    trimPaths(newPath, oldPath);
    const bool insideOut = getContentVersion() >= kInsideOutRollOverVersion;
    const PathOrder versionOrder = insideOut ? PathOrder::kInsideOut : PathOrder::kOutsideIn;

    if (target.hit == nullptr) {
        state.setRollOverNode(nullptr);
        if (objectOf(oldNode) != nullptr) {
            events.send(oldNode, PlayerScript::kPlayerStringMouseOut, true, nullptr);
            events.sendAlong(oldPath, versionOrder, PlayerScript::kPlayerStringRollOut, nullptr);
        }
        return events.delivered();
    }
    state.setRollOverNode(target.hit);
    if (oldNode == nullptr) {
        if (target.object != nullptr) {
            events.sendAlong(newPath, PathOrder::kInsideOut, PlayerScript::kPlayerStringRollOver, nullptr);
            events.send(target.node, PlayerScript::kPlayerStringMouseOver, true, nullptr);
        }
        return events.delivered();
    }
    if (objectOf(oldNode) != nullptr) {
        events.send(oldNode, PlayerScript::kPlayerStringMouseOut, true, target.hit);
        events.sendAlong(oldPath, PathOrder::kInsideOut, PlayerScript::kPlayerStringRollOut, target.hit);
    }
    if (target.object != nullptr) {
        events.sendAlong(newPath, versionOrder, PlayerScript::kPlayerStringRollOver, oldNode);
        events.send(target.node, PlayerScript::kPlayerStringMouseOver, true, oldNode);
    }
    return events.delivered();
}
