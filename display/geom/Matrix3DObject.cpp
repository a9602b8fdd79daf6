#include "display/geom/Matrix3DObject.h"

#include <cmath>

#include "PlayerLibraryConstants.h"
#include "display/NodeCacheSurface.h"
#include "display/SObject.h"
#include "display/geom/Geometry3DValues.h"
#include "display/geometry/Transform3DRecord.h"
#include "memory/GCBase.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/VectorClass.h"
#include "vm/library/collections/VectorObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

using namespace geometry3d;
namespace Abc = PlayerScript::PlayerLibraryAbc;

constexpr int32_t kErrorZeroScale = 2183;
constexpr int32_t kErrorInvalidOrientationStyle = 2187;
constexpr int32_t kErrorSingularRawMatrix = 2188;
constexpr uint32_t kLargestRawDataIndex = 0x0FFFFFFF;
// π / 180 rounded to single precision: prependRotation's factor.
constexpr double kSingleDegreesToRadians = 0.01745329238474369;

enum class OrientationStyle { EulerAngles, AxisAngle, Quaternion };

OrientationStyle parseOrientationStyle(Nerith::ScriptInstance* self, Nerith::String* style) {
    if (style == nullptr)
        requireNonNull(self, nullptr, "orientationStyle");
    Nerith::AvmCore* core = self->core();
    Nerith::String* interned = core->internString(style);
    if (interned == core->internCString("eulerAngles"))
        return OrientationStyle::EulerAngles;
    if (interned == core->internCString("axisAngle"))
        return OrientationStyle::AxisAngle;
    if (interned == core->internCString("quaternion"))
        return OrientationStyle::Quaternion;
    plainError(self, kErrorInvalidOrientationStyle, style);
}

Nerith::DoubleVectorObject* numbers(Nerith::ScriptInstance* vector) {
    return static_cast<Nerith::DoubleVectorObject*>(vector);
}

Matrix3DObject* matrixArgument(Nerith::ScriptInstance* self, Nerith::ScriptInstance* matrix, const char* name) {
    requireNonNull(self, matrix, name);
    return static_cast<Matrix3DObject*>(matrix);
}

// A Vector3D argument's four values as floats.
void floatValues(Nerith::ScriptInstance* vector, float out[4]) {
    double values[4];
    vector3DValues(vector, values);
    for (int i = 0; i < 4; i++)
        out[i] = float(values[i]);
}

float clampedPercent(double percent) {
    return float(percent < 0 ? 0 : percent > 1 ? 1 : percent);
}

}  // namespace

// ---- Matrix3DClass ----

Matrix3DClass::Matrix3DClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<Matrix3DObject>) {}

Nerith::ClassClosure* Matrix3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<Matrix3DClass>(classTable);
}

Matrix3DClass* Matrix3DClass::of(Nerith::ScriptInstance* object) {
    return static_cast<Matrix3DClass*>(PlayerToplevel::of(object)->playerClass(Abc::Matrix3D::kClassId));
}

Matrix3DObject* Matrix3DClass::create(const MATRIX3D& matrix) {
    Nerith::TaggedValue argv[] = {toValue()};
    auto* result = static_cast<Matrix3DObject*>(Nerith::scriptObjectOf(construct(0, argv)));
    result->m_matrix = matrix;
    return result;
}

Nerith::ScriptInstance* Matrix3DClass::interpolate(Nerith::ScriptInstance* thisMat, Nerith::ScriptInstance* toMat,
                                                   double percent) {
    Matrix3DObject* from = matrixArgument(this, thisMat, "fromMat");
    Matrix3DObject* to = matrixArgument(this, toMat, "toMat");
    Matrix3DObject* result = create(from->m_matrix);
    result->m_matrix.interpolate(to->m_matrix, clampedPercent(percent));
    return result;
}

// ---- Matrix3DObject ----

bool Matrix3DObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_owner.get());
    return more;
}

void Matrix3DObject::setOwner(SObject* node) {
    SObject* current = m_owner.get();
    if (node == current)
        return;
    if (node == nullptr && current->transform3D() != nullptr)
        pullFromDisplayObject();
    m_owner.set(TXgc::GCBase::of(this), this, node);
}

