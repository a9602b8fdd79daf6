// The scale-9 transform a display node is drawn with: its own grid's, the
// one a shape inherits from the nearest grid ancestor, or none; and the
// content bounds a grid is laid over.
#pragma once

struct SRECT;
struct MATRIX;
struct Scale9Transform;
class SObject;

// The transform to draw `node` with, `matrix` being its parent's
// concatenated matrix: `storage` when the node has a grid that applies (or
// inherits one), `inherited` when its own grid cannot be applied, else
// null. Only shapes and morph shapes inherit; any other node drops the
// inherited transform, for itself and so for what it holds.
const Scale9Transform* scale9ForNode(const SObject& node, const MATRIX& matrix, Scale9Transform& storage,
                                     const Scale9Transform* inherited);

// The bounds a grid lies over, in the node's coordinates: the node's own
// character (a morph shape's at its ratio; nothing for text) and script
// drawing, united with each child's (children of children are not
// visited), which content of SWF 12 and later moves by the child's matrix
// first.
SRECT scale9ContentBounds(const SObject& node);
