// The result codes the codec kits answer with; 0 is success.
#pragma once

#include <cstdint>

namespace kit {

constexpr int32_t kOk = 0;
// VP6: the data does not start with a readable key-frame header.
constexpr int32_t kNoKeyFrameHeader = 5;
// Sorenson encoder: an input format other than 2 or 3; VP6 render: the
// conversion into the target failed.
constexpr int32_t kBadFormat = 6;
// VP6: the frame cannot be decoded, or there is no good picture to render.
constexpr int32_t kUndecodable = 7;
// Sorenson: a bad header, or decoding without the shared tables.
constexpr int32_t kBadStream = 12;
// An unknown option, or a parameter record of the wrong size.
constexpr int32_t kBadOption = 16;
// Sorenson: the header's picture size differs from the instance's.
constexpr int32_t kSizeChanged = 30;
// An operation given no instance.
constexpr int32_t kNoInstance = 49;
// A conversion target of a kind other than 32-bit pixels.
constexpr int32_t kBadTarget = 50;

}  // namespace kit
