// Runs of a text line's glyphs drawn as images into the node's glyph list
// rather than as outlines: a device font's run by the device text renderer
// (the platform's face of the font, found by the name the font was opened
// by), an embedded font's small glyphs from the player's glyph image cache,
// rendered through the font's character record. What cannot be drawn so is
// left to the outlines.
#pragma once

#include <cstdint>

#include "display/geometry/Rect.h"
#include "text/engine/script/TextLineOutlines.h"

class CorePlayer;
class ScriptPlayer;
class GlyphEngine;
class NodeEdges;
struct MATRIX;
struct TransformRecord;

namespace PlayerScript {

enum class LineRunDrawing : uint8_t { kOutlines, kDeviceText, kGlyphImages };

// Above this size in device pixels an embedded glyph is filled from its
// outline: an image that large would cost more than it saves.
constexpr double kLargestImageGlyph = 100;

// The line's choices of how its glyphs are drawn (TextLineObject).
struct LineGlyphDrawing {
    bool deviceSizeGlyphs = false;
    bool outlineAllGlyphs = false;
};

// Whether the run is the device text renderer's: a device font's, unless
// the line draws every glyph as an embedded one.
bool isDeviceTextRun(const GlyphRunAttributes& run, const LineGlyphDrawing& drawing);

// How a run is drawn at the matrix (the node's twips to the target's
// sub-pixels, `aa` of them a pixel). Outlines in a clip layer, whose
// coverage is the glyphs' shapes, and for renderingMode "normal". Other
// embedded glyphs are images up to kLargestImageGlyph pixels at the
// matrix's largest scale; with deviceSizeGlyphs each glyph is an image at
// its device size, unless the matrix skews or is degenerate or the glyph
// stands above kLargestImageGlyph pixels on the device.
LineRunDrawing chooseRunDrawing(const GlyphRunAttributes& run, const MATRIX& matrix, int32_t aa,
                                bool clipLayer, const LineGlyphDrawing& drawing = {});

// How many runs each way has drawn since the process started (tests read
// what a drawing chose).
struct LineRunCounts {
    uint64_t outlines = 0, deviceText = 0, glyphImages = 0;
};
const LineRunCounts& lineRunCounts();
void countLineRun(LineRunDrawing drawing);

class LineImageDrawer {
public:
    // `ink`: the line's ink bounds in the node's twips; `movie`: the content
    // whose record of the engine's built-in font the line's notdef glyphs
    // are drawn through (none: they are left to the outlines).
    LineImageDrawer(CorePlayer& player, ScriptPlayer* movie, NodeEdges& edges, const TransformRecord& state,
                    const SRECT& ink);
    // False when the run must be drawn as outlines (its face or record
    // cannot be had, or no glyph could be drawn).
    bool drawDeviceRun(const LineGlyphRun& run);
    bool drawEmbeddedRun(const LineGlyphRun& run);

private:
    // The run's em in device pixels, y down: its size, turned, through the
    // state's linear part.
    void emToDevice(const GlyphRunAttributes& run, double out[4]) const;
    uint32_t straightColour(uint32_t argb) const;

    CorePlayer& m_player;
    ScriptPlayer* m_movie;
    GlyphEngine& m_engine;
    NodeEdges& m_edges;
    const TransformRecord& m_state;
    SRECT m_ink;
    int32_t m_aa;
    bool m_glyphFillReady = false;
    bool m_subpixel = false;
};

}  // namespace PlayerScript
