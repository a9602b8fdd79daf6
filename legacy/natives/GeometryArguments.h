// Geometry values of the graphics natives (filters, bitmap data, drawing):
// point and rectangle objects read from arguments as whole pixels (over the
// one set of member readers, GeometryObjects), and the construction of the
// class a dotted path names in the script variables, which the result
// objects are built with (no legacy byte code defines the geometry classes,
// so a path that names no constructor answers undefined).
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"
#include "display/geometry/Rect.h"
#include "legacy/ScriptAtom.h"

class CorePlayer;
class ScriptThread;

// "x" and "y" of an object (readPointObject), truncated.
bool readLegacyPoint(CorePlayer* player, ScriptAtom value, int32_t& x, int32_t& y);
// "x", "y", "width" and "height" of an object (readRectangleObject) as
// pixels: left and top truncated, right = left + width and bottom = top +
// height truncated.
bool readLegacyRectangle(CorePlayer* player, ScriptAtom value, SRECT& rect);

// Constructs the class at `path` (read as a variable from `timeline`, or
// from the root timeline without one) with the arguments; answers the
// constructed value, undefined when the path holds no constructor.
ScriptAtom constructByClassPath(CorePlayer* player, ScriptThread* timeline, const char* path,
                                const ScriptAtom* arguments, int32_t count);
