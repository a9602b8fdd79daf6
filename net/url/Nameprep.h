// The reduced Nameprep that host-name conversion applies to a label with
// non-ASCII characters: UTF-16 to code points, mapping, normalization (form
// KC over the small tables host names need here), the prohibited code
// points and the bidirectional rule. Each step answers a result code of
// IdnaCodes.h; buffers are the caller's, nothing is allocated.
#pragma once

#include <cstdint>

namespace idna {

// The label's units as code points (at most `capacity`; kTooLong beyond).
int32_t utf16ToCodePoints(const char16_t* units, int32_t count, uint32_t* out, int32_t capacity,
                          int32_t* outCount);
// Each code point of the mapping table becomes its list.
int32_t nameprepMap(const uint32_t* in, int32_t count, uint32_t* out, int32_t capacity, int32_t* outCount);
// Decomposes one code point into `out` (Hangul syllables and the
// decomposition table, 20 levels deep at most), after `*count` entries;
// `*overflow` is set when the kMaxDecomposition entries do not suffice.
void nameprepDecompose(uint32_t codePoint, uint32_t* out, int32_t* count, bool* overflow, int32_t depth = 0);
int32_t combiningClass(uint32_t codePoint);
// Decomposed, canonically ordered and composed again into `out`, which
// holds kMaxPreparedCodePoints + 1 entries (a 0 ends the result).
int32_t nameprepNormalize(const uint32_t* in, int32_t count, uint32_t* out, int32_t* outCount);
// kProhibited with the code point in `*offending`.
int32_t nameprepCheckProhibited(const uint32_t* codePoints, int32_t count, uint32_t* offending);
int32_t nameprepCheckBidi(const uint32_t* codePoints, int32_t count);
// All steps: `output` holds kMaxPreparedCodePoints + 1 entries.
int32_t nameprep(const char16_t* units, int32_t count, uint32_t* output, int32_t* outCount,
                 uint32_t* offending);

// Characters a host name's label may not hold: ASCII other than letters,
// digits and '-'.
bool isNonLdhAscii(uint32_t codePoint);

}  // namespace idna
