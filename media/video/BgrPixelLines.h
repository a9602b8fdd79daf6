// Lines of BGR triplets (the decoded blocks of screen video) written as
// opaque 32-bit pixels: eight pixels a step in 256-bit registers where the
// processor has them (wideKernelsAvailable()), the portable loop elsewhere
// and for what is left; both write the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes `count` pixels from the triplets at `in`, of which `readable`
// bytes may be read (at least count x 3: the loops read a little past the
// last triplet where the buffer allows).
void writeBgrAsOpaquePixels(const uint8_t* in, size_t readable, uint32_t* out, int32_t count);
// The portable loop alone, the wide form's reference.
void writeBgrAsOpaquePixelsPortable(const uint8_t* in, size_t readable, uint32_t* out, int32_t count);