void Matrix3DObject::pushToDisplayObject() {
    SObject* node = m_owner.get();
    if (node == nullptr || node->cacheSurface() == nullptr)
        return;
    Transform3DRecord* record = node->transform3D();
    if (record == nullptr) {
        m_owner.set(TXgc::GCBase::of(this), this, nullptr);
        return;
    }
    record->matrix = m_matrix;
    for (int i = 12; i < 15; i++)
        record->matrix.m[i] *= 20;
    record->invalidateEulerCache();
    node->cacheSurface()->markStale();
    node->setDirty(SObject::kNeedsRedraw);
}

void Matrix3DObject::pullFromDisplayObject() {
    SObject* node = m_owner.get();
    if (node == nullptr || node->transform3D() == nullptr)
        return;
    m_matrix = node->transform3D()->matrix;
    for (int i = 12; i < 15; i++)
        m_matrix.m[i] *= 0.05f;
}

void Matrix3DObject::ctor(Nerith::ScriptInstance* v) {
    m_matrix.setIdentity();
    if (v == nullptr || numbers(v)->getLength() != 16)
        return;
    for (uint32_t i = 0; i < 16; i++)
        m_matrix.m[i] = float(numbers(v)->elementAt(i));
}

Nerith::ScriptInstance* Matrix3DObject::clone() {
    return Matrix3DClass::of(this)->create(m_matrix);
}

void Matrix3DObject::copyToMatrix3D(Nerith::ScriptInstance* dest) {
    Matrix3DObject* target = matrixArgument(this, dest, "dest");
    target->m_matrix = m_matrix;
    target->pushToDisplayObject();
}

void Matrix3DObject::copyFrom(Nerith::ScriptInstance* source) {
    m_matrix = matrixArgument(this, source, "source")->m_matrix;
    pushToDisplayObject();
}

void Matrix3DObject::copyRawDataFrom(Nerith::ScriptInstance* vector, uint32_t index, bool transpose) {
    requireNonNull(this, vector, "source");
    const uint32_t length = numbers(vector)->getLength();
    if (!(length > index && length - index >= 16))
        argumentError(this, Nerith::kErrorInvalidParameter);
    for (uint32_t r = 0; r < 4; r++) {
        for (uint32_t c = 0; c < 4; c++) {
            const uint32_t k = 4 * c + r;
            m_matrix.m[k] = float(numbers(vector)->elementAt(index + (transpose ? 4 * r + c : k)));
        }
    }
    pushToDisplayObject();
}

void Matrix3DObject::copyRawDataTo(Nerith::ScriptInstance* vector, uint32_t index, bool transpose) {
    requireNonNull(this, vector, "dest");
    if (index > kLargestRawDataIndex)
        argumentError(this, Nerith::kErrorInvalidParameter);
    if (numbers(vector)->getLength() < index + 16)
        numbers(vector)->set_length(index + 16);
    for (uint32_t r = 0; r < 4; r++) {
        for (uint32_t c = 0; c < 4; c++) {
            const uint32_t k = 4 * c + r;
            numbers(vector)->storeElement(index + (transpose ? 4 * r + c : k), m_matrix.m[k]);
        }
    }
}

void Matrix3DObject::copyRowTo(uint32_t row, Nerith::ScriptInstance* vector3D) {
    requireNonNull(this, vector3D, "vector3D");
    if (row > 3)
        argumentError(this, Nerith::kErrorInvalidParameter);
    setVector3DValues(vector3D, m_matrix.m[row], m_matrix.m[row + 4], m_matrix.m[row + 8], m_matrix.m[row + 12]);
}

void Matrix3DObject::copyColumnTo(uint32_t column, Nerith::ScriptInstance* vector3D) {
    requireNonNull(this, vector3D, "vector3D");
    if (column > 3)
        argumentError(this, Nerith::kErrorInvalidParameter);
    const float* c = &m_matrix.m[4 * column];
    setVector3DValues(vector3D, c[0], c[1], c[2], c[3]);
}

void Matrix3DObject::copyRowFrom(uint32_t row, Nerith::ScriptInstance* vector3D) {
    requireNonNull(this, vector3D, "vector3D");
    if (row > 3)
        argumentError(this, Nerith::kErrorInvalidParameter);
    float values[4];
    floatValues(vector3D, values);
    for (uint32_t i = 0; i < 4; i++)
        m_matrix.m[row + 4 * i] = values[i];
    pushToDisplayObject();
}

