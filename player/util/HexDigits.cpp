#include "player/util/HexDigits.h"

char hexDigitUpper(uint32_t value) {
    return "0123456789ABCDEF"[value & 0xF];
}

int hexDigitValue(uint8_t digit) {
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

bool isHexDigit(uint8_t digit) {
    return hexDigitValue(digit) != -1;
}

int parseHexByte(uint8_t highDigit, uint8_t lowDigit, uint8_t* out) {
    const int high = hexDigitValue(highDigit);
    if (high < 0)
        return 0;
    const int low = hexDigitValue(lowDigit);
    if (low < 0)
        return 1;
    *out = uint8_t(high << 4 | low);
    return 2;
}
