// ITU-T G.711 sample conversions between 16-bit linear samples and A-law or
// mu-law code bytes.
#pragma once

#include <cstdint>

uint8_t linearToAlaw(int16_t sample);
int16_t alawToLinear(uint8_t code);
uint8_t linearToUlaw(int16_t sample);
int16_t ulawToLinear(uint8_t code);
