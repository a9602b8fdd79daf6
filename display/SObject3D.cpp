// A display node's 3D state: the 3D record on its cache surface, the
// Matrix3D attached as its live transform, and its own camera.
#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/DisplayList.h"
#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/geom/Matrix3DObject.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Transform3DRecord.h"

Transform3DRecord* SObject::transform3D() const {
    return m_cacheSurface != nullptr ? m_cacheSurface->transform3D() : nullptr;
}

namespace {

// The record, the node's 2D matrix moved into it; the line to 3D
// ancestors is the caller's.
Transform3DRecord& attach3DRecord(SObject& node, NodeCacheSurface& surface) {
    auto record = std::make_unique<Transform3DRecord>();
    record->matrix.setFrom2D(node.matrix(), 1);
    record->invalidateEulerCache();
    Transform3DRecord& made = *record;
    surface.setTransform3D(std::move(record));
    MATRIX identity;
    identity.setIdentity(node.matrix().form());
    node.setMatrix(identity);
    node.setDirty(SObject::kNeedsRedraw);
    return made;
}

}  // namespace

Transform3DRecord& SObject::ensure3DSurface() {
    if (Transform3DRecord* record = transform3D())
        return *record;
    Transform3DRecord& made = attach3DRecord(*this, ensureCacheSurface());
    update3DSurfaces(find3DAncestor());
    return made;
}

bool SObject::update3DSurfaces(SObject* ancestor) {
    const bool own = transform3D() != nullptr;
    SObject* inner = own ? this : ancestor;
    bool below = false;
    for (SObject* child = m_firstChild; child != nullptr; child = child->m_nextSibling)
        below = child->update3DSurfaces(inner) || below;
    if (!own && below && ancestor != nullptr)
        attach3DRecord(*this, ensureCacheSurface());
    if (own && ancestor != nullptr) {
        for (SObject* up = m_parent; up != nullptr && up != ancestor; up = up->m_parent) {
            if (up->transform3D() == nullptr)
                attach3DRecord(*up, up->ensureCacheSurface());
        }
    }
    return own || below;
}

void SObject::leave3D() {
    if (transform3D() == nullptr)
        return;
    setMatrix3D(nullptr);
    m_cacheSurface->setTransform3D(nullptr);
    setDirty(kNeedsRedraw);
}

SObject* SObject::find3DAncestor() const {
    for (SObject* node = m_parent; node != nullptr; node = node->m_parent) {
        if (node->transform3D() != nullptr)
            return node;
    }
    return nullptr;
}

void SObject::setMatrix3D(Nerith::ScriptInstance* matrix) {
    Nerith::ScriptInstance* old = m_matrix3D.value();
    if (old == matrix)
        return;
    if (old != nullptr)
        static_cast<PlayerScript::Matrix3DObject*>(old)->setOwner(nullptr);
    m_matrix3D = matrix;
}

void SObject::setPerspectiveProjection(PerspectiveProjectionRecord* projection) {
    if (projection == m_perspective)
        return;
    delete m_perspective;
    m_perspective = projection;
}

PerspectiveProjectionRecord& SObject::createPerspectiveProjection() {
    if (m_perspective == nullptr) {
        constexpr double kDefaultFieldOfView = 55;
        constexpr int32_t kDefaultStageTwips = 10000;
        constexpr int32_t kDefaultFactor = 4;
        // The stage the node is shown on, else its movie's.
        int32_t width = kDefaultStageTwips, height = kDefaultStageTwips;
        const DisplayList* list = getDisplayList();
        const SRECT* stage = list != nullptr && !list->stageRect().isEmpty() ? &list->stageRect() : nullptr;
        if (stage == nullptr && m_character != nullptr && m_character->movie() != nullptr)
            stage = &m_character->movie()->stageRect();
        if (stage != nullptr) {
            width = stage->xmax - stage->xmin;
            height = stage->ymax - stage->ymin;
        }
        MATRIX identity;
        identity.setIdentity(MatrixForm::Float);
        m_perspective = new PerspectiveProjectionRecord(kDefaultFieldOfView, identity, kDefaultFactor, width, height);
    }
    return *m_perspective;
}

PerspectiveProjectionRecord& SObject::findPerspectiveProjection() {
    SObject* node = this;
    for (;; node = node->m_parent) {
        if (node->m_perspective != nullptr)
            return *node->m_perspective;
        if (node->m_parent == nullptr)
            return node->createPerspectiveProjection();
    }
}
