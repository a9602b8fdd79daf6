// Fixed-point trigonometry for the display and rendering code, which keeps
// rotations, skews and gradient angles in fixed point. Angles are degrees
// times 2^b (b fraction bits; 16 everywhere in the player); results are
// values times 2^c. The results are the player's own, bit for bit: a table
// and a polynomial, never the C library.
#pragma once

#include <cstdint>

// Sine of an angle of any size; b and c at most 20.
int32_t fixedSin(int32_t angle, int fractionBits, int resultFractionBits);
// Cosine of an angle of any size; b and c at most 20.
int32_t fixedCos(int32_t angle, int fractionBits, int resultFractionBits);
// The angle of the point (x, y) in degrees times 2^angleFractionBits, between
// -180 and +180 degrees; ratioFractionBits is the precision of y / x. (0, 0)
// gives +90 degrees.
int32_t fixedAtan2(int32_t y, int32_t x, int ratioFractionBits, int angleFractionBits);
