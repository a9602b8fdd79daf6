// What the display list asks of a node that shows a text line: its ink
// bounds and its glyphs, built as filled outlines into the node's edges
// (every glyph, device fonts included, through the software rasterizer).
#pragma once

class NodeEdges;
class SObject;
struct SRECT;
struct TransformRecord;

namespace PlayerScript {

// The line's ink bounds in the node's twips; false when the node shows no
// line.
bool textLineInkBounds(const SObject& node, SRECT& out);
// The line's glyphs as outlines into `edges`, each run with its colour
// (through the state's colour transform) or the node's clip colour.
void drawTextLineGlyphs(const SObject& node, const TransformRecord& state, NodeEdges& edges);

}  // namespace PlayerScript
