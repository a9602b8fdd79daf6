// The TrueType hinting interpreter: the state that survives between runs
// (functions, instruction definitions, storage, the scaled control values,
// the default graphics state), the execution context of one run, and the
// run loop with its limits. The font program runs once per font, the
// control value program once per size, each glyph's program over the
// glyph zone. Errors are 16-bit codes; the first one stops the run.
#pragma once

#include <cstdint>

#include "text/engine/truetype/GlyphTables.h"
#include "text/engine/truetype/PointZone.h"
#include "text/engine/truetype/ScalerMath.h"

enum HintCode : int32_t {
    kHintNoHandler = 0x1101,
    kHintDivideByZero = 0x1103,
    kHintNoEndf = 0x1104,
    kHintNoEif = 0x1105,
    kHintCallsExhausted = 0x1106,
    kHintJumpsExhausted = 0x1107,
    kHintFdefInGlyph = 0x1108,
    kHintIdefInGlyph = 0x1109,
    kHintJumpBeforeStart = 0x110B,
    kHintFontProgramOpcode = 0x110C,
    kHintAdvanceOutsideGlyph = 0x110D,
    kHintStackUnderflow = 0x1110,
    kHintStackOverflow = 0x1111,
    kHintBadPoint = 0x1112,
    kHintBadStackIndex = 0x1113,
    kHintBadFunction = 0x1114,
    kHintUndefined = 0x1115,
    kHintBadZone = 0x1116,
    kHintBadIdefOpcode = 0x1117,
    kHintTooManyIdefs = 0x1118,
    kHintBadStorage = 0x1119,
    kHintBadContour = 0x111A,
    kHintBadCvt = 0x111B,
    kHintNotAllowed = 0x111C,
    kHintInstructionsExhausted = 0x111D,
};

enum ProgramKind : int32_t { kControlValueProgram = 0, kFontProgram = 1, kGlyphProgram = 2 };

enum RoundState : uint8_t {
    kRoundToGrid,
    kRoundToHalfGrid,
    kRoundToDoubleGrid,
    kRoundDownToGrid,
    kRoundUpToGrid,
    kRoundOff,
    kRoundSuper,
    kRoundSuper45,
};

struct GraphicsState {
    int32_t controlValueCutIn;
    int32_t singleWidthCutIn;
    int32_t singleWidthValue;
    uint32_t instructControl;
    uint32_t scan;  // control in the low 16 bits, type in the high
    int32_t minimumDistance;
    RoundState roundState;
    int32_t period, phase, threshold;
    uint16_t deltaBase, deltaShift;
    int16_t angleWeight;
    int16_t singleWidthFUnits;
    bool autoFlip;
    bool singleWidthInFUnits;  // SSW gave a width to rescale per run
};

struct FunctionDef {
    uint32_t start;
    uint16_t length;
    uint16_t kind;  // the defining program, 2 = undefined
};

struct InstructionDef {
    uint32_t start;
    uint16_t length;
    uint8_t kind;
    uint8_t opcode;
};

struct HintGlobals {
    int32_t* stack;
    uint32_t stackLimit;
    int32_t* storage;
    uint32_t storageCount;
    int32_t* cvt;  // scaled, 26.6
    uint32_t cvtCount;
    int32_t compensation[4];
    GraphicsState defaults, current;
    FunctionDef* functions;
    uint32_t functionCount;
    InstructionDef* instructionDefs;
    uint32_t instructionDefLimit, instructionDefCount;
    const uint8_t* fontProgram;
    uint32_t fontProgramLength;
    const uint8_t* controlValueProgram;
    uint32_t controlValueProgramLength;
    const SizeValues* size;
    int32_t pointSize;  // what MPS pushes
    bool grayscale;
    int32_t programKind;
    const MaxpRecord* maxp;
    bool useScaledOriginals;
    int32_t jumpBudget, instructionBudget, callBudget;
};

// What one glyph request brings to a run and takes back.
struct HintRequest {
    int32_t mode;  // 0, or 7 for the subpixel mode
    uint32_t resultFlags;
    bool fullResolutionX, fullResolutionY;
    // Samples per pixel along each axis in mode 7; the advances round to
    // those steps.
    int32_t xOversampling = 1, yOversampling = 1;
};

enum HintResultFlag : uint32_t {
    kHintFlagFontOrPrepError = 0x1000,
    kHintFlagGlyphError = 0x2000,
    kHintFlagInstructControl = 0x400,
    kHintFlagFullResolutionMove = 0x800,
};

void setDefaultGraphicsState(HintGlobals* globals, int32_t pixelDiameter);
int32_t runFontProgram(PointZone* twilight, PointZone* glyph, HintGlobals* globals, HintRequest* request);
int32_t runControlValueProgram(PointZone* twilight, PointZone* glyph, HintGlobals* globals, HintRequest* request);
// The scan word the program left and whether it changed it come back.
int32_t runGlyphProgram(PointZone* twilight, PointZone* glyph, const uint8_t* code, uint32_t length,
                        HintGlobals* globals, HintRequest* request, uint32_t* scan, bool* scanChanged);
// The position after the inline data of the instruction at `position`.
uint32_t skipInstruction(const uint8_t* code, uint32_t length, uint32_t position);
