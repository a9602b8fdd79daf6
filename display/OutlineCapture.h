// OutlineCapture: a display node's drawing read back as paths, the engine
// side of Graphics.readGraphicsData. The node is drawn afresh with the
// identity transform while the player captures outlines (edges kept whole,
// strokes as centre lines), and its edges are traced into one path per
// fill, in the order the drawing made its fills. With recursion the
// children the caller allows follow, each through its own transform.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "display/geometry/Curve.h"
#include "display/geometry/Matrix.h"
#include "render/software/GradientRamp.h"

class SBitmapCore;
class SObject;

struct CapturedFill {
    enum Paint : uint8_t { kOther, kSolid, kGradient, kBitmap };

    Paint paint = kOther;
    uint32_t argb = 0;  // solid: the straight colour
    // Gradient: its stops (straight ARGB), its square to the capturing
    // node's twips (`matrix`), its mode bits and focal ratio (256 is 1.0).
    bool linear = false;
    GradientDescription stops{};
    MATRIX matrix{};
    uint8_t mode = 0;
    int16_t focal = 0;
    // Bitmap: the pixels, held by the node's drawing (valid while it keeps
    // it), and, in `matrix`, its pixels to the capturing node's twips.
    SBitmapCore* bitmap = nullptr;

    bool evenOdd = true;
    bool stroked = false;     // the fill paints a stroke of this width
    int32_t strokeWidth = 0;  // twips
    // 1 move, 2 line (one point each), 3 curve (control, anchor); twips.
    std::vector<uint32_t> commands;
    std::vector<SPOINT> points;
};

// Whether a child's outline may be read along with its parent's.
using OutlineChildFilter = std::function<bool(const SObject& child)>;

// Appends the node's fills (none when it is hidden or cannot build
// geometry), then with recurse those of its allowed children, depth first.
// The render caches drawn for the capture are freed again.
void captureOutline(SObject& node, bool recurse, const OutlineChildFilter& allowChild,
                    std::vector<CapturedFill>& out);
