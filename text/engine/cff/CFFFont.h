// CFFFont: the "CFF " table of a font with PostScript outlines, parsed once:
// its INDEXes, the Top DICT, the Private DICT with the hinting values, the
// subroutines and CharStrings and, for CID-keyed fonts, the Font DICT and
// Private DICT of the glyph being drawn, switched per glyph. Values read
// from DICTs are kept in 16.16 fixed point unless noted.
#pragma once

#include <cstdint>

#include "text/engine/cff/OperandStack.h"
#include "text/engine/font/TableStream.h"

// Reads the CFF data of a table stream, advancing as it goes.
struct CFFCursor {
    TableStream* stream;
    uint32_t base;      // where the CFF data starts in the stream
    uint32_t position;  // relative to base
};

struct CFFIndex {
    uint32_t count;
    uint32_t offSize;
    uint32_t offsets;  // position of the offset array
    uint32_t data;     // base of the data: item i spans offset[i] to offset[i + 1], counted from 1
};

struct CFFPrivateValues {
    int32_t blueValues[14];
    int32_t blueCount;
    int32_t otherBlues[10];
    int32_t otherBlueCount;
    int32_t familyBlues[14];
    int32_t familyBlueCount;
    int32_t familyOtherBlues[10];
    int32_t familyOtherBlueCount;
    int32_t stemSnapH[12];
    int32_t stemSnapHCount;
    int32_t stemSnapV[12];
    int32_t stemSnapVCount;
    int32_t stdHW, stdVW;  // -1 when absent
    int32_t blueScale;     // 16.16
    int32_t blueShift, blueFuzz;
    int32_t defaultWidthX, nominalWidthX;
    int32_t languageGroup;
};

struct CFFFont {
    FontAllocator* allocator;
    FontError* err;
    CFFCursor cursor;
    uint32_t start;  // of the CFF data in the stream
    uint32_t major, minor, hdrSize, offSize;
    CFFIndex names, topDicts, strings, globalSubrs, charStrings, fdArray, localSubrs;

    // Top DICT
    int32_t version, notice, copyright, fullName, familyName, weight;  // string ids
    int32_t isFixedPitch, italicAngle, underlinePosition, underlineThickness;
    int32_t paintType, strokeWidth, uniqueId;
    int32_t fontBBox[4];
    int32_t postScript, baseFontName, fontName;
    int32_t ros[3];
    bool isCID;
    int32_t cidFontVersion, cidFontRevision, cidCount, uidBase;
    int32_t fontMatrix[6];  // 2.30
    int32_t savedFontMatrix[6];
    int32_t currentFD;  // -1 none
    int32_t charStringsOffset;
    int32_t privateSize, privateOffset;  // -1 offset when absent
    int32_t subrsOffset;                 // relative to the Private DICT, 0 when absent
    int32_t fdArrayOffset, fdSelectOffset;  // 0 when absent

    CFFPrivateValues priv;
    OperandStack stack;
};

CFFFont* openCFFFont(FontAllocator* allocator, FontError* err, const CFFCursor* cursor);
void closeCFFFont(CFFFont* font);
// Reads the INDEX at `position` (relative to the CFF data); the position
// after it.
uint32_t readCFFIndex(CFFFont* font, uint32_t position, CFFIndex* out);
void cffIndexItem(uint32_t* position, uint32_t* length, CFFFont* font, const CFFIndex* index, uint32_t i);
// For a CID font, makes the glyph's Font DICT and Private DICT current;
// true when they changed.
bool selectFontDict(CFFFont* font, uint32_t glyph);
int32_t cffFontDictOfGlyph(CFFFont* font, uint32_t glyph);

// DICT parsing over [position, end) of the CFF data, into the font.
void parseCFFDict(CFFFont* font, uint32_t position, uint32_t end);
void resetPrivateValues(CFFPrivateValues* values);
// A real operand's nibbles from `position`; the value and its form go onto
// the stack, the position after the last byte comes back.
uint32_t parseCFFReal(CFFFont* font, uint32_t position, uint32_t end);
// A decimal mantissa x 10^exponent in the form the engine keeps it.
CFFOperand realToFixed(int64_t mantissa, int32_t exponent);
