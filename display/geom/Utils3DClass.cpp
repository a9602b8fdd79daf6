#include "display/geom/Utils3DClass.h"

#include <memory>

#include "display/geom/Geometry3DValues.h"
#include "display/geom/Matrix3DObject.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/VectorObject.h"

namespace PlayerScript {

namespace {

using namespace geometry3d;

Nerith::DoubleVectorObject* numberList(Nerith::ScriptInstance* vector) {
    return static_cast<Nerith::DoubleVectorObject*>(vector);
}

void floatTriple(Nerith::ScriptInstance* vector, float out[4]) {
    double values[4];
    vector3DValues(vector, values);
    for (int i = 0; i < 4; i++)
        out[i] = float(values[i]);
}

}  // namespace

Utils3DClass::Utils3DClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* Utils3DClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<Utils3DClass>(classTable);
}

Nerith::ScriptInstance* Utils3DClass::projectVector(Nerith::ScriptInstance* m, Nerith::ScriptInstance* v) {
    requireNonNull(this, m, "matrix");
    requireNonNull(this, v, "vector");
    float point[4], out[4];
    floatTriple(v, point);
    static_cast<Matrix3DObject*>(m)->matrix().transformPoint(point[0], point[1], point[2], out);
    const float r = 1 / out[3];
    return newVector3D(this, out[0] * r, out[1] * r, out[2] * r, out[3]);
}

void Utils3DClass::projectVectors(Nerith::ScriptInstance* m, Nerith::ScriptInstance* verts,
                                  Nerith::ScriptInstance* projectedVerts, Nerith::ScriptInstance* uvts) {
    requireNonNull(this, m, "matrix");
    requireNonNull(this, verts, "vertices");
    requireNonNull(this, projectedVerts, "projectedVertices");
    requireNonNull(this, uvts, "uvts");
    Nerith::DoubleVectorObject* vertices = numberList(verts);
    Nerith::DoubleVectorObject* projected = numberList(projectedVerts);
    Nerith::DoubleVectorObject* uvt = numberList(uvts);
    const uint32_t n = vertices->getLength() / 3;
    if (projected->getLength() < 2 * n)
        projected->set_length(2 * n);
    if (uvt->getLength() < 3 * n)
        uvt->set_length(3 * n);
    if (vertices->getLength() < 3 || projected->getLength() / 2 < n || uvt->getLength() < vertices->getLength())
        return;
    // Scratch space of plain floats: vectors hold at most 2^27 elements, so
    // n · 4 floats cannot overflow.
    std::unique_ptr<float[][4]> points(new float[n][4]);
    for (uint32_t i = 0; i < n; i++) {
        for (uint32_t k = 0; k < 3; k++)
            points[i][k] = float(vertices->elementAt(3 * i + k));
        points[i][3] = 1;
    }
    static_cast<Matrix3DObject*>(m)->matrix().transformVectors4(points.get(), points.get(), n);
    for (uint32_t i = 0; i < n; i++) {
        const float* p = points[i];
        projected->storeElement(2 * i, p[0] / p[3]);
        projected->storeElement(2 * i + 1, p[1] / p[3]);
        uvt->storeElement(3 * i + 2, 1 / double(p[3]));
    }
}

Nerith::ScriptInstance* Utils3DClass::pointTowards(double percent, Nerith::ScriptInstance* mat,
                                                   Nerith::ScriptInstance* pos, Nerith::ScriptInstance* at,
                                                   Nerith::ScriptInstance* up) {
    requireNonNull(this, mat, "fromMat");
    requireNonNull(this, pos, "target");
    const MATRIX3D& from = static_cast<Matrix3DObject*>(mat)->matrix();
    MATRIX3D aimed;
    aimed.setIdentity();
    for (int i = 12; i < 16; i++)
        aimed.m[i] = from.m[i];
    float target[4], aim[4] = {0, 1, 0, 1}, upward[4] = {0, 0, 1, 0};
    floatTriple(pos, target);
    target[3] = 1;
    if (at != nullptr)
        floatTriple(at, aim);
    if (up != nullptr)
        floatTriple(up, upward);
    MATRIX3D result = from;
    const float down[3] = {0, -1, 0};
    MATRIX3D a;
    a.setIdentity();
    if (aimed.pointAt(target, down) && a.pointAt(aim, upward)) {
        a.transpose();
        MATRIX3D::multiply(aimed, a, aimed);
        for (int i = 12; i < 16; i++)
            aimed.m[i] = from.m[i];
        const float t = float(percent < 0 ? 0 : percent > 1 ? 1 : percent);
        result.interpolate(aimed, t);
    }
    return Matrix3DClass::of(this)->create(result);
}

}  // namespace PlayerScript
