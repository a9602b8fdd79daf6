#include "display/geom/TransformObject.h"

#include "display/Camera3DSpace.h"
#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/geom/Matrix3DObject.h"
#include "display/geom/PerspectiveProjectionObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/Transform3DRecord.h"
#include "display/NodeCacheSurface.h"
#include "display/geometry/Matrix.h"
#include "memory/GCBase.h"
#include "net/SecurityContext.h"
#include "player/script/PlayerToplevel.h"
#include "render/software/ColorTransform.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

namespace {

// SWF versions up to this one refuse a null matrix.
constexpr int32_t kLastVersionWithoutNullMatrix = 9;
constexpr int32_t kErrorSingularMatrix3D = 2188;
constexpr int32_t kErrorMatrix3DOwned = 2189;

// After the 3D transform changed: the node redraws and decomposes again,
// and script places it from now on.
void finish3DChange(SObject* node) {
    node->setDirty(SObject::kNeedsRedraw);
    if (Transform3DRecord* record = node->transform3D()) {
        record->invalidateEulerCache();
        node->cacheSurface()->markStale();
    }
    node->setFlag(SObject::kScriptControlled, true);
}

// A new PerspectiveProjection (its constructor run).
PerspectiveProjectionObject* newPerspectiveProjection(PlayerToplevel* toplevel) {
    Nerith::ClassClosure* cls = toplevel->playerClass(PlayerLibraryAbc::PerspectiveProjection::kClassId);
    Nerith::TaggedValue argv[] = {cls->toValue()};
    return static_cast<PerspectiveProjectionObject*>(Nerith::scriptObjectOf(cls->construct(0, argv)));
}

}  // namespace

TransformClass::TransformClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TransformObject>) {}

Nerith::ClassClosure* TransformClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TransformClass>(classTable);
}

bool TransformObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_displayObject.value());
    return more;
}

void TransformObject::markChanged(SObject* node) {
    node->setDirty(SObject::kNeedsRedraw);
    node->setFlag(SObject::kScriptControlled, true);
}

SObject* TransformObject::node() const {
    DisplayObject* object = m_displayObject.value();
    return object != nullptr ? object->node() : nullptr;
}

void TransformObject::ctor(Nerith::ScriptInstance* displayObject) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (displayObject == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                          {toplevel->errorArg("displayObject")});
    m_displayObject.set(this, static_cast<DisplayObject*>(displayObject));
}

Nerith::ScriptInstance* TransformObject::get_matrix() {
    SObject* n = node();
    if (n != nullptr && n->transform3D() != nullptr)
        return nullptr;
    MATRIX matrix;
    if (n != nullptr)
        matrix = n->matrix();
    else
        matrix.setIdentity(MatrixForm::Float);
    return newScriptMatrix(PlayerToplevel::of(this), matrix);
}

void TransformObject::set_matrix(Nerith::ScriptInstance* matrix) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (matrix == nullptr) {
        SecurityContext* caller = toplevel->getCurrentSecurityContext();
        if (caller == nullptr || caller->swfVersion() <= kLastVersionWithoutNullMatrix)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                              {toplevel->errorArg("matrix")});
        if (SObject* n = node()) {
            n->ensure3DSurface();
            markChanged(n);
        }
        return;
    }
    SObject* n = node();
    if (n == nullptr)
        return;
    n->leave3D();
    MATRIX record;
    scriptMatrixToRecord(matrix, record, n->matrix().isFloat != 0);
    n->setMatrix(record);
    markChanged(n);
}

Nerith::ScriptInstance* TransformObject::get_matrix3D() {
    SObject* n = node();
    if (n == nullptr)
        return nullptr;
    if (Nerith::ScriptInstance* attached = n->matrix3D())
        return attached;
    if (n->transform3D() == nullptr)
        return nullptr;
    Matrix3DObject* matrix = Matrix3DClass::of(this)->create(MATRIX3D());
    matrix->setOwner(n);
    n->setMatrix3D(matrix);
    matrix->pullFromDisplayObject();
    return matrix;
}

