// The result codes of host-name conversion (Nameprep, Punycode, ToASCII):
// 0 is success; the caller keeps the unconverted host on any other.
#pragma once

#include <cstdint>

namespace idna {

enum Result : int32_t {
    kOk = 0,
    // A null pointer, a count or capacity of 0 or less, an entry capacity
    // below 256, or Punycode output that does not fit its buffer.
    kBadArgument = 1,
    // Too long: an input, output or working buffer would be exceeded, or a
    // Punycode integer overflowed.
    kTooLong = 3,
    // The entry operation failed; the detailed code is given beside it.
    kFailed = 4,
    kProhibited = 201,
    kZeroCodePoint = 202,
    kBidiEnds = 203,
    kBidiMixed = 204,
    kNormalizedTooLong = 207,
    kMappedToNothing = 208,
    kAboveUnicode = 209,
    kNotHostCharacter = 300,
    kHyphenAtEdge = 301,
    kAcePrefixed = 302,
    kLabelLength = 303,
    kUnpairedSurrogate = 400,
};

// Working limits: the domain's output, a label's output, a label's input
// units, a prepared label's code points, one code point's decomposition.
constexpr int32_t kMaxDomainBytes = 1024;
constexpr int32_t kMaxLabelBytes = 256;
constexpr int32_t kMaxLabelUnits = 128;
constexpr int32_t kMaxPreparedCodePoints = 256;
constexpr int32_t kMaxDecomposition = 80;

}  // namespace idna