void Matrix3DObject::copyColumnFrom(uint32_t column, Nerith::ScriptInstance* vector3D) {
    requireNonNull(this, vector3D, "vector3D");
    if (column > 3)
        argumentError(this, Nerith::kErrorInvalidParameter);
    floatValues(vector3D, &m_matrix.m[4 * column]);
    pushToDisplayObject();
}

Nerith::ScriptInstance* Matrix3DObject::get_rawData() {
    Nerith::Toplevel* toplevel = PlayerToplevel::of(this);
    auto* result = numbers(Nerith::VectorClass::newVector(
        toplevel, toplevel->builtinClass(Nerith::kBuiltinClassNumber), 16));
    for (uint32_t i = 0; i < 16; i++)
        result->storeElement(i, m_matrix.m[i]);
    return result;
}

void Matrix3DObject::set_rawData(Nerith::ScriptInstance* v) {
    if (v == nullptr || numbers(v)->getLength() != 16)
        return;
    const MATRIX3D kept = m_matrix;
    for (uint32_t i = 0; i < 16; i++)
        m_matrix.m[i] = float(numbers(v)->elementAt(i));
    if (m_owner.get() == nullptr)
        return;
    if (m_matrix.determinant() == 0) {
        m_matrix = kept;
        argumentError(this, kErrorSingularRawMatrix);
    }
    pushToDisplayObject();
}

void Matrix3DObject::append(Nerith::ScriptInstance* lhs) {
    MATRIX3D::multiply(m_matrix, m_matrix, matrixArgument(this, lhs, "lhs")->m_matrix);
    pushToDisplayObject();
}

void Matrix3DObject::prepend(Nerith::ScriptInstance* rhs) {
    MATRIX3D::multiply(m_matrix, matrixArgument(this, rhs, "rhs")->m_matrix, m_matrix);
    pushToDisplayObject();
}

bool Matrix3DObject::invert() {
    if (!m_matrix.invert())
        return false;
    pushToDisplayObject();
    return true;
}

void Matrix3DObject::identity() {
    m_matrix.setIdentity();
    pushToDisplayObject();
}

Nerith::ScriptInstance* Matrix3DObject::decompose(Nerith::String* orientationStyle) {
    const OrientationStyle style = parseOrientationStyle(this, orientationStyle);
    // A singular matrix keeps its translation and gives no rotation or
    // scale.
    float translation[4] = {m_matrix.m[12], m_matrix.m[13], m_matrix.m[14], 0};
    float rotationValues[4] = {0, 0, 0, 0};
    float scale[3] = {0, 0, 0};
    MATRIX3D rotation;
    if (m_matrix.decompose(translation, rotation, scale)) {
        switch (style) {
            case OrientationStyle::Quaternion: {
                const Quaternion q = rotation.toQuaternion(false);
                rotationValues[0] = q.x, rotationValues[1] = q.y, rotationValues[2] = q.z, rotationValues[3] = q.w;
                break;
            }
            case OrientationStyle::AxisAngle: {
                double angle = 0;
                quaternionToAxisAngle(rotation.toQuaternion(false), rotationValues, angle);
                rotationValues[3] = float(angle);
                break;
            }
            case OrientationStyle::EulerAngles:
                rotation.toEulerAngles(rotationValues);
                rotationValues[3] = 0;
                break;
        }
    }
    Nerith::Toplevel* toplevel = PlayerToplevel::of(this);
    Nerith::ClassClosure* vectorClass = PlayerToplevel::of(this)->playerClass(Abc::Vector3D::kClassId);
    auto* result = static_cast<Nerith::ObjectVectorObject*>(Nerith::VectorClass::newVector(toplevel, vectorClass, 3));
    result->storeElement(0, newVector3D(this, translation[0], translation[1], translation[2], 0)->toValue());
    result->storeElement(
        1, newVector3D(this, rotationValues[0], rotationValues[1], rotationValues[2], rotationValues[3])->toValue());
    result->storeElement(2, newVector3D(this, scale[0], scale[1], scale[2], 0)->toValue());
    return result;
}

