// Scale9Transform: the nine-region transform of a display node with a
// scale-9 grid. The node's corners keep their size, its edges stretch along
// one axis and its centre along both: each point of the node's outlines is
// mapped by the region of the grid it lies in (shapes are not cut along the
// grid lines), then to the target. A descendant shape inherits a copy whose
// toGridMatrix brings its own coordinates into the grid node's first.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"

struct FloatPoint;

struct Scale9Transform {
    // The grid in the grid node's coordinates (twips).
    SRECT grid;
    // Row-major, index row × 3 + column: row 0 above the grid (y at most
    // grid.ymin), 1 inside, 2 below (y at least grid.ymax), columns likewise
    // from the left. Each maps its region of the grid node's space onto the
    // stretched region in the grid node's parent's space.
    MATRIX regions[9];
    // The grid node's parent space to the target.
    MATRIX rootMatrix;
    // The drawn node's coordinates to the grid node's: the identity for the
    // grid node itself.
    MATRIX toGridMatrix;

    // No grid, identity regions and toGridMatrix in the player's form.
    static void init(Scale9Transform& t, MatrixForm form, const MATRIX& rootMatrix);
    // The regions for a node of matrix `nodeMatrix` whose content covers
    // `contentBounds` (its own coordinates): true on success, false when the
    // grid cannot be applied (narrower or lower than one twip, a rotated,
    // skewed or mirrored node, empty content, or a grid not strictly inside
    // the content on every side); the node is then drawn without it.
    static bool build(Scale9Transform& t, const MATRIX& nodeMatrix, const SRECT& grid,
                      const SRECT& contentBounds);

    // 0..8: a point on grid.xmin is in column 0, one on grid.xmax in column 2.
    static int regionOf(const Scale9Transform& t, SPOINT point);
    // toGridMatrix, then the region's matrix, then rootMatrix, rounding at
    // each step.
    static SPOINT mapPoint(const Scale9Transform& t, SPOINT point);
    // The same in single precision, the region chosen from the point in
    // grid coordinates rounded to the nearest integers.
    static FloatPoint mapFloatPoint(const Scale9Transform& t, FloatPoint point);
    // The bounds of the four mapped corners.
    static SRECT mapRect(const Scale9Transform& t, const SRECT& rect);
    // The mapped (xmin, ymin), (xmax, ymin) and (xmin, ymax), in that order.
    static void mapFramePoints(const Scale9Transform& t, const SRECT& rect, SPOINT out[3]);
    // The map from the drawn shape to the target of a bitmap or gradient
    // fill that covers `covered` (shape coordinates): the rectangle's
    // corners go where the grid puts them, so that a fill within a corner
    // keeps its size and one across the middle stretches with it. False,
    // `out` untouched, for a rectangle of no area.
    static bool fillMatrix(const Scale9Transform& t, const SRECT& covered, MATRIX& out);
    // Line widths ignore the stretching: toGridMatrix, then rootMatrix.
    static int32_t mapLineWidth(const Scale9Transform& t, int32_t width);
};
