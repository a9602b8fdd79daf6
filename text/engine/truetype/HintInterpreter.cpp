#include "text/engine/truetype/HintInterpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/engine/layout/FixedPoint.h"
#include "text/engine/truetype/HintContext.h"

namespace {

constexpr int32_t kOne2Dot14 = 0x4000;
constexpr int32_t kJumpLimit = 10000;
constexpr int32_t kCallLimit = 100;
constexpr int32_t kInstructionLimit = 10000000;

constexpr uint8_t kFdef = 0x2C, kIdef = 0x89, kNpushb = 0x40, kNpushw = 0x41;

bool topLevelFontOpcode(uint8_t op) {
    return op == kFdef || op == kIdef || op == kNpushb || op == kNpushw || (op >= 0xB0 && op <= 0xBF);
}

void initContext(HintContext* c, PointZone* twilight, PointZone* glyph, HintGlobals* g, HintRequest* request,
                 int32_t kind) {
    *c = HintContext{};
    c->g = g;
    c->request = request;
    c->zones[0] = twilight;
    c->zones[1] = glyph;
    for (int i = 0; i < 3; ++i)
        c->zp[i] = glyph, c->zpIndex[i] = 1;
    c->pvx = c->fvx = c->dvx = kOne2Dot14;
    c->pf = kOne2Dot14;
    c->jumps = kJumpLimit;
    c->instructions = kInstructionLimit;
    c->calls = kCallLimit;
    c->kind = kind;
    c->subpixelGlyph = request->mode == 7 && kind == kGlyphProgram;
    g->programKind = kind;
    if (kind != kFontProgram) {
        const bool uniform = g->size->uniformScale;
        c->fastAxis = g->compensation[1] == 0 && uniform && !g->current.singleWidthInFUnits ? 1 : 0;
        if (g->current.singleWidthInFUnits)
            g->current.singleWidthValue = scaleFUnits(g->size->uniform, g->current.singleWidthFUnits);
    }
}

int32_t finishRun(HintContext* c) {
    if (c->error)
        c->request->resultFlags |= c->kind == kGlyphProgram ? kHintFlagGlyphError : kHintFlagFontOrPrepError;
    return c->error;
}

bool skipRun(const HintGlobals* g) { return g->size->ppem < 2; }

}  // namespace

uint32_t hintFail(HintContext* c, int32_t code) {
    if (!c->error)
        c->error = code;
    return c->end;
}

uint32_t skipInstruction(const uint8_t* code, uint32_t length, uint32_t position) {
    if (position == 0 || position > length)
        return length;
    const uint8_t op = code[position - 1];
    if (op == kNpushb || op == kNpushw) {
        if (position >= length)
            return length;
        const uint32_t count = code[position];
        return std::min(length, position + 1 + (op == kNpushw ? 2 * count : count));
    }
    return std::min(length, position + kInlineDataLength[op]);
}

void executeRange(HintContext* c, const uint8_t* code, uint32_t start, uint32_t end) {
    const uint8_t* savedCode = c->code;
    const uint32_t savedStart = c->start, savedEnd = c->end;
    c->code = code, c->start = start, c->end = end;
    // Outside any function of the font program (a call gives back its
    // count before the range goes on, or fails the run).
    const bool fontTopLevel = c->kind == kFontProgram && c->calls == kCallLimit;
    uint32_t position = start;
    while (position < c->end && !c->error) {
        if (--c->instructions <= 0) {
            hintFail(c, kHintInstructionsExhausted);
            break;
        }
        const uint8_t op = code[position];
        if (fontTopLevel && !topLevelFontOpcode(op)) {
            hintFail(c, kHintFontProgramOpcode);
            break;
        }
        position = kHintHandlers[op](c, position + 1, op);
    }
    c->code = savedCode, c->start = savedStart, c->end = savedEnd;
}

void setDefaultGraphicsState(HintGlobals* g, int32_t pixelDiameter) {
    GraphicsState& d = g->defaults;
    d = GraphicsState{};
    d.controlValueCutIn = 68;
    d.minimumDistance = 64;
    d.roundState = kRoundToGrid;
    d.deltaBase = 9;
    d.deltaShift = 3;
    d.angleWeight = 128;
    d.autoFlip = true;
    const int32_t c = (93194 - pixelDiameter) >> 10;
    g->compensation[0] = 0, g->compensation[1] = c, g->compensation[2] = -c, g->compensation[3] = 0;
    g->current = d;
}

int32_t runFontProgram(PointZone* twilight, PointZone* glyph, HintGlobals* g, HintRequest* request) {
    for (uint32_t i = 0; i < g->functionCount; ++i)
        g->functions[i] = FunctionDef{0, 0, 2};
    g->instructionDefCount = 0;
    g->compensation[0] = g->compensation[1] = g->compensation[2] = g->compensation[3] = 0;
    if (!g->fontProgramLength)
        return 0;
    HintContext c;
    initContext(&c, twilight, glyph, g, request, kFontProgram);
    executeRange(&c, g->fontProgram, 0, g->fontProgramLength);
    return finishRun(&c);
}

int32_t runControlValueProgram(PointZone* twilight, PointZone* glyph, HintGlobals* g, HintRequest* request) {
    g->current = g->defaults;
    g->programKind = kControlValueProgram;
    std::fill(g->storage, g->storage + g->storageCount, 0);
    if (skipRun(g))
        return 0;
    HintContext c;
    initContext(&c, twilight, glyph, g, request, kControlValueProgram);
    executeRange(&c, g->controlValueProgram, 0, g->controlValueProgramLength);
    if (!(g->current.instructControl & 2))
        g->defaults = g->current;
    return finishRun(&c);
}

