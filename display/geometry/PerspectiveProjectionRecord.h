// PerspectiveProjectionRecord: a camera (field of view, projection centre,
// the stage size it is fitted to) and the matrices that project camera
// space onto a surface in subpixels, with the projection of points through
// a MATRIX3D and a camera.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix3D.h"

struct MATRIX;
struct SPOINT;

struct PerspectiveProjectionRecord {
    // Camera space (as a render matrix gives it) to the surface, subpixels.
    MATRIX3D projection;
    // The anti-aliasing factor F the projection was computed for.
    float scale = 4;
    // F × stage width / 40 and F × stage height / 40: half the stage in
    // subpixels.
    int32_t halfWidth = 1000;
    int32_t halfHeight = 1000;
    // The centre in pixels as scripts see it, and in subpixels.
    float centerX = 250;
    float centerY = 250;
    float scaledCenterX = 1000;
    float scaledCenterY = 1000;
    double fieldOfView = 0;  // radians
    float focalLength = 0;   // subpixels
    // The bare perspective scaled to the half extents.
    MATRIX3D perspective;
    // The depths the polygons projected with this record met; they only
    // widen.
    float zMin = 0;
    float zMax = 0;
    // The matrices, focal length and half extents are up to date.
    bool valid = false;

    // 55°, F = 4, a 500 × 500 pixel stage centred at (250, 250).
    PerspectiveProjectionRecord();
    // The source's camera refitted to its own stage size with an identity
    // display matrix; left invalid.
    explicit PerspectiveProjectionRecord(const PerspectiveProjectionRecord& source);
    // fieldOfView in degrees, the stage rectangle's size in twips; centred,
    // left invalid.
    PerspectiveProjectionRecord(double fieldOfViewDegrees, const MATRIX& display, int32_t factor,
                                int32_t stageWidth, int32_t stageHeight);
    PerspectiveProjectionRecord& operator=(const PerspectiveProjectionRecord&) = default;
};

// Fits the record to a stage of width × height twips at factor F under the
// display matrix; does nothing while the record is valid.
void computePerspectiveProjection(PerspectiveProjectionRecord& record, int32_t width, int32_t height,
                                  int32_t factor, const MATRIX& display);

// (x, y) through P · M (P the camera's projection, the identity without
// one), divided by w when w ≠ 0, rounded to integers through the
// saturating helper (infinity clamps, NaN gives 0).
void projectToPoint(const MATRIX3D& matrix, const SPOINT& in, SPOINT& out,
                    const PerspectiveProjectionRecord* projection);
void projectToPoint3(const MATRIX3D& matrix, const float in[3], int32_t out[3],
                     const PerspectiveProjectionRecord* projection);

// A stage point (pixels) on the plane z = 0 of an object whose full 3D
// matrix (twips) is `matrix`, in the object's own pixels (x, y, z, w): the
// camera's view ray through the point meets the plane and the hit goes back
// through the inverse matrix. A singular matrix or a ray parallel to the
// plane answers NaN coordinates.
void stagePointToPlane(const MATRIX3D& matrix, const PerspectiveProjectionRecord* projection, float x, float y,
                       float out[4]);
