// DisplayObject's coordinate conversions, bounds and hit tests. Script
// values are pixels; the engine measures in integer twips of the stage
// (the root's coordinates before the stage matrix) through the node tree.
// 3D objects are measured where their projection shows.
#include <cmath>

#include "display/Camera3DSpace.h"
#include "display/DisplayList.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/geom/Geometry3DValues.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/FixedPoint.h"
#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript {

namespace {


// Pixels to whole twips, truncated; NaN gives 0.
int32_t toTwips(double pixels) {
    return truncateToInt32(std::isnan(pixels) ? 0.0 : pixels * 20.0);
}

// The node's coordinates to the stage surface's sub-pixels: what the
// pointer's hit tests measure in.
void surfaceMatrix(const SObject* node, MATRIX& out) {
    node->getGlobalMatrix(out);
    if (const DisplayList* list = node->getDisplayList()) {
        MATRIX stage = list->getDisplayMatrix();
        MATRIX::concat(out, stage, out);
    }
}

// The subtree's bounds on the stage (twips).
void stageBounds(const SObject* node, SRECT& out) {
    MATRIX global;
    node->getGlobalMatrix(global);
    node->subtreeBounds(global, out, false, SObject::Bounds3D::kProjected);
}

bool overlaps(const SRECT& a, const SRECT& b) {
    return b.xmax >= a.xmin && a.xmax >= b.xmin && b.ymax >= a.ymin && a.ymax >= b.ymin;
}

}  // namespace

Nerith::ScriptInstance* DisplayObject::convertPoint(Nerith::ScriptInstance* point, bool fromGlobal) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(point, "point");
    double x = 0, y = 0;
    scriptPointValues(point, x, y);
    SPOINT twips{toTwips(x), toTwips(y)};
    if (SObject* node = m_node) {
        if (fromGlobal) {
            float fx = float(twips.x), fy = float(twips.y);
            node->globalToLocal(fx, fy);
            twips = {truncateToInt32(fx), truncateToInt32(fy)};
        } else {
            twips = node->localToGlobal(twips);
        }
    }
    return newScriptPoint(toplevel, twips.x / 20.0, twips.y / 20.0);
}

Nerith::ScriptInstance* DisplayObject::getBoundsRect(Nerith::ScriptInstance* target, bool withoutStrokes) {
    SObject* node = m_node;
    if (node == nullptr)
        return nullptr;
    SObject* targetNode = node;
    if (target != nullptr) {
        DisplayObject* targetObject = asDisplayObject(playerCore(), target);
        if (targetObject != nullptr && targetObject->node() != nullptr)
            targetNode = targetObject->node();
    }
    // A 3D object measured in its own space is seen straight on, its 3D
    // matrix as the identity; against anything else, what shows of it and
    // of the 3D objects inside is measured where their projection lies.
    MATRIX identity;
    identity.setIdentity(node->matrix().form());
    const bool ownSpace3D = targetNode == node && node->transform3D() != nullptr;
    SRECT bounds;
    node->subtreeBounds(identity, bounds, withoutStrokes,
                        ownSpace3D ? SObject::Bounds3D::kStraightOn : SObject::Bounds3D::kProjected);
    if (targetNode != node && !bounds.isEmpty()) {
        // Through the stage into the target's coordinates.
        MATRIX toStage, fromStage, targetToStage;
        node->getGlobalMatrix(toStage);
        targetNode->getGlobalMatrix(targetToStage);
        if (targetToStage.invert(fromStage, MatrixForm::Float) != 0) {
            MATRIX::concat(toStage, fromStage, toStage);
            SRECT moved;
            toStage.transformRect(bounds, moved);
            bounds = moved;
        }
    }
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (bounds.isEmpty())
        return newScriptRectangle(toplevel, 0, 0, 0, 0);
    const double left = bounds.xmin / 20.0, top = bounds.ymin / 20.0;
    return newScriptRectangle(toplevel, left, top, bounds.xmax / 20.0 - left, bounds.ymax / 20.0 - top);
}

bool DisplayObject::_hitTest(bool usePoint, double x, double y, bool useShape,
                             Nerith::ScriptInstance* object) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    SObject* node = m_node;
    if (node == nullptr)
        return false;
    if (!usePoint) {
        toplevel->checkNullParameter(object, "hitTestObject");
        DisplayObject* other = asDisplayObject(playerCore(), object);
        SRECT own, theirs;
        stageBounds(node, own);
        if (own.isEmpty() || other == nullptr || other->node() == nullptr)
            return false;
        stageBounds(other->node(), theirs);
        return !theirs.isEmpty() && overlaps(own, theirs);
    }
    // The point is in the root content's coordinates, which are the stage's.
    const SPOINT point{toTwips(x), toTwips(y)};
    if (!useShape) {
        SRECT own;
        stageBounds(node, own);
        return !own.isEmpty() && point.x >= own.xmin && point.x <= own.xmax && point.y >= own.ymin &&
               point.y <= own.ymax;
    }
    const DisplayList* list = node->getDisplayList();
    if (list == nullptr)
        return false;
    SPOINT device;
    list->getDisplayMatrix().transformPoint(point, device);
    MATRIX parent;
    if (node->parent() != nullptr) {
        surfaceMatrix(node->parent(), parent);
    } else {
        parent = list->getDisplayMatrix();
    }
    SObject* hit = nullptr;
    return node->hitTestSubtree(hit, parent, device, nullptr, true) && hit != nullptr;
}

Nerith::ScriptInstance* DisplayObject::globalToLocal3D(Nerith::ScriptInstance* point) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(point, "point");
    if (m_node == nullptr)
        return nullptr;
    // Only a 3D object has a plane to take the point onto.
    if (m_node->transform3D() == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, Nerith::kErrorInvalidParameter);
    double x = 0, y = 0;
    scriptPointValues(point, x, y);
    float local[4];
    stagePointOnPlane3D(*m_node, float(x), float(y), local);
    return geometry3d::newVector3D(this, local[0], local[1], local[2], 0);
}

Nerith::ScriptInstance* DisplayObject::local3DToGlobal(Nerith::ScriptInstance* position) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(position, "position");
    if (m_node == nullptr)
        return nullptr;
    double values[4];
    geometry3d::vector3DValues(position, values);
    const float twips[3] = {float(values[0] * 20), float(values[1] * 20), float(values[2] * 20)};
    float stage[2] = {0, 0};
    if (m_node->transform3D() == nullptr || !localPointOnStage3D(*m_node, twips, stage))
        stage[0] = stage[1] = 0;
    return newScriptPoint(toplevel, stage[0], stage[1]);
}

}  // namespace PlayerScript