int32_t runGlyphProgram(PointZone* twilight, PointZone* glyph, const uint8_t* code, uint32_t length,
                        HintGlobals* g, HintRequest* request, uint32_t* scan, bool* scanChanged) {
    g->current = g->defaults;
    g->programKind = kGlyphProgram;
    *scan = g->current.scan;
    *scanChanged = false;
    if (skipRun(g) || (g->current.instructControl & 1))
        return 0;
    if (request->mode == 7 && g->storageCount >= 9)
        g->storage[8] = 0;
    HintContext c;
    initContext(&c, twilight, glyph, g, request, kGlyphProgram);
    executeRange(&c, code, 0, length);
    *scanChanged = g->current.scan != *scan;
    *scan = g->current.scan;
    return finishRun(&c);
}

bool hintFineGrid(const HintContext* c) {
    if (!c->subpixelGlyph)
        return false;
    const bool xAxis = c->pvx == kOne2Dot14 && c->pvy == 0, yAxis = c->pvx == 0 && c->pvy == kOne2Dot14;
    return !((xAxis && c->request->fullResolutionX) || (yAxis && c->request->fullResolutionY));
}

int32_t hintRoundToGrid(HintContext* c, int32_t d, int32_t compensation) {
    return hintRoundToGridStep(d, compensation, hintFineGrid(c) ? 4 : 64);
}

int32_t hintRoundByState(HintContext* c, int32_t d, int32_t compensation) {
    const GraphicsState& gs = c->g->current;
    const bool fine = hintFineGrid(c);
    const int64_t step = fine ? 4 : 64;
    switch (gs.roundState) {
    case kRoundToGrid:
        return hintRoundToGridStep(d, compensation, step);
    case kRoundToHalfGrid:
        return hintSignedRound(d, compensation, int32_t(step / 2),
                           [&](int64_t v) { return hintClamp32((v & -step) + step / 2); });
    case kRoundToDoubleGrid:
        return hintSignedRound(d, compensation, 0, [&](int64_t v) { return hintClamp32((v + step / 4) & -(step / 2)); });
    case kRoundDownToGrid:
        return hintSignedRound(d, compensation, 0, [&](int64_t v) { return hintClamp32(v & -step); });
    case kRoundUpToGrid:
        return hintSignedRound(d, compensation, 0, [&](int64_t v) { return hintClamp32((v + step - 1) & -step); });
    case kRoundOff:
        return hintSignedRound(d, compensation, 0, [&](int64_t v) { return hintClamp32(v); });
    case kRoundSuper:
    case kRoundSuper45: {
        const int64_t period = std::max(gs.period, 1), phase = gs.phase, threshold = gs.threshold;
        const bool by45 = gs.roundState == kRoundSuper45;
        auto super = [&](int64_t v) {
            if (fine)
                v *= 16;
            v = v - phase + threshold;
            int64_t r = (by45 ? (v / period) * period : (v & -period)) + phase;
            if (fine)
                r /= 16;
            return hintClamp32(r);
        };
        return hintSignedRound(d, compensation, 0, super);
    }
    }
    return d;
}





void hintMoveOriginal(HintContext* c, PointZone* z, uint32_t p, int32_t distance) {
    if (c->fvx)
        z->ox[p] = satAdd(z->ox[p], hintFreedomShare(c, distance, c->fvx));
    if (c->fvy)
        z->oy[p] = satAdd(z->oy[p], hintFreedomShare(c, distance, c->fvy));
}

void hintVectorsChanged(HintContext* c) {
    const int32_t sum = int32_t(mulF2Dot14Short(c->pvx, c->fvx)) + mulF2Dot14Short(c->pvy, c->fvy);
    const int16_t pf = int16_t(sum);
    c->pf = std::abs(int32_t(pf)) < 0x400 ? (pf < 0 ? -kOne2Dot14 : kOne2Dot14) : pf;
    c->projectionFactor = 0;
}

int32_t hintProjectionFactor(HintContext* c) {
    const SizeValues& s = *c->g->size;
    if (c->pvy == 0)
        return s.xRatio;
    if (c->pvx == 0)
        return s.yRatio;
    if (!c->projectionFactor) {
        const double x = double(c->pvx) / kOne2Dot14 * s.xRatio, y = double(c->pvy) / kOne2Dot14 * s.yRatio;
        c->projectionFactor = std::min<int32_t>(int32_t(std::lround(std::sqrt(x * x + y * y))), 0x10000);
    }
    return c->projectionFactor;
}

int32_t hintReadCvt(HintContext* c, uint32_t index) {
    const HintGlobals* g = c->g;
    if (index >= g->cvtCount)
        return 0;
    if (c->kind == kFontProgram || g->size->uniformScale)
        return g->cvt[index];
    return fixMul16(g->cvt[index], hintProjectionFactor(c));
}

void hintChangeCvt(HintContext* c, uint32_t index, int32_t amount) {
    HintGlobals* g = c->g;
    if (c->kind != kFontProgram && !g->size->uniformScale)
        amount = fixDiv16(amount, hintProjectionFactor(c));
    g->cvt[index] = satAdd(g->cvt[index], amount);
}

int32_t hintSingleWidth(HintContext* c) {
    const int32_t value = c->g->current.singleWidthValue;
    if (c->kind == kFontProgram || c->g->size->uniformScale)
        return value;
    return fixMul16(value, hintProjectionFactor(c));
}

int32_t hintPpem(HintContext* c) {
    const SizeValues& s = *c->g->size;
    if (s.uniformScale)
        return s.ppem;
    return fixMul16(s.ppem, hintProjectionFactor(c));
}