void TransformObject::set_matrix3D(Nerith::ScriptInstance* value) {
    SObject* n = node();
    if (n == nullptr)
        return;
    auto* matrix = static_cast<Matrix3DObject*>(value);
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (matrix != nullptr) {
        if (matrix->owner() == n)
            return;
        if (matrix->owner() != nullptr)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorMatrix3DOwned);
        if (matrix->matrix().determinant() == 0)
            toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, kErrorSingularMatrix3D);
        n->ensure3DSurface();
        matrix->setOwner(n);
        n->setMatrix3D(matrix);
        matrix->pushToDisplayObject();
    } else if (n->transform3D() != nullptr) {
        n->leave3D();
    }
    finish3DChange(n);
}

Nerith::ScriptInstance* TransformObject::get_perspectiveProjection() {
    SObject* n = node();
    if (n == nullptr)
        return nullptr;
    if (n->perspectiveProjection() == nullptr) {
        DisplayObject* object = m_displayObject.value();
        if (object->get_root() != object)
            return nullptr;
        n->createPerspectiveProjection();
    }
    PerspectiveProjectionObject* projection = newPerspectiveProjection(PlayerToplevel::of(this));
    projection->attach(n);
    return projection;
}

void TransformObject::set_perspectiveProjection(Nerith::ScriptInstance* value) {
    SObject* n = node();
    if (n == nullptr)
        return;
    const PerspectiveProjectionRecord* source =
        value != nullptr ? &static_cast<PerspectiveProjectionObject*>(value)->record() : nullptr;
    if (PerspectiveProjectionRecord* own = n->perspectiveProjection()) {
        if (source != nullptr) {
            *own = *source;
            own->valid = false;
        } else {
            n->setPerspectiveProjection(nullptr);
        }
    } else if (source != nullptr) {
        n->setPerspectiveProjection(new PerspectiveProjectionRecord(*source));
    }
    n->setDirty(SObject::kNeedsRedraw);
}

Nerith::ScriptInstance* TransformObject::get_colorTransform() {
    SObject* n = node();
    return newScriptColorTransform(PlayerToplevel::of(this),
                                   n != nullptr ? n->aux().colorTransform : ColorTransform());
}

void TransformObject::set_colorTransform(Nerith::ScriptInstance* transform) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    toplevel->checkNullParameter(transform, "colorTransform");
    SObject* n = node();
    if (n == nullptr)
        return;
    ColorTransform record;
    scriptColorTransformToRecord(transform, record);
    n->setColorTransform(record);
    markChanged(n);
}

Nerith::ScriptInstance* TransformObject::get_concatenatedMatrix() {
    SObject* n = node();
    MATRIX matrix;
    if (n != nullptr)
        n->concatenatedMatrix(matrix);
    else
        matrix.setIdentity(MatrixForm::Float);
    return newScriptMatrix(PlayerToplevel::of(this), matrix);
}

Nerith::ScriptInstance* TransformObject::get_concatenatedColorTransform() {
    SObject* n = node();
    ColorTransform transform;
    if (n != nullptr)
        n->concatenatedColorTransform(transform);
    return newScriptColorTransform(PlayerToplevel::of(this), transform);
}

Nerith::ScriptInstance* TransformObject::get_pixelBounds() {
    SObject* n = node();
    SRECT bounds{0, 0, 0, 0};
    if (n != nullptr)
        n->pixelBounds(bounds);
    return newScriptRectangle(PlayerToplevel::of(this), bounds.xmin, bounds.ymin, bounds.xmax - bounds.xmin,
                              bounds.ymax - bounds.ymin);
}

Nerith::ScriptInstance* TransformObject::getRelativeMatrix3D(Nerith::ScriptInstance* relativeTo) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (relativeTo == nullptr)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                          {toplevel->errorArg("relativeTo")});
    SObject* n = node();
    SObject* other = static_cast<DisplayObject*>(relativeTo)->node();
    if (n == nullptr || n->transform3D() == nullptr || other == nullptr)
        return nullptr;
    // Both to the stage's twips, then back into relativeTo's.
    MATRIX3D own, theirs, relative;
    stageMatrix3D(*n, own);
    stageMatrix3D(*other, theirs);
    if (!theirs.invert())
        return nullptr;
    MATRIX3D::multiply(relative, own, theirs);
    // Translations in pixels.
    for (int i = 12; i < 15; i++)
        relative.m[i] /= 20;
    return Matrix3DClass::of(this)->create(relative);
}

}  // namespace PlayerScript
