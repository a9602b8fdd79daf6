// Hexadecimal digits of the player's encoders and decoders.
#pragma once

#include <cstdint>

// "0".."9", "A".."F" for the low four bits.
char hexDigitUpper(uint32_t value);
// 0..15 for "0".."9", "A".."F", "a".."f"; -1 for any other byte.
int hexDigitValue(uint8_t digit);
bool isHexDigit(uint8_t digit);
// 0 when the high digit is not hexadecimal, 1 when the low one is not, 2
// with the byte stored.
int parseHexByte(uint8_t highDigit, uint8_t lowDigit, uint8_t* out);
