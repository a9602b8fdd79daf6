#include "display/geom/TransformObject.h"

#include "display/DisplayObject.h"
#include "display/SObject.h"
#include "display/SObjectAuxiliaryData.h"
#include "display/geom/ScriptGeometry.h"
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
        toplevel->throwError(Nerith::kErrorNotImplemented, toplevel->errorArg("3D display objects"));
    }
    SObject* n = node();
    if (n == nullptr)
        return;
    MATRIX record;
    scriptMatrixToRecord(matrix, record, n->matrix().isFloat != 0);
    n->setMatrix(record);
    markChanged(n);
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

}  // namespace PlayerScript
