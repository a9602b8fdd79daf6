// Glyph images composited in 256-bit registers, for x86-64
// processors that have them (chosen at run time: wideKernelsAvailable()).
#pragma once

#include <cstdint>

// An opaque text colour's grey coverage over a row of 32-bit pixels, from
// the colour's mixes over one destination pixel `over` (mixed[c] for
// coverage c, 0 where not mixed yet): eight pixels a step, while each step's
// covered pixels are all `over` with their mixes known; pixels of coverage 0
// keep their value. Returns how many pixels were served: whole steps, or
// count when the last (short) step is served too. The coverage is read up to
// seven bytes past count (glyph images keep that much slack). 0 where the
// processor lacks the registers.
int32_t wideGreyOverMixes(const uint8_t* coverage, int32_t count, uint32_t over, const uint32_t* mixed,
                          uint32_t* pixels);
// wideGreyOverMixes over a block of rows, row r's coverage coverageStride
// bytes and its pixels stride words after row r − 1's, `room` pixels
// writable from each row's first: the rows served whole, from the top
// (`served` the pixels served of the next row, whole steps). Where room
// allows, a row's last step reads and writes whole eight, the pixels past
// count rewritten as they were. 0 where the processor lacks the registers.
int32_t wideGreyOverMixesRows(const uint8_t* coverage, int32_t coverageStride, int32_t count, int32_t rows,
                              uint32_t over, const uint32_t* mixed, uint32_t* pixels, int64_t stride, int32_t room,
                              int32_t& served);
// Premultiplied glyph pixels over a row of 32-bit pixels, as a bitmap fill
// composites them: d = s + (d · (256 − sa)) >> 8 per byte, eight pixels a
// step; transparent steps leave their pixels. The source is read up to
// seven pixels past count (glyph images keep that much slack); where `room`
// (the pixels that may be written from `pixels`, at least count) allows,
// the last step reads and writes whole eight, the pixels past count
// rewritten as they were. Returns count, or 0 where the processor lacks the
// registers.
int32_t widePremultipliedOver(const uint32_t* source, int32_t count, uint32_t* pixels, int32_t room);
