// Character groups: the blocks of the code space as the fallback lists key
// them (Latin 0, Greek 1, Cyrillic 2, Hebrew 5, Arabic 6, Thai 20, Lao 21,
// punctuation 44, … CJK ideographs 61, CJK extension B and above 96); the
// other scripts and symbol blocks have groups of their own, numbered in
// block order (Syriac 7 to Balinese 43, Glagolitic 49, Coptic 50, Tifinagh
// 51, Ideographic Description 54, CJK strokes 59, then 62 to 94).
#pragma once

#include <cstdint>

constexpr uint32_t kCharacterGroupCount = 97;
// Code points outside every block (and tags) share this group.
constexpr uint32_t kCharacterGroupOther = 95;

uint32_t characterGroup(uint32_t codePoint);
