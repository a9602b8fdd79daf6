// Random scenes for the rasterizer's byte-for-byte checks: from a seed, a
// canvas (format, size), an anti-aliasing factor, a content version, a
// background and a few batches of shapes (rectangles, polygons, quadratic
// outlines) with solid, translucent, gradient and eraser fills under the
// three fill rules, painted as the draw pass would paint them. The answer
// is a hash of the canvas's bytes, so that a change to the paint pass can
// be checked against the bytes it painted before.
#pragma once

#include <cstdint>

class RenderThreadPool;

struct RandomSceneOptions {
    // Off: the rasterizer's shortcuts are not taken (the general path).
    bool shortcuts = true;
    // Rectangles drawn at times with curved sides whose control points lie
    // on them (the scenes of the hashes have none).
    bool straightCurves = false;
    // Mostly translucent solid rectangles, and some other outlines, over a
    // solid background, so that pixel rows resolve from recorded spans and
    // find much of the row above alike.
    bool solidRectangles = false;
    // With solidRectangles: rectangles at most a sixth of the canvas wide
    // and high, so that the edges starting or ending near a row change
    // little of it.
    bool smallRectangles = false;
    // With solidRectangles: every outline even-odd, as the background's.
    bool evenOddOnly = false;
    // With solidRectangles: shapes of three to five outlines, every other
    // one by the other one of the even-odd and winding rules, so that one
    // fill is counted both ways where they overlap.
    bool mixedRuleFills = false;
    // Letter-sized rings and bowls of quadratic curves, mostly opaque solid,
    // even-odd and winding, at anti-aliasing factors 4 and 16 over a solid
    // background, as text is drawn: pixel rows whose spans go straight into
    // the pixel cells.
    bool glyphs = false;
    // One shape of one opaque solid fill, by one rule, over a solid
    // background on a 32-bit canvas, at anti-aliasing factors 2 to 16: many
    // polygons, curved outlines and letter rings, crossing one another.
    bool oneFill = false;
};

// Paints the scene of `seed` (bands on `pool` when given) and answers the
// FNV-1a hash of the canvas rows.
uint64_t paintRandomScene(uint32_t seed, RenderThreadPool* pool = nullptr,
                          const RandomSceneOptions& options = {});
