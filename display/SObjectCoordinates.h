// A display node's bounds outside its own coordinates: in the coordinates
// of the surface it draws into (focus rectangles, hit areas) and on the
// stage (script bounds getters). Nodes inside a bitmap-cached ancestor keep
// stage coordinates too (the cache draws them through the stage matrix), so
// no walk stops at a cache.
#pragma once

struct SRECT;
class SObject;

// Bounds in the surface's coordinates; empty for a node without a render
// surface or stage. A sprite or loaded root gives its device bounds (with
// its children, as the frame pass keeps them); buttons, text fields and the
// hit area of a sprite have no bounds here until their drawing exists; every
// other kind is empty.
void calcSurfaceBounds(const SObject& node, SRECT& result, bool hitArea);

// The node's bounds from its device bounds (content of SWF 8 and later):
// with `surface` in twips of the surface (each side × 20 / f, an integer
// quotient, f the render target's anti-aliasing factor); without, in stage
// coordinates (each side / f through the inverse of the stage matrix).
// Empty device bounds give an empty result.
void getGlobalBounds(const SObject& node, SRECT& result, bool surface);
