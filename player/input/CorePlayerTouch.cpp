// CorePlayer::dispatchTouch: touch points, each followed from its begin
// record to its end record.
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geometry/FixedPoint.h"
#include "memory/GCBase.h"
#include "player/CorePlayer.h"
#include "player/input/PointerTargets.h"
#include "player/input/TouchPointState.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/events/InputEventDispatch.h"

namespace {

using namespace pointerinput;
using PlayerScript::PlayerStringId;
using PlayerScript::PropagationPath;

class TouchEvents final : public PointerEvents {
public:
    TouchEvents(PlayerScript::PlayerAvmCore* core, TouchEventData& data) : m_core(core), m_data(data) {}

    void send(SObject* node, PlayerStringId type, bool bubbles, SObject* related) override {
        sendPhase(node, type, bubbles, related);
    }
    // The default-prevented flag of the event.
    bool sendPhase(SObject* node, PlayerStringId type, bool bubbles, SObject* related) {
        PlayerScript::EventDispatcherObject* object = objectOf(node);
        if (object == nullptr)
            return false;
        return PlayerScript::dispatchTouchEvent(object, m_core->playerString(type), bubbles, false, m_data,
                                                related != nullptr ? related->scriptObject() : nullptr,
                                                &m_delivered);
    }
    bool delivered() const { return m_delivered; }

private:
    PlayerScript::PlayerAvmCore* m_core;
    TouchEventData& m_data;
    bool m_delivered = false;
};

// The touch's roll-over: as the mouse's, every path from the inside out.
void touchRollOver(TouchEvents& events, TouchPointState* touch, const PointerTarget& target, TXgc::GC* gc) {
    SObject* oldNode = touch->overNode();
    if ((target.hit != nullptr && target.hit == oldNode) || (target.hit == nullptr && oldNode == nullptr))
        return;
    PropagationPath newPath(gc, 0);
    PropagationPath oldPath(gc, 0);
    buildPath(target.node, false, newPath);
    buildPath(oldNode, true, oldPath);
    trimPaths(newPath, oldPath);
    if (target.hit == nullptr) {
        touch->setOverNode(nullptr);
        if (objectOf(oldNode) != nullptr) {
            events.send(oldNode, PlayerScript::kPlayerStringTouchOut, true, nullptr);
            events.sendAlong(oldPath, PathOrder::kInsideOut, PlayerScript::kPlayerStringTouchRollOut,
                             nullptr);
        }
        return;
    }
    if (oldNode == nullptr) {
        touch->setOverNode(target.hit);
        if (target.object != nullptr) {
            events.sendAlong(newPath, PathOrder::kInsideOut, PlayerScript::kPlayerStringTouchRollOver,
                             nullptr);
            events.send(target.node, PlayerScript::kPlayerStringTouchOver, true, nullptr);
        }
        return;
    }
    if (objectOf(oldNode) != nullptr) {
        events.send(oldNode, PlayerScript::kPlayerStringTouchOut, true, target.hit);
        events.sendAlong(oldPath, PathOrder::kInsideOut, PlayerScript::kPlayerStringTouchRollOut, target.hit);
    }
    if (target.object != nullptr) {
        events.sendAlong(newPath, PathOrder::kInsideOut, PlayerScript::kPlayerStringTouchRollOver, oldNode);
        events.send(target.node, PlayerScript::kPlayerStringTouchOver, true, oldNode);
    }
    touch->setOverNode(target.hit);
}

// The touch leaves the node it was over.
void touchEndOut(TouchEvents& events, TouchPointState* touch, const PointerTarget& target, TXgc::GC* gc) {
    SObject* oldNode = touch->overNode();
    if (objectOf(oldNode) == nullptr)
        return;
    PropagationPath path(gc, 0);
    buildPath(oldNode, true, path);
    events.send(oldNode, PlayerScript::kPlayerStringTouchOut, true, nullptr);
    events.sendAlong(path, PathOrder::kInsideOut, PlayerScript::kPlayerStringTouchRollOut, target.hit);
}

}  // namespace

bool CorePlayer::dispatchTouch(DisplayList* list, TouchEventData& data, bool* defaultPrevented) {
    if (defaultPrevented != nullptr)
        *defaultPrevented = false;
    PlayerScript::PlayerAvmCore* core = scriptCoreOf(this);
    if (m_paused || core == nullptr || list == nullptr)
        return false;
    const SPOINT point = list->viewToStage({truncateToInt32(data.x), truncateToInt32(data.y)});
    data.x = float(point.x);
    data.y = float(point.y);
    // A touch's drag follows it before its events run.
    if ((data.stage & (TouchEventData::kMove | TouchEventData::kEnd)) != 0) {
        if (TouchPointState* touch = m_pointerState.findTouch(data.id)) {
            touch->setData(data);
            SPOINT dragged = point;
            updateTouchDrag(data.id, dragged);
        }
    }
    const PointerTarget target = findTarget(list, point);
    if (target.object == nullptr)
        return false;
    TouchEvents events(core, data);
    TXgc::GC* gc = TXgc::GCBase::gcOf(list);
    PointerState& state = m_pointerState;
    bool prevented = false;

    uint8_t phases = data.stage;
    if ((phases & TouchEventData::kBegin) != 0) {
        phases &= uint8_t(~TouchEventData::kBegin);
        TouchPointState* touch = TouchPointState::create(m_gc, data);
        state.putTouch(touch);
        touch->setBeginTarget(target.node);
        prevented = events.sendPhase(target.node, PlayerScript::kPlayerStringTouchBegin, true, nullptr);
    }
    if ((phases & TouchEventData::kMove) != 0) {
        phases &= uint8_t(~TouchEventData::kMove);
        TouchPointState* touch = state.findTouch(data.id);
        if (touch == nullptr)
            return true;
        touch->setData(data);
        if (data.stage == TouchEventData::kMove)
            prevented = events.sendPhase(target.node, PlayerScript::kPlayerStringTouchMove, true, nullptr);
        touchRollOver(events, touch, target, gc);
    }
    if ((phases & TouchEventData::kEnd) != 0) {
        TouchPointState* touch = state.findTouch(data.id);
        if (touch == nullptr)
            return true;
        prevented = events.sendPhase(target.node, PlayerScript::kPlayerStringTouchEnd, true, nullptr);
        if (target.node == touch->beginTarget() || (target.hit != nullptr && target.hit->getTrackAsMenu()))
            events.send(target.node, PlayerScript::kPlayerStringTouchTap, true, nullptr);
        touchEndOut(events, touch, target, gc);
        state.removeTouch(data.id);
    }
    if (defaultPrevented != nullptr)
        *defaultPrevented = prevented;
    return events.delivered();
}
