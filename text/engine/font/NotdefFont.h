// The built-in notdef font: a CFF-outline OpenType font of one glyph (a box
// with four triangular holes, 500 x 700 in a 1000-unit em) that maps no
// character. It stands in for every glyph no other font supplies.
#pragma once

#include <cstddef>
#include <cstdint>

const uint8_t* notdefFontData();
size_t notdefFontLength();
