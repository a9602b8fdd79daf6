#include "text/engine/shaping/FeatureConditions.h"

#include "text/engine/font/TableStream.h"
#include "text/engine/layout/GlyphRun.h"

namespace featurecond {

namespace {

template <typename Test>
bool everyElement(const int32_t* positions, int32_t count, Test&& test) {
    for (int32_t k = 0; k < count; ++k)
        if (!test(positions[k]))
            return false;
    return true;
}

// The boundaries between the first and the last matched element.
template <typename Test>
bool everyInnerBoundary(const int32_t* positions, int32_t count, Test&& test) {
    if (count < 2)
        return true;
    for (int32_t b = positions[0] + 1; b <= positions[count - 1]; ++b)
        if (!test(b))
            return false;
    return true;
}

uint32_t attributeBit5(const GlyphRun* run, int32_t i) { return (run->el(i).attributes >> 5) & 1; }
uint32_t forms(const GlyphRun* run, int32_t i) { return run->extras(i).eastAsianForms; }

}  // namespace

bool caseTitleOrCapitals(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return everyElement(p, n, [&](int32_t i) { return run->caseMode(i) == 1 || run->caseMode(i) == 2; });
}
bool caseTitleOrBit5(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return everyElement(p, n, [&](int32_t i) { return run->caseMode(i) == 1 || attributeBit5(run, i); });
}
bool rotationIs(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyElement(p, n, [&](int32_t i) { return run->rotation(i) == v; });
}
bool digitCaseIs(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyElement(p, n, [&](int32_t i) { return run->digitCase(i) == v; });
}
bool digitWidthIs(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyElement(p, n, [&](int32_t i) { return run->digitWidth(i) == v; });
}
bool slashedZero(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return everyElement(p, n, [&](int32_t i) { return run->slashedZero(i); });
}
bool caseModeIs(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyElement(p, n, [&](int32_t i) { return run->caseMode(i) == v; });
}
bool variantIs(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyElement(p, n, [&](int32_t i) { return (forms(run, i) & 0xF) == v; });
}
bool kanaAlternatesAtRotation(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyElement(p, n, [&](int32_t i) { return ((forms(run, i) >> 4) & 1) && run->rotation(i) == v; });
}
bool widthVariantIs(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyElement(p, n, [&](int32_t i) { return ((forms(run, i) >> 5) & 7) == v; });
}
bool proportionalKana(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return everyElement(p, n, [&](int32_t i) { return (forms(run, i) >> 8) & 1; });
}
bool proportionalMetricsAtRotation(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyElement(p, n, [&](int32_t i) { return ((forms(run, i) >> 9) & 1) && run->rotation(i) == v; });
}
bool italicForms(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return everyElement(p, n, [&](int32_t i) { return (forms(run, i) >> 10) & 1; });
}
bool ligatureBit(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyInnerBoundary(p, n, [&](int32_t b) { return (run->ligatureMask(b) >> v) & 1; });
}
bool kerningOn(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t) {
    return everyInnerBoundary(p, n, [&](int32_t b) { return run->kerning(b) == 1; });
}
bool shapingClassIs(const GlyphRun* run, const int32_t* p, int32_t n, uint32_t v) {
    return everyElement(p, n, [&](int32_t i) { return run->shapingClass(i) == v; });
}

}  // namespace featurecond

namespace {

using namespace featurecond;

constexpr FeatureRecord kGsub[] = {
    {sfntTag("case"), caseTitleOrCapitals, 0, kGroupCaseTitleOrCapitals, 0},
    {sfntTag("titl"), caseTitleOrBit5, 0, kGroupCaseTitleOrBit5, 0},
    {sfntTag("ccmp"), nullptr, 0, 0, 0},
    {sfntTag("locl"), nullptr, 0, 0, 0},
    {sfntTag("vert"), rotationIs, 1, 0, 0},
    {sfntTag("lnum"), digitCaseIs, 1, 3, 1},
    {sfntTag("onum"), digitCaseIs, 2, 3, 2},
    {sfntTag("pnum"), digitWidthIs, 1, 4, 1},
    {sfntTag("tnum"), digitWidthIs, 2, 4, 2},
    {sfntTag("zero"), slashedZero, 1, 5, 1},
    {sfntTag("c2sc"), caseModeIs, 3, 1, 3},
    {sfntTag("smcp"), caseModeIs, 4, 1, 4},
    {sfntTag("jp78"), variantIs, 1, 11, 1},
    {sfntTag("jp83"), variantIs, 2, 11, 2},
    {sfntTag("jp90"), variantIs, 3, 11, 3},
    {sfntTag("jp04"), variantIs, 4, 11, 4},
    {sfntTag("expt"), variantIs, 5, 11, 5},
    {sfntTag("hojo"), variantIs, 6, 11, 6},
    {sfntTag("nlck"), variantIs, 7, 11, 7},
    {sfntTag("trad"), variantIs, 8, 11, 8},
    {sfntTag("tnam"), variantIs, 9, 11, 9},
    {sfntTag("simp"), variantIs, 10, 11, 10},
    {sfntTag("hkna"), kanaAlternatesAtRotation, 0, 12, 1},
    {sfntTag("vkna"), kanaAlternatesAtRotation, 1, 12, 1},
    {sfntTag("fwid"), widthVariantIs, 1, 13, 1},
    {sfntTag("hwid"), widthVariantIs, 2, 13, 2},
    {sfntTag("qwid"), widthVariantIs, 3, 13, 3},
    {sfntTag("twid"), widthVariantIs, 4, 13, 4},
    {sfntTag("pwid"), widthVariantIs, 5, 13, 5},
    {sfntTag("pkna"), proportionalKana, 1, 14, 1},
    {sfntTag("ital"), italicForms, 1, 16, 1},
    {sfntTag("rlig"), ligatureBit, 0, 7, 1},
    {sfntTag("liga"), ligatureBit, 1, 8, 1},
    {sfntTag("clig"), ligatureBit, 1, 8, 1},
    {sfntTag("dlig"), ligatureBit, 2, 9, 1},
    {sfntTag("hlig"), ligatureBit, 3, 10, 1},
};

constexpr FeatureRecord kGpos[] = {
    {sfntTag("cpsp"), caseTitleOrCapitals, 0, kGroupCaseTitleOrCapitals, 0},
    {sfntTag("palt"), proportionalMetricsAtRotation, 0, 15, 1},
    {sfntTag("vpal"), proportionalMetricsAtRotation, 1, 15, 1},
    {sfntTag("mark"), nullptr, 0, 0, 0},
    {sfntTag("mkmk"), nullptr, 0, 0, 0},
    {sfntTag("kern"), kerningOn, 0, 6, 1},
};

}  // namespace

const FeatureRecordList kDefaultGsubFeatures = {kGsub, int32_t(sizeof(kGsub) / sizeof(kGsub[0]))};
const FeatureRecordList kDefaultGposFeatures = {kGpos, int32_t(sizeof(kGpos) / sizeof(kGpos[0]))};
