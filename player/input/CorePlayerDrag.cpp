// CorePlayer's drags: a node follows the mouse pointer or one touch point,
// keeping its offset from it (or its origin on it), inside the drag
// rectangle, and the node under it is its drop target. Each touch point
// keeps its own drag, which runs through the mouse drag's steps. A 3D node
// moves in its own plane, where the pointer is projected; a node that lies
// in a 3D ancestor without being 3D itself does not move.
#include <algorithm>
#include <cmath>

#include "display/Camera3DSpace.h"
#include "display/DisplayList.h"
#include "display/SObject.h"
#include "display/geom/Matrix3DObject.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Transform3DRecord.h"
#include "player/CorePlayer.h"
#include "player/input/TouchPointState.h"

namespace {

int32_t clampInto(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : (value > high ? high : value);
}

// The node's parents up to the stage node: the parent's coordinates to the
// stage's, where the pointer is.
void parentToStage(const SObject* node, const DisplayList& list, MATRIX& out) {
    out.setIdentity(MatrixForm::Float);
    for (const SObject* up = node->parent(); up != nullptr && up != list.root(); up = up->parent()) {
        MATRIX upper = up->matrix();
        MATRIX::concat(out, upper, out);
    }
}

// The projected step of a drag: the node's translation follows the pointer
// across its plane.
void dragInPlane(DragState& drag, SObject* node, DisplayList& list, SPOINT& point) {
    float local[4], last[4];
    if (!stagePointOnPlane3D(*node, float(point.x) / 20, float(point.y) / 20, local) ||
        !stagePointOnPlane3D(*node, float(drag.lastPoint.x) / 20, float(drag.lastPoint.y) / 20, last))
        return;
    float x = local[0], y = local[1];
    if (!drag.lockCenter) {
        x -= last[0];
        y -= last[1];
    }
    Transform3DRecord& record = *node->transform3D();
    float moved[4];
    record.matrix.transformPoint(x * 20, y * 20, 0, moved);
    int32_t nx = truncateToInt32(double(moved[0])), ny = truncateToInt32(double(moved[1]));
    bool clampedX = false, clampedY = false;
    if (drag.constrained()) {
        const int32_t cx = clampInto(nx, drag.rect.xmin, drag.rect.xmax);
        const int32_t cy = clampInto(ny, drag.rect.ymin, drag.rect.ymax);
        clampedX = cx != nx;
        clampedY = cy != ny;
        nx = cx;
        ny = cy;
    }
    record.matrix.m[12] = float(nx);
    record.matrix.m[13] = float(ny);
    record.matrix.m[14] = moved[2];
    if (Nerith::ScriptInstance* matrix = node->matrix3D())
        static_cast<PlayerScript::Matrix3DObject*>(matrix)->pullFromDisplayObject();
    node->setDirty(SObject::kNeedsRedraw);
    list.invalidateHitCache();
    if (drag.lockCenter || !clampedX)
        drag.lastPoint.x = point.x;
    if (drag.lockCenter || !clampedY)
        drag.lastPoint.y = point.y;
}

}  // namespace

void CorePlayer::startDrag(SObject* node, bool lockCenter, bool hasBounds, int32_t left, int32_t top,
                           int32_t right, int32_t bottom) {
    if (node == nullptr)
        return;
    m_drag.target = node;
    node->setFlag(SObject::kScriptControlled, true);
    m_drag.lastPoint = m_mousePosition;
    m_drag.lockCenter = lockCenter;
    if (hasBounds) {
        // Pixels past what twips can hold stay at the edge.
        auto twips = [](int32_t pixels) {
            return int32_t(std::clamp<int64_t>(int64_t(pixels) * 20, INT32_MIN, INT32_MAX));
        };
        m_drag.rect = {twips(std::min(left, right)), twips(std::max(left, right)), twips(std::min(top, bottom)),
                       twips(std::max(top, bottom))};
    } else {
        m_drag.rect = {DragState::kUnconstrained, DragState::kUnconstrained, DragState::kUnconstrained,
                       DragState::kUnconstrained};
    }
}

void CorePlayer::stopDrag() {
    if (m_drag.target == nullptr)
        return;
    updateDropTarget();
    m_drag.target = nullptr;
}

