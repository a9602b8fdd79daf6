// Matrix3DClass and Matrix3DObject: the class object and instances of
// zarvo.geom.Matrix3D, each instance holding one MATRIX3D. Script values
// (translations in pixels, angles in degrees) meet the engine's matrix
// here; checks precede every change, so no native leaves a half-changed
// matrix.
#pragma once

#include "display/geometry/Matrix3D.h"
#include "memory/GCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class SObject;

namespace PlayerScript {

class Matrix3DObject;

class Matrix3DClass final : public Nerith::ClassClosure {
public:
    explicit Matrix3DClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    // The Matrix3D class of the object's toplevel.
    static Matrix3DClass* of(Nerith::ScriptInstance* object);

    // A new Matrix3D (constructed without argument) holding `matrix`.
    Matrix3DObject* create(const MATRIX3D& matrix);

    // ---- Natives ----
    // A copy of thisMat interpolated towards toMat by percent in [0, 1].
    Nerith::ScriptInstance* interpolate(Nerith::ScriptInstance* thisMat, Nerith::ScriptInstance* toMat,
                                        double percent);
};

class Matrix3DObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    const MATRIX3D& matrix() const { return m_matrix; }

    // ---- The owner link ----
    SObject* owner() const { return m_owner.get(); }
    // Detaching from an owner that is still 3D keeps a snapshot of its
    // matrix first.
    void setOwner(SObject* node);
    // The matrix (pixels) into the owner's 3D record (twips), which then
    // redraws and decomposes again; an owner no longer 3D is let go.
    void pushToDisplayObject();
    // The owner's 3D matrix back into this one.
    void pullFromDisplayObject();

    // ---- Natives ----
    // Sixteen values from a vector of exactly that length, else the identity.
    void ctor(Nerith::ScriptInstance* v);
    Nerith::ScriptInstance* clone();
    void copyToMatrix3D(Nerith::ScriptInstance* dest);
    void copyFrom(Nerith::ScriptInstance* source);
    // ArgumentError 2004 unless 16 values follow the index.
    void copyRawDataFrom(Nerith::ScriptInstance* vector, uint32_t index, bool transpose);
    // ArgumentError 2004 for an index beyond 0x0FFFFFFF; the vector grows to
    // index + 16.
    void copyRawDataTo(Nerith::ScriptInstance* vector, uint32_t index, bool transpose);
    // ArgumentError 2004 for a row or column beyond 3.
    void copyRowTo(uint32_t row, Nerith::ScriptInstance* vector3D);
    void copyColumnTo(uint32_t column, Nerith::ScriptInstance* vector3D);
    void copyRowFrom(uint32_t row, Nerith::ScriptInstance* vector3D);
    void copyColumnFrom(uint32_t column, Nerith::ScriptInstance* vector3D);
    Nerith::ScriptInstance* get_rawData();
    // Null or a length other than 16 changes nothing; ArgumentError 2188
    // when the matrix of an owner would become singular.
    void set_rawData(Nerith::ScriptInstance* v);
    void append(Nerith::ScriptInstance* lhs);
    void prepend(Nerith::ScriptInstance* rhs);
    bool invert();
    void identity();
    // Error 2187 for an unknown style.
    Nerith::ScriptInstance* decompose(Nerith::String* orientationStyle);
    // Error 2187 for an unknown style, ArgumentError 2004 for a quaternion
    // not of unit length; false for fewer than three components or a null
    // one.
    bool recompose(Nerith::ScriptInstance* components, Nerith::String* orientationStyle);
    Nerith::ScriptInstance* get_position();
    void set_position(Nerith::ScriptInstance* pos);
    void appendTranslation(double x, double y, double z);
    void prependTranslation(double x, double y, double z);
    void appendRotation(double degrees, Nerith::ScriptInstance* axis, Nerith::ScriptInstance* pivotPoint);
    void prependRotation(double degrees, Nerith::ScriptInstance* axis, Nerith::ScriptInstance* pivotPoint);
    // ArgumentError 2183 when a factor is 0.
    void appendScale(double xScale, double yScale, double zScale);
    void prependScale(double xScale, double yScale, double zScale);
    Nerith::ScriptInstance* transformVector(Nerith::ScriptInstance* v);
    Nerith::ScriptInstance* deltaTransformVector(Nerith::ScriptInstance* v);
    void transformVectors(Nerith::ScriptInstance* vin, Nerith::ScriptInstance* vout);
    // The current rule for content with the exact-determinant flag, else
    // the legacy one.
    double get_determinant();
    void transpose();
    void pointAt(Nerith::ScriptInstance* pos, Nerith::ScriptInstance* at, Nerith::ScriptInstance* up);
    void interpolateTo(Nerith::ScriptInstance* toMat, double percent);

private:
    friend class Matrix3DClass;
    // The rotation by degrees about axis (and a pivot) of the rotation
    // methods; `appendForm` picks append's rounding of the angle.
    MATRIX3D rotation(double degrees, Nerith::ScriptInstance* axis, Nerith::ScriptInstance* pivotPoint,
                      bool appendForm);
    void checkScale(double xScale, double yScale, double zScale);

    MATRIX3D m_matrix;
    TXgc::GCMember<SObject> m_owner;
};

}  // namespace PlayerScript