bool Matrix3DObject::recompose(Nerith::ScriptInstance* components, Nerith::String* orientationStyle) {
    const OrientationStyle style = parseOrientationStyle(this, orientationStyle);
    requireNonNull(this, components, "components");
    auto* list = static_cast<Nerith::ObjectVectorObject*>(components);
    if (list->getLength() < 3)
        return false;
    float parts[3][4];
    for (uint32_t i = 0; i < 3; i++) {
        const Nerith::TaggedValue element = list->valueAt(i);
        if (Nerith::isNullOrUndefined(element))
            return false;
        floatValues(Nerith::scriptObjectOf(element), parts[i]);
    }
    const float* t = parts[0];
    const float* r = parts[1];
    const float* s = parts[2];
    MATRIX3D rotation;
    rotation.setIdentity();
    switch (style) {
        case OrientationStyle::EulerAngles:
            rotation.prependAxisRotation(2, r[2]);
            rotation.prependAxisRotation(1, r[1]);
            rotation.prependAxisRotation(0, r[0]);
            break;
        case OrientationStyle::AxisAngle: {
            float axis[3] = {r[0], r[1], r[2]};
            normalize3(axis);
            rotation.setAxisAngleRotation(r[3], axis[0], axis[1], axis[2], Matrix3DMode::Replace);
            break;
        }
        case OrientationStyle::Quaternion: {
            const float n = r[0] * r[0] + r[1] * r[1] + r[2] * r[2] + r[3] * r[3];
            if (n < 0.99999f || n > 1.00001f || std::isinf(n) || std::isnan(n))
                argumentError(this, Nerith::kErrorInvalidParameter);
            rotation.setQuaternionRotation({r[0], r[1], r[2], r[3]}, Matrix3DMode::Replace);
            break;
        }
    }
    m_matrix.setScale(s[0], s[1], s[2], Matrix3DMode::Replace);
    m_matrix.set(rotation.m, Matrix3DMode::Append);
    m_matrix.setTranslation(t[0], t[1], t[2], Matrix3DMode::Append);
    pushToDisplayObject();
    return true;
}

Nerith::ScriptInstance* Matrix3DObject::get_position() {
    return newVector3D(this, m_matrix.m[12], m_matrix.m[13], m_matrix.m[14], 0);
}

void Matrix3DObject::set_position(Nerith::ScriptInstance* pos) {
    if (pos == nullptr)
        return;
    float values[4];
    floatValues(pos, values);
    m_matrix.m[12] = values[0], m_matrix.m[13] = values[1], m_matrix.m[14] = values[2];
    pushToDisplayObject();
}

void Matrix3DObject::appendTranslation(double x, double y, double z) {
    m_matrix.m[12] += float(x);
    m_matrix.m[13] += float(y);
    m_matrix.m[14] += float(z);
    pushToDisplayObject();
}

void Matrix3DObject::prependTranslation(double x, double y, double z) {
    MATRIX3D t;
    t.setTranslation(float(x), float(y), float(z), Matrix3DMode::Replace);
    MATRIX3D::multiply(m_matrix, t, m_matrix);
    pushToDisplayObject();
}

MATRIX3D Matrix3DObject::rotation(double degrees, Nerith::ScriptInstance* axis, Nerith::ScriptInstance* pivotPoint,
                                  bool appendForm) {
    requireNonNull(this, axis, "axis");
    float direction[4];
    floatValues(axis, direction);
    if (callerNormalizesRotationAxis(this))
        normalize3(direction);
    MATRIX3D r;
    if (pivotPoint == nullptr) {
        r.setAxisAngleRotation(degrees * M_PI / 180, direction[0], direction[1], direction[2], Matrix3DMode::Replace);
        return r;
    }
    const double radians = appendForm ? double(float(degrees)) * M_PI / 180 : degrees * kSingleDegreesToRadians;
    float pivot[4];
    floatValues(pivotPoint, pivot);
    r.setTranslation(-pivot[0], -pivot[1], -pivot[2], Matrix3DMode::Replace);
    r.setAxisAngleRotation(radians, direction[0], direction[1], direction[2], Matrix3DMode::Append);
    r.setTranslation(pivot[0], pivot[1], pivot[2], Matrix3DMode::Append);
    return r;
}

void Matrix3DObject::appendRotation(double degrees, Nerith::ScriptInstance* axis, Nerith::ScriptInstance* pivotPoint) {
    const MATRIX3D r = rotation(degrees, axis, pivotPoint, true);
    MATRIX3D::multiply(m_matrix, m_matrix, r);
    pushToDisplayObject();
}

