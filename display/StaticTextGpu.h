// Static text in gpu mode: each glyph's outline is read once into GPU
// geometry that its font keeps (charged to the render interface's
// geometry cache) and drawn with the record's colour; selected glyphs get
// their highlight rectangle first.
#pragma once

class GLRenderInterface;
class SObject;
struct GpuDrawState;

namespace StaticText {

// Malformed records stop the drawing and are the content's error.
void drawGpu(SObject& node, GLRenderInterface& ri, const GpuDrawState& state);

}  // namespace StaticText