void CorePlayer::updateDropTarget() {
    SObject* dragged = m_drag.target;
    if (m_paused || dragged == nullptr)
        return;
    DisplayList* list = dragged->getDisplayList();
    SObject* found = nullptr;
    if (list != nullptr) {
        const bool was = dragged->isHitTestable();
        dragged->setHitTestable(false);
        found = list->hitTestPoint(m_mousePosition);
        dragged->setHitTestable(was);
    }
    m_drag.dropOwner = dragged;
    m_drag.dropTarget = found;
}

void CorePlayer::updateDrag(SPOINT& point) {
    SObject* node = m_drag.target;
    if (m_paused || node == nullptr)
        return;
    DisplayList* list = node->getDisplayList();
    if (list == nullptr) {
        m_drag.target = nullptr;
        return;
    }
    if (node->transform3D() != nullptr) {
        dragInPlane(m_drag, node, *list, point);
        updateDropTarget();
        return;
    }
    if (node->find3DAncestor() != nullptr)
        return;
    MATRIX m;
    parentToStage(node, *list, m);
    MATRIX inverse;
    if (m.invert(inverse, MatrixForm::Float) == 0)
        return;
    const MATRIX& current = node->matrix();
    SPOINT next;
    if (m_drag.lockCenter) {
        inverse.transformPoint(point, next);
    } else {
        SPOINT delta{m_drag.lastPoint.x - point.x, m_drag.lastPoint.y - point.y}, local;
        inverse.deltaTransformPoint(delta, local);
        next = {current.tx - local.x, current.ty - local.y};
    }
    if (m_drag.constrained()) {
        next.x = clampInto(next.x, m_drag.rect.xmin, m_drag.rect.xmax);
        next.y = clampInto(next.y, m_drag.rect.ymin, m_drag.rect.ymax);
        // The pointer stops with the node.
        if (m_drag.lockCenter) {
            m.transformPoint(next, point);
        } else {
            SPOINT moved{current.tx - next.x, current.ty - next.y}, view;
            m.deltaTransformPoint(moved, view);
            point = {m_drag.lastPoint.x - view.x, m_drag.lastPoint.y - view.y};
        }
    }
    node->setTranslation(next.x, next.y);
    node->setDirty(SObject::kNeedsRedraw);
    list->invalidateHitCache();
    m_drag.lastPoint = point;
    updateDropTarget();
}

template <class Work>
void CorePlayer::withTouchDrag(TouchPointState* touch, Work&& work) {
    DragState& own = touch->drag();
    SObject* savedTarget = m_drag.target;
    const SPOINT savedLast = m_drag.lastPoint, savedMouse = m_mousePosition;
    const SRECT savedRect = m_drag.rect;
    const bool savedLock = m_drag.lockCenter;
    m_drag.target = own.target.get();
    m_drag.lastPoint = own.lastPoint;
    m_drag.rect = own.rect;
    m_drag.lockCenter = own.lockCenter;
    m_mousePosition = touch->position();
    work();
    own.target = m_drag.target.get();
    own.lastPoint = m_drag.lastPoint;
    own.rect = m_drag.rect;
    own.lockCenter = m_drag.lockCenter;
    m_drag.target = savedTarget;
    m_drag.lastPoint = savedLast;
    m_drag.rect = savedRect;
    m_drag.lockCenter = savedLock;
    m_mousePosition = savedMouse;
}

void CorePlayer::startTouchDrag(int32_t touchId, SObject* node, bool lockCenter, bool hasBounds, int32_t left,
                                int32_t top, int32_t right, int32_t bottom) {
    TouchPointState* touch = m_pointerState.findTouch(touchId);
    if (touch == nullptr || node == nullptr)
        return;
    withTouchDrag(touch, [&] { startDrag(node, lockCenter, hasBounds, left, top, right, bottom); });
}

void CorePlayer::stopTouchDrag(int32_t touchId) {
    TouchPointState* touch = m_pointerState.findTouch(touchId);
    if (touch == nullptr || touch->drag().target.get() == nullptr)
        return;
    withTouchDrag(touch, [&] { stopDrag(); });
}

bool CorePlayer::updateTouchDrag(int32_t touchId, SPOINT& point) {
    TouchPointState* touch = m_pointerState.findTouch(touchId);
    if (touch == nullptr || touch->drag().target.get() == nullptr)
        return false;
    withTouchDrag(touch, [&] { updateDrag(point); });
    return true;
}
