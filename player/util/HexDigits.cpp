#include "player/util/HexDigits.h"

#include "vm/numbers/NumberConversion.h"

char hexDigitUpper(uint32_t value) {
    return "0123456789ABCDEF"[value & 0xF];
}

int hexDigitValue(uint8_t digit) {
    const int32_t value = Nerith::digitValue(digit);
    return value < 16 ? value : -1;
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
