// The 3D matrix library over raw floats (NaN, infinities and denormals
// included): the input is read as little-endian floats, the first 16 a
// matrix and the rest the operands of a run of operations, each picked by
// the next float's bits. Every operation must keep its own promises:
// a failed inversion or aim leaves the matrix as it was, decomposition and
// recomposition run on what they are given, projected points and
// rectangles stay in their buffers and integer ranges, a stage point is
// taken onto any plane (NaN coordinates where it meets none), and a
// bitmap's perspective mapping keeps its texel limits in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "display/geometry/Matrix.h"
#include "display/geometry/Matrix3D.h"
#include "display/geometry/PerspectiveProjectionRecord.h"
#include "display/geometry/PolygonProjection.h"
#include "display/geometry/Point.h"
#include "display/geometry/Rect.h"
#include "display/geometry/Transform3DRecord.h"

namespace {

struct FloatReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    bool more(size_t count) const { return at + 4 * count <= size; }
    float next() {
        float value = 0;
        if (at + 4 <= size)
            std::memcpy(&value, data + at, 4);
        at += 4;
        return value;
    }
    uint32_t bits() {
        const float value = next();
        uint32_t out;
        std::memcpy(&out, &value, 4);
        return out;
    }
};

void requireSame(const MATRIX3D& a, const MATRIX3D& b) {
    if (std::memcmp(a.m, b.m, sizeof a.m) != 0)
        std::abort();
}

// The engine clamps what it converts; a coordinate must be one of its ints.
int32_t saturatedTwips(float value) {
    if (!(value == value))
        return 0;
    if (value > 1e9f)
        return 1000000000;
    if (value < -1e9f)
        return -1000000000;
    return int32_t(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FloatReader in{data, size};
    if (!in.more(16))
        return 0;
    MATRIX3D m;
    for (float& entry : m.m)
        entry = in.next();

    MATRIX identity;
    identity.setIdentity(MatrixForm::Float);
    PerspectiveProjectionRecord camera;
    computePerspectiveProjection(camera, 10000, 10000, 4, identity);

    while (in.more(1)) {
        switch (in.bits() % 10) {
            case 0: {
                MATRIX3D kept = m;
                if (!m.invert())
                    requireSame(m, kept);
                break;
            }
            case 1: {
                float translation[4], scale[3], euler[4];
                MATRIX3D rotation, shearZ, shearXY;
                m.decompose(translation, rotation, scale);
                m.decomposeWithShear(translation, shearZ, shearXY, rotation, scale);
                m.decomposeEuler(translation, euler, scale);
                double angle = 0;
                float axis[4];
                quaternionToAxisAngle(m.toQuaternion(true), axis, angle);
                break;
            }
            case 2: {
                // Recomposition: scale, then rotation by Euler angles, an
                // axis and a quaternion, then translation.
                const float values[10] = {in.next(), in.next(), in.next(), in.next(), in.next(),
                                          in.next(), in.next(), in.next(), in.next(), in.next()};
                m.setScale(values[0], values[1], values[2], Matrix3DMode::Replace);
                m.prependAxisRotation(2, values[3]);
                m.prependAxisRotation(1, values[4]);
                m.prependAxisRotation(0, values[5]);
                float axis[3] = {values[6], values[7], values[8]};
                normalize3(axis);
                m.setAxisAngleRotation(values[9], axis[0], axis[1], axis[2], Matrix3DMode::Append);
                m.setQuaternionRotation({values[6], values[7], values[8], values[9]}, Matrix3DMode::Append);
                m.setTranslation(values[0], values[4], values[8], Matrix3DMode::Append);
                m.scaleColumns(values[1], values[2], values[3], true);
                break;
            }
            case 3: {
                const float target[4] = {in.next(), in.next(), in.next(), 1};
                const float up[3] = {in.next(), in.next(), in.next()};
                MATRIX3D kept = m;
                if (!m.pointAt(target, up))
                    requireSame(m, kept);
                break;
            }
            case 4: {
                const SPOINT point = {saturatedTwips(in.next()), saturatedTwips(in.next())};
                SPOINT out;
                projectToPoint(m, point, out, (in.bits() & 1) != 0 ? &camera : nullptr);
                const float point3[3] = {in.next(), in.next(), in.next()};
                int32_t out3[3];
                projectToPoint3(m, point3, out3, &camera);
                break;
            }
            case 5: {
                SRECT rect = {saturatedTwips(in.next()), saturatedTwips(in.next()), saturatedTwips(in.next()),
                              saturatedTwips(in.next())};
                ProjectedVertex polygon[kProjectedPolygonMax];
                uint32_t count = 0;
                SRECT out;
                projectRectangle(m, camera, rect, polygon, count, out);
                if (count > kProjectedPolygonMax)
                    std::abort();
                break;
            }
            case 6: {
                MATRIX3D other;
                for (float& entry : other.m)
                    entry = in.next();
                m.interpolate(other, in.next());
                MATRIX3D::multiply(m, m, other);
                break;
            }
            case 7: {
                float out[4];
                stagePointToPlane(m, (in.bits() & 1) != 0 ? &camera : nullptr, in.next(), in.next(), out);
                break;
            }
            case 8: {
                const float origin[3] = {in.next(), in.next(), in.next()};
                const float u[3] = {in.next(), in.next(), in.next()};
                const float v[3] = {in.next(), in.next(), in.next()};
                const float screen[4] = {in.next(), in.next(), in.next(), in.next()};
                const int32_t width = int32_t(in.bits() % 40000) - 100;
                const int32_t height = int32_t(in.bits() % 40000) - 100;
                Transform3DRecord record;
                record.setupMapping(origin, u, v, width, height, screen, (in.bits() & 1) != 0);
                if (record.texelLimitU() < 0 || record.texelLimitV() < 0)
                    std::abort();
                break;
            }
            default: {
                m.determinant();
                m.legacyDeterminant();
                m.transpose();
                m.canScale(in.next(), in.next(), in.next());
                break;
            }
        }
    }
    return 0;
}
