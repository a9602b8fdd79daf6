// TouchPointState: what the player keeps of one active touch point, from
// its begin record to its end record. Node references are weak.
#pragma once

#include <cstdint>

#include "memory/GCMember.h"
#include "memory/GCObject.h"
#include "player/input/DragState.h"
#include "player/input/InputRecords.h"

class SObject;

namespace TXgc {
class GC;
class GCWeakRef;
}  // namespace TXgc

class TouchPointState : public TXgc::GCObject {
public:
    // A zeroed state holding a copy of the record.
    static TouchPointState* create(TXgc::GC* gc, const TouchEventData& data);

    int32_t id() const { return m_data.id; }
    const TouchEventData& data() const { return m_data; }
    // The record's samples belong to its call: the copy keeps none.
    void setData(const TouchEventData& data);

    // The node the touch is over, and the target when it began (null once
    // collected).
    SObject* overNode() const;
    void setOverNode(SObject* node);
    SObject* beginTarget() const;
    void setBeginTarget(SObject* node);

    // The touch's own drag (startTouchDrag): its node held strongly while
    // it runs.
    DragState& drag() { return m_drag; }
    // The touch position, truncated toward zero.
    SPOINT position() const;

private:
    explicit TouchPointState(const TouchEventData& data) { setData(data); }

    DragState m_drag;

    TXgc::GCMember<TXgc::GCWeakRef> m_overRef;
    TXgc::GCMember<TXgc::GCWeakRef> m_beginTargetRef;
    TouchEventData m_data;
};
