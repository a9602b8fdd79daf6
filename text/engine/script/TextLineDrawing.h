// What the display list asks of a node that shows a text line: its ink
// bounds and its glyphs, built into the node's edges for the software
// rasterizer (device-font glyphs by the device text renderer, small
// embedded glyphs from the glyph image cache, the rest as filled outlines)
// or as outlines into GPU geometry for the GPU render pass.
#pragma once

#include <cstdint>

class GLRenderInterface;
class NodeEdges;
class SObject;
struct GpuDrawState;
struct SRECT;
struct TransformRecord;

namespace PlayerScript {

// The line's ink bounds in the node's twips; false when the node shows no
// line.
bool textLineInkBounds(const SObject& node, SRECT& out);
// Which of the line's glyphs a drawing takes: all of them, the device
// text renderer's runs only, or the others.
enum class LinePass : uint8_t { kAll, kDeviceText, kEmbedded };

// Whether the node's line has glyphs for the pass.
bool textLineHasPass(const SObject& node, LinePass pass);
// The line's glyphs of the pass into `edges`, each run with its colour
// (through the state's colour transform). A clip layer takes every glyph
// as an outline in the node's clip colour, as does a node without a canvas
// to paint. Glyph images follow the pen's sub-pixel phase: a node that
// drew any is built afresh at its next drawing.
void drawTextLineGlyphs(SObject& node, const TransformRecord& state, NodeEdges& edges,
                        LinePass pass = LinePass::kAll);
// The line's glyphs through the GPU render interface: their outlines are
// read once into geometry the node's render cache keeps (charged to the
// interface's geometry cache, read again when it was evicted), one piece
// per run with the run's colour; the state's colour transform applies.
void drawTextLineGlyphsGpu(SObject& node, GLRenderInterface& ri, const GpuDrawState& state);

}  // namespace PlayerScript
