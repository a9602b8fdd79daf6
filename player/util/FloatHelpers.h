// The NaN and infinity constants and tests that the player uses where legacy
// values are computed, and floating helpers with script semantics.
#pragma once

#include <cstdint>

// The player's NaN: all bits set but the sign (0x7FFFFFFFFFFFFFFF).
double playerNaN();
// Plus infinity (0x7FF0000000000000).
double playerInfinity();

// The tests read a double as its two 32-bit halves, as stored values are.
// +1 for plus infinity, -1 for minus infinity, 0 otherwise.
int playerIsInfinite(uint32_t lowWord, uint32_t highWord);
// All exponent bits set and a non-zero fraction.
bool playerIsNaN(uint32_t lowWord, uint32_t highWord);
// The halves of a double, for the two tests above.
uint32_t lowWordOf(double value);
uint32_t highWordOf(double value);

// False when either is NaN or their infinity tests differ; else a == b.
bool numbersEqual(double a, double b);
// NaN for a zero divisor, else fmod.
double playerFmod(double x, double y);
// Drops the fraction: -floor(-x) for negative x, floor(x) otherwise.
double truncateToward0(double x);
// floor(x + 0.5): halves round up, also below zero (-2.5 gives -2).
double roundHalfUp(double x);
