// Justifier rule sets: how line fitting classifies characters, how much
// each class and each pair of classes may add or remove, and which of two
// break candidates to prefer. Two kinds share the header: the space rules
// (spaces stretch and shrink, letter spacing for Thai and Lao, French
// spaces before high punctuation) and the East Asian rules (CJK
// punctuation squeeze and the pair spacing of JIS X 4051 classes).
#pragma once

#include <cstdint>

#include "text/engine/linebreak/LineMeasure.h"

struct GlyphRun;
struct LanguageRecord;
struct JustifierRules;

// Break classes both kinds use; the space kind adds 5-7, the East Asian
// kind its own from 5 on.
enum BreakClass : uint32_t {
    kBreakOrdinary = 0,
    kBreakTab = 1,
    kBreakSeparator = 2,
    kBreakGraphic = 3,
    kBreakGroup = 4,
    kBreakSpace = 5,
    kBreakOtherSpace = 6,   // or a French space before high punctuation
    kBreakFrenchSpace = 7,  // a French space before ! ; ?
};

enum LineJustification : int32_t {
    kJustifyNone = 0,
    kJustifyAllButLast = 1,
    kJustifyAll = 2,
    kJustifyAllButMandatoryBreak = 3,
};

struct JustifierOps {
    uint32_t (*squeezeClass)(const JustifierRules* rules, uint32_t c, bool vertical);
    void (*assignClasses)(const JustifierRules* rules, GlyphRun* run, int32_t first, int32_t end);
    bool (*isSeparator)(const JustifierRules* rules, uint32_t breakClass);
    const AdjustmentRecord* (*classRecord)(const JustifierRules* rules, uint32_t breakClass);
    // The record cluster class a gives the gap to its neighbour of class b
    // drawn after it (side 0) or before it (side 1); trackingApplies alike.
    const AdjustmentRecord* (*pairRecord)(const JustifierRules* rules, uint32_t a, uint32_t b, int side);
    bool (*noLetterSpacing)(const JustifierRules* rules);
    bool (*acceptsMeasure)(const JustifierRules* rules, const LineMeasure* measure);
    const AdjustmentRecord* (*defaultRecord)(const JustifierRules* rules);
    bool (*trackingApplies)(const JustifierRules* rules, uint32_t a, uint32_t b, int side);
    // True for the first candidate.
    bool (*chooseBreak)(const JustifierRules* rules, const LineMeasure* first, int32_t firstIndex,
                        const LineMeasure* second, int32_t secondIndex, int32_t width, const GlyphRun* run,
                        bool* allowHyphen);
};

struct JustifierRules {
    FontAllocator* allocator;
    int32_t lineJustification;
    uint32_t (*lineBreakClass)(uint32_t c);  // replaces the Unicode class when set
    const JustifierOps* ops;
};

struct SpaceRules {
    JustifierRules header;
    int32_t frenchRules;
    AdjustmentRecord otherSpace;   // class 6
    AdjustmentRecord space;        // class 5
    AdjustmentRecord frenchSpace;  // class 7
    AdjustmentRecord letterSpacing;
    int32_t one;
};

struct EastAsianRules {
    JustifierRules header;
    uint8_t justificationStyle;
    int32_t compatibility;
    int32_t trailingSpaceOption;
    int32_t reserved;
};

JustifierRules* createSpaceRules(FontAllocator* allocator, FontError* status, const LanguageRecord* language);
JustifierRules* createEastAsianRules(FontAllocator* allocator, FontError* status);
void destroyJustifierRules(JustifierRules* rules);

void setLineJustification(JustifierRules* rules, int32_t value);
int32_t lineJustification(const JustifierRules* rules);
void setJustificationStyle(JustifierRules* rules, uint8_t style);
void setTrailingSpaceOption(JustifierRules* rules, int32_t option);
// Record 0 the space, 1 the other space separators, 2 the French space.
void setSpaceSpacing(JustifierRules* rules, int record, int32_t minimum, int32_t optimum, int32_t maximum);
void setLetterSpacing(JustifierRules* rules, int32_t minimum, int32_t optimum, int32_t maximum);

// The least-adjustment choice both kinds may use.
bool chooseLeastAdjustment(const LineMeasure* first, const LineMeasure* second, int32_t width);
