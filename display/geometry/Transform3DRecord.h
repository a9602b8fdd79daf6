// Transform3DRecord: the 3D state of a display object drawn through a
// cache surface: its own 4×4 transform (translation in twips), the
// rotations and scales scripts read without decomposing it each time, and
// the projected polygon of its last bounds pass. The script properties'
// arithmetic lives here, over the matrix alone.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix3D.h"
#include "display/geometry/PolygonProjection.h"
#include "display/geometry/Rect.h"

struct PerspectiveProjectionRecord;

class Transform3DRecord {
public:
    // The smallest magnitude a written 3D scale keeps: a scale is never
    // exactly zero.
    static constexpr double kSmallestScale = 1.175494351e-36;

    Transform3DRecord();

    // Set by the bounds pass when the subtree is projected as a whole.
    uint32_t projected = 0;
    // The object's own transform, translation in twips.
    MATRIX3D matrix;
    // Object to camera space in subpixels, built by the bounds pass.
    MATRIX3D renderMatrix;

    // ---- The script properties (x, y, z, rotationX/Y/Z, scaleX/Y/Z) ----
    // Axis 0, 1, 2 for x, y, z. Translations in pixels.
    double translation(int axis) const;
    // NaN stores 0.
    void setTranslation(int axis, double pixels);
    // Degrees, from the cache or a decomposition (0 when that fails).
    double rotation(int axis);
    // From the cache or a decomposition (1 when that fails).
    double scale(int axis);
    // NaN stores 0; the matrix is rebuilt from the cached values. When the
    // cache is stale and the matrix cannot be decomposed, the value is
    // dropped and the rebuild keeps the matrix's own translation.
    void setRotation(int axis, double degrees);
    // NaN stores 0 and magnitudes below kSmallestScale store kSmallestScale.
    void setScale(int axis, double value);
    // Rotations in radians (stored as degrees) and scales, now valid.
    void setEulerCache(const float rotations[3], const float scales[3]);
    // After the matrix changed from outside (a Matrix3D).
    void invalidateEulerCache() { m_eulerValid = false; }
    bool eulerValid() const { return m_eulerValid; }

    // ---- Projection ----
    // The rectangle (twips) through renderMatrix and the camera; with
    // `store` the polygon is kept for drawing. True for a non-empty result.
    bool projectRect(PerspectiveProjectionRecord& projection, const SRECT& rect, SRECT& out, bool store);
    // The mapping from target positions back to texels of the object's
    // bitmap (w × h): O the bitmap's origin and U, V its edges in camera
    // space, the screen terms (kx, cx, ky, cy) turning a target position
    // (X, Y) into the view ray (kx·(X + cx), ky·(Y + cy), 1). In software
    // mode u/q and v/q are 16.16 texels, clamped to the bitmap; with a GPU
    // they are 0..1 across it.
    void setupMapping(const float origin[3], const float u[3], const float v[3], int32_t width, int32_t height,
                      const float screen[4], bool gpu);
    // Rows (A, B, C, 0) of u, v and q for (X, Y): u = A·X + B·Y + C.
    const float (&mapping() const)[3][4] { return m_mapping; }
    int32_t texelLimitU() const { return m_texelLimitU; }
    int32_t texelLimitV() const { return m_texelLimitV; }

    uint32_t vertexCount() const { return m_vertexCount; }
    const ProjectedVertex* polygon() const { return m_polygon; }
    const PerspectiveProjectionRecord* lastProjection() const { return m_lastProjection; }

private:
    // Fills the cache from a decomposition; false when the matrix is
    // singular (the cache unchanged).
    bool refreshEulerCache();
    // identity, translation, Rz · Ry · Rx by the cached angles, then the
    // cached scales.
    void rebuild(const float translation[3]);

    double m_rotation[3] = {0, 0, 0};  // degrees
    double m_scale[3] = {1, 1, 1};
    bool m_eulerValid = true;

    float m_mapping[3][4] = {};
    int32_t m_texelLimitU = 0;
    int32_t m_texelLimitV = 0;

    ProjectedVertex m_polygon[kProjectedPolygonMax] = {};
    uint32_t m_vertexCount = 0;
    const PerspectiveProjectionRecord* m_lastProjection = nullptr;  // not owned
};
