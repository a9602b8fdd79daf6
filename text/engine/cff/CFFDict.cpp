// CFF DICT parsing: operands (integers and real numbers) and the Top,
// Font and Private DICT operators the engine keeps, refuses or ignores.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "text/engine/cff/CFFFont.h"
#include "text/engine/cff/CFFRead.h"

namespace {

enum CFFDictSite : uint32_t {
    kSiteOperator = 20,
    kSitePastEnd = 21,
    kSiteCharstringType = 22,
    kSiteLenIV = 23,
    kSiteUnsupportedFlavour = 24,
    kSiteCidFontType = 25,
    kSiteEscape = 26,
    kSiteRealNibble = 27,
    kSiteRealExponent = 28,
};

void malformed(CFFFont* font, uint32_t site) { setStatus(font->err, kFontKindMalformed, kFontModuleCff, site); }

// Delta-coded operands into absolute 16.16 values; when there are more
// than `room`, the ones at the bottom of the stack are dropped.
int32_t deltaArray(CFFFont* font, int32_t* out, int32_t room) {
    const OperandStack& s = font->stack;
    int32_t first = s.count > room ? s.count - room : 0;
    int64_t value = 0;
    int32_t n = 0;
    for (int32_t i = first; i < s.count; ++i) {
        value = std::clamp<int64_t>(value + s.fixedAt(i), INT32_MIN, INT32_MAX);
        out[n++] = int32_t(value);
    }
    return n;
}

void topOperator(CFFFont* font, uint32_t op) {
    OperandStack& s = font->stack;
    CFFPrivateValues& p = font->priv;
    switch (op) {
    case 0: font->version = s.integerAt(0); break;
    case 1: font->notice = s.integerAt(0); break;
    case 2: font->fullName = s.integerAt(0); break;
    case 3: font->familyName = s.integerAt(0); break;
    case 4: font->weight = s.integerAt(0); break;
    case 5:
        for (int32_t i = 0; i < 4; ++i)
            font->fontBBox[i] = s.fixedAt(i);
        break;
    case 6: p.blueCount = deltaArray(font, p.blueValues, 14); break;
    case 7: p.otherBlueCount = deltaArray(font, p.otherBlues, 10); break;
    case 8: p.familyBlueCount = deltaArray(font, p.familyBlues, 14); break;
    case 9: p.familyOtherBlueCount = deltaArray(font, p.familyOtherBlues, 10); break;
    case 10: p.stdHW = s.fixedAt(0); break;
    case 11: p.stdVW = s.fixedAt(0); break;
    case 13: font->uniqueId = s.integerAt(0); break;
    case 14: case 15: case 16: break;  // XUID, charset and Encoding: glyphs go by index
    case 17: font->charStringsOffset = s.integerAt(0); break;
    case 18:
        font->privateSize = s.integerAt(0);
        font->privateOffset = s.integerAt(1);
        if (font->privateSize < 0 || font->privateOffset < 0) {
            malformed(font, kSiteOperator);
            font->privateOffset = -1;
        }
        break;
    case 19: font->subrsOffset = s.integerAt(0); break;
    case 20: p.defaultWidthX = s.fixedAt(0); break;
    case 21: p.nominalWidthX = s.fixedAt(0); break;
    default: malformed(font, kSiteOperator); break;
    }
}

void escapedOperator(CFFFont* font, uint32_t op) {
    OperandStack& s = font->stack;
    CFFPrivateValues& p = font->priv;
    switch (op) {
    case 0: font->copyright = s.integerAt(0); break;
    case 1: font->isFixedPitch = s.integerAt(0); break;
    case 2: font->italicAngle = s.fixedAt(0); break;
    case 3: font->underlinePosition = s.fixedAt(0); break;
    case 4: font->underlineThickness = s.fixedAt(0); break;
    case 5: font->paintType = s.integerAt(0); break;
    case 6: {
        int32_t type = s.integerAt(0);
        if (type != 2 && type != 3)
            malformed(font, kSiteCharstringType);
        break;
    }
    case 7:
        for (int32_t i = 0; i < 6; ++i)
            font->fontMatrix[i] = s.fractionAt(i);
        break;
    case 8: font->strokeWidth = s.fixedAt(0); break;
    case 9: {
        int32_t scale = s.fixedAt(0);
        if (scale >= 0)
            p.blueScale = scale;
        break;
    }
    case 10: p.blueShift = s.fixedAt(0); break;
    case 11: p.blueFuzz = s.fixedAt(0); break;
    case 12: p.stemSnapHCount = deltaArray(font, p.stemSnapH, 12); break;
    case 13: p.stemSnapVCount = deltaArray(font, p.stemSnapV, 12); break;
    case 14: case 18: case 19: case 23: case 40: case 41: break;
    case 15: break;  // ForceBoldThreshold: its operand goes
    case 16:
        if (s.count < 1 || s.entries[0].kind != kOperandInteger || s.entries[0].value != -1)
            malformed(font, kSiteLenIV);
        break;
    case 17: p.languageGroup = s.integerAt(0); break;
    case 20: case 24: case 39: malformed(font, kSiteUnsupportedFlavour); break;
    case 21: font->postScript = s.integerAt(0); break;
    case 22: font->baseFontName = s.integerAt(0); break;
    case 38: font->fontName = s.integerAt(0); break;
    case 30:
        for (int32_t i = 0; i < 3; ++i)
            font->ros[i] = s.integerAt(i);
        font->isCID = true;
        break;
    case 31: font->cidFontVersion = s.fixedAt(0); break;
    case 32: font->cidFontRevision = s.fixedAt(0); break;
    case 33:
        if (s.integerAt(0) != 0)
            malformed(font, kSiteCidFontType);
        break;
    case 34: font->cidCount = s.integerAt(0); break;
    case 35: font->uidBase = s.integerAt(0); break;
    case 36: font->fdArrayOffset = s.integerAt(0); break;
    case 37: font->fdSelectOffset = s.integerAt(0); break;
    default: malformed(font, kSiteEscape); break;
    }
}

}  // namespace

