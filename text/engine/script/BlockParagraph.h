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

// ---- Soft hyphens ----
// Whether the block's text indices [start, end) lie in text elements only,
// none of them turned: only such a word is tried at its soft hyphens.
bool hyphenatesAsText(TextBlockObject* block, uint32_t start, uint32_t end);
// Appends to `run` the word [start, end) of the block's text with a
// hyphen-minus in place of the soft hyphen at `hyphen` (each position
// keeping its text index), the formats applied as the paragraph applies
// them; raises nothing (an engine failure stays in the run's status). The
// hyphen's position in the run, -1 when it lies outside the word.
int32_t buildHyphenatedWord(TextBlockObject* block, GlyphRun* run, uint32_t start, uint32_t end, uint32_t hyphen);

}  // namespace PlayerScript
