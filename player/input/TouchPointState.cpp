#include "player/input/TouchPointState.h"

#include "display/geometry/FixedPoint.h"
#include "player/input/NodeRef.h"

TouchPointState* TouchPointState::create(TXgc::GC* gc, const TouchEventData& data) {
    return new (gc, TXgc::gcFlagZero | TXgc::gcFlagHasPointers) TouchPointState(data);
}

void TouchPointState::setData(const TouchEventData& data) {
    m_data = data;
    m_data.samples = nullptr;
    m_data.samplesLength = 0;
}

SObject* TouchPointState::overNode() const {
    return nodeOf(m_overRef);
}

void TouchPointState::setOverNode(SObject* node) {
    m_overRef = weakNodeRef(this, node);
}

SObject* TouchPointState::beginTarget() const {
    return nodeOf(m_beginTargetRef);
}

void TouchPointState::setBeginTarget(SObject* node) {
    m_beginTargetRef = weakNodeRef(this, node);
}

SPOINT TouchPointState::position() const {
    return {truncateToInt32(m_data.x), truncateToInt32(m_data.y)};
}
