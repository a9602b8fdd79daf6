// PointerState: the pointer input state that lives in the player: the node
// last found under the pointer, the node pressed, the active touch points
// (sorted by id) and the node receiving the current gesture. Every node
// reference is weak. The player holds it in its own (root) memory.
#pragma once

#include <cstdint>

#include "memory/GCList.h"
#include "memory/GCMember.h"

class DisplayList;
class SObject;
class TouchPointState;

namespace TXgc {
class GC;
class GCWeakRef;
}  // namespace TXgc

class PointerState {
public:
    explicit PointerState(TXgc::GC* gc);

    SObject* rollOverNode() const;
    void setRollOverNode(SObject* node);
    SObject* pressedNode() const;
    void setPressedNode(SObject* node);
    SObject* gestureTarget() const;
    void setGestureTarget(SObject* node);
    // The stage the mouse last moved or pressed on; the frame step's
    // roll-over refresh looks there.
    DisplayList* mouseDisplayList() const;
    void setMouseDisplayList(DisplayList* list);

    // The state of touch `id`, or null.
    TouchPointState* findTouch(int32_t id) const;
    // Inserts in id order; replaces a state of the same id.
    void putTouch(TouchPointState* state);
    void removeTouch(int32_t id);
    uint32_t touchCount() const { return m_touchPoints.length(); }

private:
    // The index of `id`, or where it would go.
    uint32_t lowerBound(int32_t id) const;

    TXgc::GCMember<TXgc::GCWeakRef> m_rollOverRef;
    TXgc::GCMember<TXgc::GCWeakRef> m_pressedRef;
    TXgc::GCMember<TXgc::GCWeakRef> m_gestureTargetRef;
    // Weak to the stage's root node: the stage lives as long as it.
    TXgc::GCMember<TXgc::GCWeakRef> m_mouseStageRef;
    TXgc::GCList<TouchPointState> m_touchPoints;
};
