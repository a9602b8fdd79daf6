#include "player/input/PointerState.h"

#include "display/DisplayList.h"
#include "player/input/NodeRef.h"
#include "player/input/TouchPointState.h"

PointerState::PointerState(TXgc::GC* gc) : m_touchPoints(gc, 0) {}

SObject* PointerState::rollOverNode() const {
    return nodeOf(m_rollOverRef);
}

void PointerState::setRollOverNode(SObject* node) {
    m_rollOverRef = weakNodeRef(node, node);
}

SObject* PointerState::pressedNode() const {
    return nodeOf(m_pressedRef);
}

void PointerState::setPressedNode(SObject* node) {
    m_pressedRef = weakNodeRef(node, node);
}

SObject* PointerState::gestureTarget() const {
    return nodeOf(m_gestureTargetRef);
}

void PointerState::setGestureTarget(SObject* node) {
    m_gestureTargetRef = weakNodeRef(node, node);
}

DisplayList* PointerState::mouseDisplayList() const {
    SObject* stageRoot = nodeOf(m_mouseStageRef);
    return stageRoot != nullptr ? stageRoot->getDisplayList() : nullptr;
}

void PointerState::setMouseDisplayList(DisplayList* list) {
    SObject* stageRoot = list != nullptr ? list->root() : nullptr;
    m_mouseStageRef = weakNodeRef(stageRoot, stageRoot);
}

uint32_t PointerState::lowerBound(int32_t id) const {
    uint32_t low = 0;
    uint32_t high = m_touchPoints.length();
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (m_touchPoints.get(middle)->id() < id)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

TouchPointState* PointerState::findTouch(int32_t id) const {
    const uint32_t at = lowerBound(id);
    if (at < m_touchPoints.length() && m_touchPoints.get(at)->id() == id)
        return m_touchPoints.get(at);
    return nullptr;
}

void PointerState::putTouch(TouchPointState* state) {
    const uint32_t at = lowerBound(state->id());
    if (at < m_touchPoints.length() && m_touchPoints.get(at)->id() == state->id())
        m_touchPoints.set(at, state);
    else
        m_touchPoints.insert(at, state);
}

void PointerState::removeTouch(int32_t id) {
    const uint32_t at = lowerBound(id);
    if (at < m_touchPoints.length() && m_touchPoints.get(at)->id() == id)
        m_touchPoints.removeAt(at);
}
