// The pointer's hit test over a stage's display tree.
#include "content/SCharacter.h"
#include "display/DisplayList.h"
#include "display/SObject.h"

namespace {

bool holds(const SRECT& rect, SPOINT point) {
    return !rect.isEmpty() && point.x >= rect.xmin && point.x <= rect.xmax && point.y >= rect.ymin &&
           point.y <= rect.ymax;
}

// The topmost node of the subtree under the point; `parentMatrix` maps the
// node's parent to the stage.
SObject* hitTestNode(SObject* node, const MATRIX& parentMatrix, SPOINT point) {
    MATRIX global = node->matrix();
    MATRIX parent = parentMatrix;
    MATRIX::concat(global, parent, global);
    // The child list starts with the child placed last, which lies on top.
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling()) {
        if (SObject* hit = hitTestNode(child, global, point))
            return hit;
    }
    if (!node->isHitTestable() || node->character() == nullptr)
        return nullptr;
    SRECT bounds;
    global.transformRect(node->character()->bounds, bounds);
    return holds(bounds, point) ? node : nullptr;
}

}  // namespace

SObject* DisplayList::hitTestMouse(SPOINT point) {
    if (!m_stageRect.isEmpty() && !holds(m_stageRect, point))
        return nullptr;
    SObject* root = m_root;
    if (root == nullptr)
        return nullptr;
    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    return hitTestNode(root, identity, point);
}
