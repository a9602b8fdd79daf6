// The outlines of a text line's glyphs, run by run, as closed paths in the
// line node's twips (y down): what the software and the GPU drawings of a
// line share. Every glyph, device fonts included, is traced from its font's
// outline.
#pragma once

#include <cstdint>
#include <vector>

#include "display/geometry/FloatGeometry.h"
#include "text/engine/script/GlyphBatch.h"

class SObject;

namespace PlayerScript {

class TextLineObject;

class LineOutlineSink {
public:
    virtual ~LineOutlineSink() = default;
    // A run of one colour (0xAARRGGBB) begins; its glyphs follow.
    virtual void beginRun(uint32_t colour) = 0;
    virtual void beginGlyph() = 0;
    virtual void moveTo(FloatPoint to) = 0;
    virtual void lineTo(FloatPoint to) = 0;
    virtual void quadTo(FloatPoint control, FloatPoint to) = 0;
    virtual void endGlyph() = 0;
};

// The line the node shows; null when it shows none.
const TextLineObject* textLineOf(const SObject& node);
TextLineObject* textLineOf(SObject& node);
// One run of the line's glyphs as its batch flushed it.
struct LineGlyphRun {
    GlyphRunAttributes run;
    std::vector<GlyphRecord> records;
};
// The line's runs of every glyph, in line order (read under the engine
// lock, which is free again on return).
std::vector<LineGlyphRun> textLineRuns(const TextLineObject& line);
// The runs' outlines; each contour ends where it began.
void traceLineRuns(const std::vector<LineGlyphRun>& runs, LineOutlineSink& sink);
// Every glyph of the line as outlines.
void traceTextLineOutlines(const TextLineObject& line, LineOutlineSink& sink);

}  // namespace PlayerScript
