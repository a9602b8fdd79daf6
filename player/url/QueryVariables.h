// Variables that legacy content receives as URL-encoded text (pairs
// name=value joined by "&"): the query of a movie's URL, the host's
// variables of the root movie, the answer of a variables load.
#pragma once

#include <cstdint>

class ScriptObject;
class ZarvoString;

namespace Nerith {
class ScriptInstance;
}

// Decodes the character (or escape, or UTF-8 sequence) at `position` into
// `out` and answers the position after what it consumed; callers loop while
// that byte is not NUL.
//   useCodepage         8-bit text is in the system code page: UTF-8
//                       sequences are not passed through whole
//   keepNulEscape       "%00" stays as its three characters (always so
//                       above SWF 8)
//   keepReserved        "+" stays, and the escapes of "%", "&", "+", "="
//   decodeCodepageRuns  a run of escapes is one code-page text, converted
//                       to UTF-8 as a whole
const char* urlDecodeChar(const char* position, ZarvoString& out, int32_t swfVersion, bool useCodepage,
                          bool keepNulEscape, bool keepReserved, bool decodeCodepageRuns);

// urlDecodeChar (without keepNulEscape and keepReserved) from `position`
// up to the text's end or the first byte of `stops` (a byte that an escape
// or a UTF-8 sequence consumes never stops); answers where it stopped. Runs
// of plain bytes are copied whole.
const char* urlDecodeUntil(const char* position, const char* stops, ZarvoString& out, int32_t swfVersion,
                           bool useCodepage, bool decodeCodepageRuns);

// Sets a string member of `target` for every pair of `text` with a non-empty
// name (and, when `scriptObject` is given, the same property on it).
// A "clicktag" variable notifies the player's listeners; the word
// "useCodepage" followed by one character and "true" anywhere in the text
// switches code-page decoding on (scanned only when the text holds a "%"
// if `scanOnlyWithEscapes`). With `stopAtHash`, "#" ends the text.
void decodeQueryVariables(ScriptObject* target, const char* text, bool useCodepage, int32_t swfVersion,
                          bool scanOnlyWithEscapes, bool decodeCodepageRuns,
                          Nerith::ScriptInstance* scriptObject, bool stopAtHash);
