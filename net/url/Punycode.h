// Punycode (the encoder of RFC 3492, lower-case digits, no case
// annotations) and the ACE form of a label ("xn--" and the encoding).
#pragma once

#include <cstdint>

namespace idna {

// Encodes `count` code points into `output`; `length` holds the capacity
// on entry and the encoded length on return. kBadArgument when the output
// runs out, kTooLong on an integer overflow.
int32_t punycodeEncode(int32_t count, const uint32_t* codePoints, int32_t* length, char* output);

// A label's ASCII form: the code points as bytes when all are ASCII, else
// "xn--" and their encoding, zero-terminated. The output is zero-filled
// over its capacity first; `length` is the capacity, then the length.
int32_t punycodeEncodeLabel(const uint32_t* codePoints, int32_t count, char* output, int32_t* length);

}  // namespace idna
