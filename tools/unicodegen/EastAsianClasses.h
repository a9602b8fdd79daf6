// The East Asian justifier's character classes, derived from the line
// break class, East Asian width and general category of each code point
// (the numbering of tools/unicodegen's tables). Each value holds bit 0
// "applies horizontally", bit 1 "applies vertically" and the class in
// bits 2-8; 0 is no entry.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint32_t> eastAsianClasses(const std::vector<uint32_t>& category, const std::vector<uint32_t>& lineBreak,
                                       const std::vector<uint32_t>& width);
