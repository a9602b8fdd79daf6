// A text block's paragraph: its content flattened into the layout engine's
// glyph run, one position per code point with the text index it came from
// and its element's format applied, then analysed (bidirectional levels,
// clusters, atoms and words).
#pragma once

struct GlyphRun;

namespace PlayerScript {

class TextBlockObject;

// Builds into `*paragraph` (made first, so that what was built stays when
// a script error stops the walk): IllegalOperationError 2175 for a text or
// graphic element without a format, Error 2192 for an unpaired surrogate,
// ArgumentError 2005 for an element of no known kind, Error 1000 or 2161
// for an engine failure. A turned text or group element becomes an
// embedded run. Answers whether the paragraph holds fewer positions than UTF-16 units.
bool buildBlockParagraph(TextBlockObject* block, GlyphRun** paragraph);

}  // namespace PlayerScript
