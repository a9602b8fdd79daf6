// Host names to the ASCII form DNS and the web view accept: each label of
// the host is prepared (Nameprep), held to the host-name rules and, when it
// has non-ASCII characters, written in Punycode behind "xn--" (ToASCII with
// the host-name rules always on). The caller keeps the unconverted host on
// failure. Plain functions over the caller's buffers: nothing is allocated
// or kept.
#pragma once

#include <cstdint>

namespace idna {

// The entry: `length` holds the output's capacity (at least 256) on entry
// and the result's length on return; the output is zero-filled first, so a
// shorter result is terminated. 0, kBadArgument, or kFailed with the
// detailed result code in `*code`.
int32_t idnaDomainToAscii(const char16_t* units, int32_t count, char* output, int32_t* length, int32_t* code);
// A whole host (labels between ".", U+3002, U+FF0E and U+FF61; every
// separator becomes "."). Capacity at least 1024.
int32_t idnaToAsciiDomain(const char16_t* units, int32_t count, char* output, int32_t* length);
// One label (at most 128 units). Capacity at least 256.
int32_t idnaToAsciiLabel(const char16_t* units, int32_t count, char* output, int32_t* length);

}  // namespace idna
