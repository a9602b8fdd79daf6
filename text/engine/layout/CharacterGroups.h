// Character groups: the blocks of the code space as the fallback lists key
// them (Latin 0, Greek 1, Cyrillic 2, Hebrew 5, Arabic 6, Thai 20, Lao 21,
// punctuation 44, … CJK ideographs 61, CJK extension B and above 96).
#pragma once

#include <cstdint>

constexpr uint32_t kCharacterGroupCount = 97;
// Blocks without a fallback list of their own share this group.
constexpr uint32_t kCharacterGroupOther = 95;

uint32_t characterGroup(uint32_t codePoint);