void Matrix3DObject::prependRotation(double degrees, Nerith::ScriptInstance* axis,
                                     Nerith::ScriptInstance* pivotPoint) {
    const MATRIX3D r = rotation(degrees, axis, pivotPoint, false);
    MATRIX3D::multiply(m_matrix, r, m_matrix);
    pushToDisplayObject();
}

void Matrix3DObject::checkScale(double xScale, double yScale, double zScale) {
    if (xScale == 0 || yScale == 0 || zScale == 0)
        argumentError(this, kErrorZeroScale);
}

void Matrix3DObject::appendScale(double xScale, double yScale, double zScale) {
    checkScale(xScale, yScale, zScale);
    m_matrix.setScale(float(xScale), float(yScale), float(zScale), Matrix3DMode::Append);
    pushToDisplayObject();
}

void Matrix3DObject::prependScale(double xScale, double yScale, double zScale) {
    checkScale(xScale, yScale, zScale);
    MATRIX3D s;
    s.setScale(float(xScale), float(yScale), float(zScale), Matrix3DMode::Replace);
    MATRIX3D::multiply(m_matrix, s, m_matrix);
    pushToDisplayObject();
}

Nerith::ScriptInstance* Matrix3DObject::transformVector(Nerith::ScriptInstance* v) {
    requireNonNull(this, v, "vector");
    float values[4], out[4];
    floatValues(v, values);
    m_matrix.transformPoint(values[0], values[1], values[2], out);
    return newVector3D(this, out[0], out[1], out[2], out[3]);
}

Nerith::ScriptInstance* Matrix3DObject::deltaTransformVector(Nerith::ScriptInstance* v) {
    requireNonNull(this, v, "vector");
    float values[4], out[4];
    floatValues(v, values);
    m_matrix.transformPoint(values[0], values[1], values[2], out);
    return newVector3D(this, out[0] - m_matrix.m[12], out[1] - m_matrix.m[13], out[2] - m_matrix.m[14],
                       out[3] - m_matrix.m[15]);
}

void Matrix3DObject::transformVectors(Nerith::ScriptInstance* vin, Nerith::ScriptInstance* vout) {
    requireNonNull(this, vin, "vin");
    requireNonNull(this, vout, "vout");
    const uint32_t inLength = numbers(vin)->getLength();
    const uint32_t n = inLength / 3;
    if (numbers(vout)->getLength() < 3 * n)
        numbers(vout)->set_length(3 * n);
    if (inLength < 3 || numbers(vout)->getLength() / 3 < n)
        return;
    for (uint32_t i = 0; i < n; i++) {
        const double point[3] = {numbers(vin)->elementAt(3 * i), numbers(vin)->elementAt(3 * i + 1),
                                 numbers(vin)->elementAt(3 * i + 2)};
        double out[3];
        transformPoints3(m_matrix, point, out, 1);
        for (uint32_t k = 0; k < 3; k++)
            numbers(vout)->storeElement(3 * i + k, out[k]);
    }
}

double Matrix3DObject::get_determinant() {
    return callerUsesExactDeterminant(this) ? m_matrix.determinant() : m_matrix.legacyDeterminant();
}

void Matrix3DObject::transpose() {
    m_matrix.transpose();
    pushToDisplayObject();
}

void Matrix3DObject::pointAt(Nerith::ScriptInstance* pos, Nerith::ScriptInstance* at, Nerith::ScriptInstance* up) {
    requireNonNull(this, pos, "position");
    float target[4];
    floatValues(pos, target);
    target[3] = 1;
    float aim[4] = {0, 1, 0, 1};
    float upward[4] = {0, 0, 1, 0};
    if (at != nullptr)
        floatValues(at, aim);
    if (up != nullptr)
        floatValues(up, upward);
    MATRIX3D aimed = m_matrix;
    const float down[3] = {0, -1, 0};
    if (!aimed.pointAt(target, down))
        return;
    MATRIX3D a;
    a.setIdentity();
    if (!a.pointAt(aim, upward))
        return;
    a.transpose();
    MATRIX3D::multiply(m_matrix, a, aimed);
    pushToDisplayObject();
}

void Matrix3DObject::interpolateTo(Nerith::ScriptInstance* toMat, double percent) {
    m_matrix.interpolate(matrixArgument(this, toMat, "toMat")->m_matrix, clampedPercent(percent));
    pushToDisplayObject();
}

}  // namespace PlayerScript
