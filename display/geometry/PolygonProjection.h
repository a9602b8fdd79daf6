// The projection of a 3D object's rectangle onto its target surface: the
// rectangle's corners through the object's render matrix, clipped at the
// camera's near plane, projected, clipped to the ±16382 subpixel square,
// and bounded.
#pragma once

#include <cstdint>

struct MATRIX3D;
struct PerspectiveProjectionRecord;
struct SRECT;

// The most vertices a projected rectangle keeps: four corners, one more per
// clipping plane.
constexpr uint32_t kProjectedPolygonMax = 10;
using ProjectedVertex = float[4];

// One Sutherland–Hodgman pass keeping coordinate `axis` (0, 1, 2) at or
// above (Min) or at or below (Max) the threshold; answers the output count,
// at most kProjectedPolygonMax.
uint32_t clipPolygonMin(float threshold, int axis, const ProjectedVertex* in, uint32_t count, ProjectedVertex* out);
uint32_t clipPolygonMax(float threshold, int axis, const ProjectedVertex* in, uint32_t count, ProjectedVertex* out);

// Each vertex (x, y, z) to the camera's projectPoint.
void projectVertices(const PerspectiveProjectionRecord& projection, ProjectedVertex* vertices, uint32_t count);

// Outcode bits of polygonBounds: the float extremes beyond the clip.
constexpr uint32_t kOutsideLeft = 1;
constexpr uint32_t kOutsideRight = 2;
constexpr uint32_t kOutsideTop = 4;
constexpr uint32_t kOutsideBottom = 8;

// The bounds snapped outward to multiples of the camera's factor (rounded
// through the saturating helper), the camera's depth range widened; answers
// the outcode bits against the clip rectangle.
uint32_t polygonBounds(const ProjectedVertex* vertices, uint32_t count, SRECT& out,
                       PerspectiveProjectionRecord& projection, const SRECT& clip);

// The rectangle (twips) through the render matrix and the camera into
// `polygon`; answers true for a non-empty result ({0, 0, 0, 0} with no
// vertices when all of it lies before the near plane), false with `out`
// empty for a degenerate one or a rectangle without area.
bool projectRectangle(const MATRIX3D& renderMatrix, PerspectiveProjectionRecord& projection, const SRECT& rect,
                      ProjectedVertex* polygon, uint32_t& count, SRECT& out);
