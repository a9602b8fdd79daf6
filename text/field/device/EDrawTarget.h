// Where a text field's drawing goes when it draws with embedded fonts:
// glyphs and underlines into its display node's edges and colours, the
// background and border into the field's own list, every point mapped from
// field twips to the target's sub-pixels by the drawing matrix.
#pragma once

#include <cstdint>

#include "display/geometry/Matrix.h"

class NodeEdges;
struct ColorTransform;
struct TextRenderState;

struct EDrawTarget {
    NodeEdges* glyphs;
    NodeEdges* boxes;
    MATRIX matrix;
    // Applied to every colour; null for none.
    const ColorTransform* colorTransform;
    // Sub-pixels per pixel of the target (1 without a canvas).
    int32_t antialiasFactor;
    // Set while the field's glyphs go to the advanced glyph renderer.
    TextRenderState* advanced;
};
