// The engine's records as script geometry objects and back: what the
// display natives hand to script and take from it. Script values are
// pixels and fractions; the engine's are twips and 8.8 fixed point.
#pragma once

#include <cstdint>

struct ColorTransform;
struct MATRIX;
struct SRECT;

namespace Nerith {
class ScriptInstance;
}  // namespace Nerith

namespace PlayerScript {

class PlayerToplevel;

// A rectangle of the engine's in pixels, by its edges.
struct DoubleRect {
    double xmin;
    double ymin;
    double xmax;
    double ymax;
};

// new Point(x, y), new Rectangle(x, y, width, height) in pixels.
Nerith::ScriptInstance* newScriptPoint(PlayerToplevel* toplevel, double x, double y);
Nerith::ScriptInstance* newScriptRectangle(PlayerToplevel* toplevel, double x, double y, double width,
                                           double height);
// new Rectangle(xmin, ymin, xmax - xmin, ymax - ymin): edges out of order
// give negative sizes, as they are.
Nerith::ScriptInstance* newScriptRectangleFromEdges(PlayerToplevel* toplevel, const DoubleRect& rect);
// new Matrix(a, b, c, d, tx / 20, ty / 20).
Nerith::ScriptInstance* newScriptMatrix(PlayerToplevel* toplevel, const MATRIX& matrix);
// new ColorTransform(the multipliers / 256, then the offsets).
Nerith::ScriptInstance* newScriptColorTransform(PlayerToplevel* toplevel, const ColorTransform& transform);

// A script Matrix as the engine's: a, b, c, d as they are, the translation
// × 20 truncated to twips (NaN 0), in `form` (0 fixed, 1 float).
void scriptMatrixToRecord(Nerith::ScriptInstance* matrix, MATRIX& out, bool floatForm);
// A script ColorTransform as the engine's: multipliers × 256 and offsets,
// truncated and saturated into 16 bits (NaN 0), then classified.
void scriptColorTransformToRecord(Nerith::ScriptInstance* transform, ColorTransform& out);
// A script Point's x and y.
void scriptPointValues(Nerith::ScriptInstance* point, double& x, double& y);
// A script Rectangle's x, y, width and height.
void scriptRectangleValues(Nerith::ScriptInstance* rect, double& x, double& y, double& width, double& height);

}  // namespace PlayerScript
