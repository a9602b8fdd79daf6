#include "display/geom/PerspectiveProjectionObject.h"

#include <cmath>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "display/SObject.h"
#include "display/geom/Geometry3DValues.h"
#include "display/geom/Matrix3DObject.h"
#include "display/geom/ScriptGeometry.h"
#include "display/geometry/Matrix.h"
#include "player/script/PlayerToplevel.h"
#include "memory/GCBase.h"
#include "vm/library/NativeClassCreation.h"

namespace PlayerScript {

namespace {

using namespace geometry3d;

constexpr int32_t kErrorInvalidFieldOfView = 2182;
constexpr int32_t kErrorInvalidFocalLength = 2186;
// A free-standing camera's stage: 500 × 500 pixels at factor 4.
constexpr int32_t kFreeStageTwips = 10000;
constexpr int32_t kFreeFactor = 4;

}  // namespace

PerspectiveProjectionClass::PerspectiveProjectionClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<PerspectiveProjectionObject>) {}

Nerith::ClassClosure* PerspectiveProjectionClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<PerspectiveProjectionClass>(classTable);
}

void PerspectiveProjectionObject::ctor() {
    m_embedded = PerspectiveProjectionRecord();
    recompute();
}

bool PerspectiveProjectionObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_owner.get());
    return more;
}

PerspectiveProjectionRecord& PerspectiveProjectionObject::record(bool mark) {
    SObject* owner = m_owner.get();
    if (owner == nullptr || owner->perspectiveProjection() == nullptr)
        return m_embedded;
    if (mark)
        owner->setDirty(SObject::kNeedsRedraw);
    return *owner->perspectiveProjection();
}

void PerspectiveProjectionObject::attach(SObject* node) {
    m_owner.set(TXgc::GCBase::of(this), this, node);
    recompute();
}

void PerspectiveProjectionObject::recompute() {
    // An owner's camera fits its movie's stage. The display matrix of the
    // stage's pixels is the identity until the bounds pass of 3D objects
    // (which draws through it) is built.
    MATRIX display;
    display.setIdentity(MatrixForm::Float);
    int32_t width = kFreeStageTwips, height = kFreeStageTwips;
    SObject* owner = m_owner.get();
    if (owner != nullptr && owner->character() != nullptr && owner->character()->movie() != nullptr) {
        const SRECT& stage = owner->character()->movie()->stageRect();
        width = stage.xmax - stage.xmin;
        height = stage.ymax - stage.ymin;
    }
    const int32_t factor =
        owner != nullptr && owner->renderSurface() != nullptr ? owner->renderSurface()->antialiasFactor() : kFreeFactor;
    PerspectiveProjectionRecord& p = record();
    p.valid = false;
    computePerspectiveProjection(p, width, height, factor, display);
    if (&p != &m_embedded)
        m_embedded = p;
}

double PerspectiveProjectionObject::get_fieldOfView() {
    return record().fieldOfView * 180 / M_PI;
}

void PerspectiveProjectionObject::set_fieldOfView(double degrees) {
    if (std::isnan(degrees) || degrees <= 0 || degrees >= 180)
        argumentError(this, kErrorInvalidFieldOfView);
    record(true).fieldOfView = degrees * M_PI / 180;
    recompute();
}

double PerspectiveProjectionObject::get_focalLength() {
    return record().focalLength / record().scale;
}

void PerspectiveProjectionObject::set_focalLength(double value) {
    record(true);
    if (!(value > 0) || std::isinf(value))
        argumentError(this, kErrorInvalidFocalLength, core()->valueToString(core()->doubleToValue(value)));
    const float f = float(value);
    const float c = float(record().halfWidth) / record().scale;
    const double d = std::sqrt(double(f) * f + double(c) * c);
    set_fieldOfView(2 * (M_PI / 2 - std::atan2(f / d, c / d)) * 180 / M_PI);
}

Nerith::ScriptInstance* PerspectiveProjectionObject::get_projectionCenter() {
    return newScriptPoint(PlayerToplevel::of(this), record().centerX, record().centerY);
}

void PerspectiveProjectionObject::set_projectionCenter(Nerith::ScriptInstance* point) {
    requireNonNull(this, point, "point");
    double x = 0, y = 0;
    scriptPointValues(point, x, y);
    PerspectiveProjectionRecord& p = record(true);
    p.centerX = float(x);
    p.centerY = float(y);
    p.scaledCenterX = p.scale * p.centerX;
    p.scaledCenterY = p.scale * p.centerY;
    recompute();
}

Nerith::ScriptInstance* PerspectiveProjectionObject::toMatrix3D() {
    const PerspectiveProjectionRecord& p = record();
    MATRIX3D matrix = p.perspective;
    matrix.setScale(1 / p.scale, 1 / p.scale, 1, Matrix3DMode::Append);
    return Matrix3DClass::of(this)->create(matrix);
}

}  // namespace PlayerScript