void parseCFFDict(CFFFont* font, uint32_t position, uint32_t end) {
    OperandStack& s = font->stack;
    s.clear();
    while (position < end && !*font->err) {
        uint32_t b0 = cffU8(font, position++);
        if (b0 <= 21) {
            if (b0 == 12) {
                escapedOperator(font, cffU8(font, position++));
            } else {
                topOperator(font, b0);
            }
            s.clear();
        } else if (b0 == 28) {
            s.push(int32_t(int16_t(cffU16(font, position))), kOperandInteger);
            position += 2;
        } else if (b0 == 29) {
            s.push(int32_t(cffU32(font, position)), kOperandInteger);
            position += 4;
        } else if (b0 == 30) {
            position = parseCFFReal(font, position, end);
        } else if (b0 >= 32 && b0 <= 246) {
            s.push(int32_t(b0) - 139, kOperandInteger);
        } else if (b0 >= 247 && b0 <= 250) {
            s.push((int32_t(b0) - 247) * 256 + int32_t(cffU8(font, position++)) + 108, kOperandInteger);
        } else if (b0 >= 251 && b0 <= 254) {
            s.push(-(int32_t(b0) - 251) * 256 - int32_t(cffU8(font, position++)) - 108, kOperandInteger);
        } else {
            malformed(font, kSiteOperator);
        }
    }
    if (position > end)
        malformed(font, kSitePastEnd);
    s.clear();
}

uint32_t parseCFFReal(CFFFont* font, uint32_t position, uint32_t end) {
    int64_t mantissa = 0;
    int32_t exponent = 0;   // of the mantissa
    int64_t written = 0;    // the exponent digits
    bool negative = false, point = false, inExponent = false, negativeExponent = false, rounded = false;
    bool first = true;
    for (;;) {
        if (position >= end) {
            malformed(font, kSitePastEnd);
            return position;
        }
        uint32_t byte = cffU8(font, position++);
        if (*font->err)
            return position;  // past the table's end
        for (uint32_t nibble : {byte >> 4, byte & 0xF}) {
            if (nibble == 0xF) {
                if (inExponent) {
                    int64_t total = exponent + (negativeExponent ? -written : written);
                    if (total > INT32_MAX || total < INT32_MIN) {
                        malformed(font, kSiteRealExponent);
                        return position;
                    }
                    exponent = int32_t(total);
                }
                CFFOperand value = realToFixed(negative ? -mantissa : mantissa, exponent);
                if (value.kind == 0xFF) {
                    malformed(font, kSiteRealExponent);
                    return position;
                }
                font->stack.push(value.value, value.kind);
                return position;
            }
            if (nibble <= 9) {
                if (inExponent) {
                    written = written * 10 + nibble;
                    if (written > 214748363) {
                        malformed(font, kSiteRealExponent);
                        return position;
                    }
                } else if (mantissa < 214748364) {
                    mantissa = mantissa * 10 + nibble;
                    if (point)
                        --exponent;
                } else {
                    if (!rounded && nibble >= 5)
                        ++mantissa;
                    rounded = true;
                    if (!point)
                        ++exponent;
                }
            } else if (nibble == 0xA && !point && !inExponent) {
                point = true;
            } else if ((nibble == 0xB || nibble == 0xC) && !inExponent) {
                inExponent = true;
                negativeExponent = nibble == 0xC;
            } else if (nibble == 0xE && first) {
                negative = true;
            } else {
                malformed(font, kSiteRealNibble);
                return position;
            }
            first = false;
        }
    }
}

CFFOperand realToFixed(int64_t mantissa, int32_t exponent) {
    if (exponent > 0) {
        for (int32_t e = 0; e < exponent; ++e) {
            if (std::llabs(mantissa) > 214748363)
                return {0, 0xFF};
            mantissa *= 10;
        }
        exponent = 0;
    }
    if (exponent < -18)
        return {0, kOperandInteger};
    int64_t divisor = 1;
    for (int32_t e = 0; e < -exponent; ++e)
        divisor *= 10;
    bool negative = mantissa < 0;
    int64_t magnitude = negative ? -mantissa : mantissa;
    auto rounded = [&](int64_t scaled) {  // magnitude x scale / divisor, to nearest
        __int128 v = (__int128(magnitude) * scaled * 2 + divisor) / (2 * __int128(divisor));
        int64_t r = int64_t(v);
        return negative ? -r : r;
    };
    int64_t whole = magnitude / divisor;
    bool fraction = magnitude % divisor != 0;
    if (whole >= 32767)
        return {int32_t(rounded(1)), kOperandInteger};
    if (whole < 2 && fraction) {
        int64_t v = rounded(int64_t(1) << 30);
        if (v >= INT32_MIN && v <= INT32_MAX)  // 1.99999999... may round up to 2
            return {int32_t(v), kOperandFraction};
    }
    return {int32_t(rounded(65536)), kOperandFixed};
}
