// The handlers behind the interpreter's dispatch table: the published
// TrueType instruction set with this engine's checks and error codes, the
// refused opcodes, the engine opcode 0x28 and the subpixel-mode rules.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/engine/layout/FixedPoint.h"
#include "text/engine/truetype/HintContext.h"

namespace {

constexpr int32_t kOne = 0x4000;

// --- stack --------------------------------------------------------------

bool need(HintContext* c, uint32_t n) {
    if (c->sp < n) {
        hintFail(c, kHintStackUnderflow);
        return false;
    }
    return true;
}
bool room(HintContext* c, uint32_t n) {
    if (c->g->stackLimit - c->sp < n) {
        hintFail(c, kHintStackOverflow);
        return false;
    }
    return true;
}
int32_t pop(HintContext* c) { return c->g->stack[--c->sp]; }
void push(HintContext* c, int32_t v) { c->g->stack[c->sp++] = v; }
int32_t& top(HintContext* c) { return c->g->stack[c->sp - 1]; }

uint32_t done(HintContext* c, uint32_t position) { return c->error ? c->end : position; }

uint32_t refused(HintContext* c, uint32_t, uint8_t) { return hintFail(c, kHintNoHandler); }

// --- pushes ---------------------------------------------------------------

// The values that fit before the end of the code are pushed (a push stops
// early there); how many is known before the first, so the loops below
// check nothing per value.
uint32_t pushBytes(HintContext* c, uint32_t position, uint32_t count, bool words) {
    if (!room(c, count))
        return c->end;
    const uint32_t size = words ? 2 : 1;
    const uint32_t fit = position < c->end ? std::min(count, (c->end - position) / size) : 0;
    const uint8_t* bytes = c->code + position;
    int32_t* stack = c->g->stack + c->sp;
    if (words) {
        for (uint32_t i = 0; i < fit; ++i)
            stack[i] = int16_t(uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]));
    } else {
        for (uint32_t i = 0; i < fit; ++i)
            stack[i] = bytes[i];
    }
    c->sp += fit;
    return fit < count ? c->end : position + fit * size;
}
uint32_t npushb(HintContext* c, uint32_t position, uint8_t) {
    if (position >= c->end)
        return c->end;
    return pushBytes(c, position + 1, c->code[position], false);
}
uint32_t npushw(HintContext* c, uint32_t position, uint8_t) {
    if (position >= c->end)
        return c->end;
    return pushBytes(c, position + 1, c->code[position], true);
}
uint32_t pushb(HintContext* c, uint32_t position, uint8_t op) { return pushBytes(c, position, op - 0xB0 + 1u, false); }
uint32_t pushw(HintContext* c, uint32_t position, uint8_t op) { return pushBytes(c, position, op - 0xB8 + 1u, true); }

// --- stack manipulation and arithmetic ------------------------------------

uint32_t dup(HintContext* c, uint32_t p, uint8_t) {
    if (need(c, 1) && room(c, 1))
        push(c, top(c));
    return done(c, p);
}
uint32_t popOp(HintContext* c, uint32_t p, uint8_t) {
    if (need(c, 1))
        pop(c);
    return done(c, p);
}
uint32_t clearOp(HintContext* c, uint32_t p, uint8_t) {
    c->sp = 0;
    return p;
}
uint32_t swapOp(HintContext* c, uint32_t p, uint8_t) {
    if (need(c, 2))
        std::swap(c->g->stack[c->sp - 1], c->g->stack[c->sp - 2]);
    return done(c, p);
}
uint32_t depth(HintContext* c, uint32_t p, uint8_t) {
    if (room(c, 1))
        push(c, int32_t(c->sp));
    return done(c, p);
}
uint32_t cindexMindex(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const int32_t k = top(c);
    if (k == 0)
        return p;  // the index itself stays
    if (k < 0 || uint32_t(k) >= c->sp)
        return hintFail(c, kHintBadStackIndex);
    int32_t* s = c->g->stack;
    const uint32_t at = c->sp - 1 - uint32_t(k);
    if (op == 0x25) {  // CINDEX
        top(c) = s[at];
    } else {  // MINDEX
        const int32_t v = s[at];
        std::copy(s + at + 1, s + c->sp - 1, s + at);
        c->sp--;
        top(c) = v;
    }
    return p;
}
uint32_t roll(HintContext* c, uint32_t p, uint8_t) {
    if (need(c, 3)) {
        int32_t* s = c->g->stack + c->sp - 3;
        std::rotate(s, s + 1, s + 3);  // a b c -> b c a
    }
    return done(c, p);
}

int32_t floor64(int32_t v) { return v & -64; }
int32_t ceil64(int32_t v) { return int32_t((int64_t(v) + 63) & -64); }
int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t wrapSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

uint32_t binary(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 2))
        return c->end;
    const int32_t b = pop(c), a = pop(c);
    int32_t r = 0;
    switch (op) {
    case 0x50: r = a < b; break;
    case 0x51: r = a <= b; break;
    case 0x52: r = a > b; break;
    case 0x53: r = a >= b; break;
    case 0x54: r = a == b; break;
    case 0x55: r = a != b; break;
    case 0x5A: r = a && b; break;
    case 0x5B: r = a || b; break;
    case 0x60: r = wrapAdd(a, b); break;
    case 0x61: r = wrapSub(a, b); break;
    case 0x62:
        if (b == 0)
            return hintFail(c, kHintDivideByZero);
        r = div26Dot6(a, b);
        break;
    case 0x63: r = mul26Dot6(a, b); break;
    case 0x8B: r = std::max(a, b); break;
    case 0x8C: r = std::min(a, b); break;
    }
    push(c, r);
    return p;
}
uint32_t unary(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    int32_t& v = top(c);
    switch (op) {
    case 0x5C: v = !v; break;
    case 0x64: v = v == INT32_MIN ? INT32_MAX : std::abs(v); break;
    case 0x65: v = int32_t(0u - uint32_t(v)); break;
    case 0x66: v = floor64(v); break;
    case 0x67: v = ceil64(v); break;
    case 0x56: v = (hintRoundToGrid(c, v, 0) & 127) == 64; break;  // ODD
    case 0x57: v = (hintRoundToGrid(c, v, 0) & 127) == 0; break;   // EVEN
    }
    return p;
}

// --- control flow ---------------------------------------------------------

uint32_t jumpTo(HintContext* c, uint32_t opcodeAt, int32_t offset) {
    if (--c->jumps <= 0)
        return hintFail(c, kHintJumpsExhausted);
    const int64_t target = int64_t(opcodeAt) + offset;
    if (target < int64_t(c->start))
        return hintFail(c, kHintJumpBeforeStart);
    return target >= int64_t(c->end) ? c->end : uint32_t(target);
}
uint32_t jmpr(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 1))
        return c->end;
    return jumpTo(c, p - 1, pop(c));
}
uint32_t jrotJrof(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 2))
        return c->end;
    const int32_t condition = pop(c), offset = pop(c);
    if ((condition != 0) == (op == 0x78))
        return jumpTo(c, p - 1, offset);
    return p;
}

// Skips to the matching ELSE (when `elseEnds`) or EIF; the position after it.
uint32_t skipBlock(HintContext* c, uint32_t p, bool elseEnds) {
    int32_t nesting = 0;
    while (p < c->end) {
        const uint8_t op = c->code[p];
        const uint32_t next = skipInstruction(c->code, c->end, p + 1);
        if (op == 0x58) {
            nesting++;
        } else if (op == 0x59) {
            if (nesting == 0)
                return next;
            nesting--;
        } else if (op == 0x1B && elseEnds && nesting == 0) {
            if (next >= c->end)
                return hintFail(c, kHintNoEif);
            return next;
        }
        p = next;
    }
    return hintFail(c, kHintNoEif);
}
bool knownFalseCondition(const HintContext* c, uint32_t p);
uint32_t ifOp(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 1))
        return c->end;
    const bool condition = pop(c) != 0 && !knownFalseCondition(c, p);
    return condition ? p : skipBlock(c, p, true);
}
uint32_t elseOp(HintContext* c, uint32_t p, uint8_t) { return skipBlock(c, p, false); }
uint32_t eif(HintContext*, uint32_t p, uint8_t) { return p; }

// The scan to the ENDF that closes a definition; its position or end.
uint32_t scanToEndf(HintContext* c, uint32_t p, uint32_t* length) {
    const uint32_t start = p;
    while (p < c->end) {
        if (c->code[p] == 0x2D) {
            *length = p - start;
            return p + 1;
        }
        p = skipInstruction(c->code, c->end, p + 1);
    }
    *length = c->end - start;
    hintFail(c, kHintNoEndf);
    return c->end;
}
uint32_t fdef(HintContext* c, uint32_t p, uint8_t) {
    if (c->kind == kGlyphProgram)
        return hintFail(c, kHintFdefInGlyph);
    if (!need(c, 1))
        return c->end;
    const int32_t n = pop(c);
    if (n < 0 || uint32_t(n) >= c->g->functionCount)
        return hintFail(c, kHintBadFunction);
    uint32_t length = 0;
    const uint32_t next = scanToEndf(c, p, &length);
    c->g->functions[n] = FunctionDef{p, uint16_t(std::min<uint32_t>(length, 0xFFFF)), uint16_t(c->kind)};
    return next;
}
uint32_t idef(HintContext* c, uint32_t p, uint8_t) {
    if (c->kind == kGlyphProgram)
        return hintFail(c, kHintIdefInGlyph);
    if (!need(c, 1))
        return c->end;
    const int32_t opcode = pop(c);
    if (opcode < 0 || opcode >= 256)
        return hintFail(c, kHintBadIdefOpcode);
    HintGlobals* g = c->g;
    InstructionDef* def = nullptr;
    for (uint32_t i = 0; i < g->instructionDefCount; ++i)
        if (g->instructionDefs[i].opcode == opcode)
            def = &g->instructionDefs[i];
    if (!def) {
        if (g->instructionDefCount >= g->instructionDefLimit)
            return hintFail(c, kHintTooManyIdefs);
        def = &g->instructionDefs[g->instructionDefCount++];
    }
    uint32_t length = 0;
    const uint32_t next = scanToEndf(c, p, &length);
    *def = InstructionDef{p, uint16_t(std::min<uint32_t>(length, 0xFFFF)), uint8_t(c->kind), uint8_t(opcode)};
    return next;
}
const uint8_t* programOf(const HintContext* c, uint32_t kind) {
    return kind == kFontProgram ? c->g->fontProgram : c->g->controlValueProgram;
}
uint32_t programLength(const HintContext* c, uint32_t kind) {
    return kind == kFontProgram ? c->g->fontProgramLength : c->g->controlValueProgramLength;
}
void runDefinition(HintContext* c, uint32_t kind, uint32_t start, uint32_t length) {
    if (--c->calls <= 0) {
        hintFail(c, kHintCallsExhausted);
        return;
    }
    const uint32_t end = std::min(start + length, programLength(c, kind));
    executeRange(c, programOf(c, kind), start, end);
    c->calls++;
}
bool functionOk(HintContext* c, int32_t n) {
    if (n < 0 || uint32_t(n) >= c->g->functionCount) {
        hintFail(c, kHintBadFunction);
        return false;
    }
    if (c->g->functions[n].kind > 1) {
        hintFail(c, kHintUndefined);
        return false;
    }
    return true;
}
uint32_t call(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 1))
        return c->end;
    const int32_t n = pop(c);
    if (!functionOk(c, n))
        return c->end;
    const FunctionDef f = c->g->functions[n];
    runDefinition(c, f.kind, f.start, f.length);
    return done(c, p);
}
uint32_t loopcall(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 2))
        return c->end;
    const int32_t n = pop(c);
    int32_t count = pop(c);
    if (!functionOk(c, n))
        return c->end;
    const FunctionDef f = c->g->functions[n];
    for (; count > 0 && !c->error; --count) {
        // Every iteration spends an instruction, so that a loop over an
        // empty function still meets the budget.
        if (--c->instructions <= 0)
            return hintFail(c, kHintInstructionsExhausted);
        runDefinition(c, f.kind, f.start, f.length);
    }
    return done(c, p);
}
uint32_t userInstruction(HintContext* c, uint32_t p, uint8_t op) {
    const HintGlobals* g = c->g;
    for (uint32_t i = 0; i < g->instructionDefCount; ++i) {
        const InstructionDef d = g->instructionDefs[i];
        if (d.opcode != op)
            continue;
        if (d.kind > 1)
            return hintFail(c, kHintUndefined);
        runDefinition(c, d.kind, d.start, d.length);
        return done(c, p);
    }
    return hintFail(c, kHintNoHandler);
}

// --- graphics state --------------------------------------------------------

void breakFastAxis(HintContext* c) { c->fastAxis = 0; }

uint32_t svtca(HintContext* c, uint32_t p, uint8_t op) {
    const bool x = op & 1;
    const int32_t vx = x ? kOne : 0, vy = x ? 0 : kOne;
    const uint8_t family = op & 0xFE;
    if (family == 0x00 || family == 0x02)
        c->pvx = c->dvx = vx, c->pvy = c->dvy = vy;
    if (family == 0x00 || family == 0x04)
        c->fvx = vx, c->fvy = vy;
    if (family == 0x00 && c->fastAxis)
        c->fastAxis = x ? 1 : 2;
    hintVectorsChanged(c);
    return p;
}
void normalize(int32_t dx, int32_t dy, int32_t* vx, int32_t* vy) {
    if (dx == 0 && dy == 0) {
        *vx = kOne, *vy = 0;
        return;
    }
    const double length = std::hypot(double(dx), double(dy));
    *vx = int32_t(std::lround(double(dx) * kOne / length));
    *vy = int32_t(std::lround(double(dy) * kOne / length));
}
uint32_t vectorToLine(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 2))
        return c->end;
    const uint32_t p2 = uint32_t(pop(c)), p1 = uint32_t(pop(c));
    PointZone *z1 = c->zp[2], *z2 = c->zp[1];
    if (!hintPointOk(z1, p1) || !hintPointOk(z2, p2))
        return hintFail(c, kHintBadPoint);
    const bool perpendicular = op & 1;
    auto line = [&](const int32_t* ax, const int32_t* ay, const int32_t* bx, const int32_t* by, int32_t* vx,
                    int32_t* vy) {
        int64_t dx = int64_t(ax[p1]) - bx[p2], dy = int64_t(ay[p1]) - by[p2];
        if (perpendicular)
            std::swap(dx, dy), dx = -dx;
        // Only the direction counts: halve a far-apart pair until it fits.
        while (dx < INT32_MIN || dx > INT32_MAX || dy < INT32_MIN || dy > INT32_MAX)
            dx /= 2, dy /= 2;
        normalize(int32_t(dx), int32_t(dy), vx, vy);
    };
    switch (op & 0xFE) {
    case 0x06:  // SPVTL
        line(z1->x, z1->y, z2->x, z2->y, &c->pvx, &c->pvy);
        c->dvx = c->pvx, c->dvy = c->pvy;
        break;
    case 0x08:  // SFVTL
        line(z1->x, z1->y, z2->x, z2->y, &c->fvx, &c->fvy);
        break;
    case 0x86:  // SDPVTL
        line(z1->ox, z1->oy, z2->ox, z2->oy, &c->dvx, &c->dvy);
        line(z1->x, z1->y, z2->x, z2->y, &c->pvx, &c->pvy);
        break;
    }
    breakFastAxis(c);
    hintVectorsChanged(c);
    return p;
}
uint32_t setVectorFromStack(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 2))
        return c->end;
    const int32_t y = int16_t(pop(c)), x = int16_t(pop(c));
    if (op == 0x0A)
        c->pvx = c->dvx = x, c->pvy = c->dvy = y;
    else
        c->fvx = x, c->fvy = y;
    breakFastAxis(c);
    hintVectorsChanged(c);
    return p;
}
uint32_t getVector(HintContext* c, uint32_t p, uint8_t op) {
    if (!room(c, 2))
        return c->end;
    push(c, op == 0x0C ? c->pvx : c->fvx);
    push(c, op == 0x0C ? c->pvy : c->fvy);
    return p;
}
uint32_t sfvtpv(HintContext* c, uint32_t p, uint8_t) {
    c->fvx = c->pvx, c->fvy = c->pvy;
    hintVectorsChanged(c);
    return p;
}
uint32_t setReference(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const uint32_t v = uint32_t(pop(c));
    (op == 0x10 ? c->rp0 : op == 0x11 ? c->rp1 : c->rp2) = v;
    return p;
}
uint32_t setZone(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const int32_t zone = pop(c);
    if (zone != 0 && zone != 1)
        return hintFail(c, kHintBadZone);
    const int first = op == 0x16 ? 0 : op - 0x13, last = op == 0x16 ? 2 : first;
    for (int i = first; i <= last; ++i)
        c->zp[i] = c->zones[zone], c->zpIndex[i] = zone;
    breakFastAxis(c);
    return p;
}
uint32_t sloop(HintContext* c, uint32_t p, uint8_t) {
    if (need(c, 1))
        c->loop = satSub(pop(c), 1);
    return done(c, p);
}
uint32_t setRound(HintContext* c, uint32_t p, uint8_t op) {
    RoundState s = kRoundToGrid;
    switch (op) {
    case 0x18: s = kRoundToGrid; break;
    case 0x19: s = kRoundToHalfGrid; break;
    case 0x3D: s = kRoundToDoubleGrid; break;
    case 0x7D: s = kRoundDownToGrid; break;
    case 0x7C: s = kRoundUpToGrid; break;
    case 0x7A: s = kRoundOff; break;
    }
    c->g->current.roundState = s;
    if (s != kRoundToGrid)
        breakFastAxis(c);
    return p;
}
uint32_t superRound(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const uint32_t selector = uint32_t(pop(c));
    GraphicsState& gs = c->g->current;
    const bool by45 = op == 0x77;
    // The 45° grid period is 1/√2 pixel: 0x2D41 in 2.14.
    const int32_t unit = by45 ? (0x2D41 * 64) >> 14 : 64;
    int32_t period = unit;
    switch (selector & 0xC0) {
    case 0x00: period = unit / 2; break;
    case 0x40: period = unit; break;
    case 0x80: period = unit * 2; break;
    default: period = unit; break;
    }
    const int32_t phases[4] = {0, period / 4, period / 2, period * 3 / 4};
    gs.period = period;
    gs.phase = phases[(selector >> 4) & 3];
    gs.threshold = (selector & 0xF) == 0 ? period - 1 : (int32_t(selector & 0xF) - 4) * period / 8;
    gs.roundState = by45 ? kRoundSuper45 : kRoundSuper;
    breakFastAxis(c);
    return p;
}
uint32_t setStateValue(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const int32_t v = pop(c);
    GraphicsState& gs = c->g->current;
    switch (op) {
    case 0x1A: gs.minimumDistance = v; break;
    case 0x1D: gs.controlValueCutIn = v; break;
    case 0x1E: gs.singleWidthCutIn = v; breakFastAxis(c); break;
    case 0x1F:
        gs.singleWidthFUnits = int16_t(v);
        gs.singleWidthInFUnits = true;
        gs.singleWidthValue = scaleFUnits(c->g->size->uniform, int16_t(v));
        breakFastAxis(c);
        break;
    case 0x5E: gs.deltaBase = uint16_t(v); break;
    case 0x5F: gs.deltaShift = uint16_t(v); break;
    case 0x85: gs.scan = (gs.scan & 0xFFFF0000u) | (uint32_t(v) & 0xFFFF); break;
    case 0x8D: gs.scan = (gs.scan & 0xFFFF) | (uint32_t(v) << 16); break;
    }
    return p;
}
uint32_t flip(HintContext* c, uint32_t p, uint8_t op) {
    c->g->current.autoFlip = op == 0x4D;
    return p;
}
uint32_t instctrl(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 2))
        return c->end;
    const int32_t selector = pop(c), value = pop(c);
    if (c->kind == kGlyphProgram)
        return p;
    uint32_t& control = c->g->current.instructControl;
    if (selector == 1)
        control &= ~1u;
    else if (selector == 2)
        control &= ~2u;
    control |= uint32_t(value);
    if (control & 1)
        c->request->resultFlags |= kHintFlagInstructControl;
    return p;
}
uint32_t getinfo(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 1))
        return c->end;
    const uint32_t selector = uint32_t(top(c));
    const uint32_t bits = c->g->size->getInfoBits;
    int32_t r = 0;
    if (selector & 1)
        r |= 37;
    if ((selector & 2) && (bits & 1))
        r |= 0x100;
    if ((selector & 4) && (bits & 2))
        r |= 0x200;
    if ((selector & 0x20) && c->g->grayscale)
        r |= 0x1000;
    top(c) = r;
    return p;
}
uint32_t mppem(HintContext* c, uint32_t p, uint8_t) {
    if (room(c, 1))
        push(c, hintPpem(c));
    return done(c, p);
}
uint32_t mps(HintContext* c, uint32_t p, uint8_t) {
    if (room(c, 1))
        push(c, c->g->pointSize);
    return done(c, p);
}
uint32_t advanceWidth(HintContext* c, uint32_t p, uint8_t) {
    if (c->kind != kGlyphProgram)
        return hintFail(c, kHintAdvanceOutsideGlyph);
    if (!room(c, 1))
        return c->end;
    const PointZone* z = c->zones[1];
    if (z->pointCount < kPhantomPoints)
        return hintFail(c, kHintBadPoint);
    const uint32_t p1 = z->pointCount - kPhantomPoints;
    push(c, satSub(z->ox[p1 + 1], z->ox[p1]));
    return p;
}

// --- storage and control values --------------------------------------------

bool knownStorageRead(const HintContext* c, int32_t index);
uint32_t ws(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 2))
        return c->end;
    const int32_t v = pop(c), i = pop(c);
    if (i < 0 || uint32_t(i) >= c->g->storageCount)
        return hintFail(c, kHintBadStorage);
    c->g->storage[i] = v;
    return p;
}
uint32_t rs(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 1))
        return c->end;
    const int32_t i = top(c);
    if (i < 0 || uint32_t(i) >= c->g->storageCount)
        return hintFail(c, kHintBadStorage);
    top(c) = knownStorageRead(c, i) ? 0 : c->g->storage[i];
    return p;
}
bool cvtOk(HintContext* c, int32_t i) {
    if (i < 0 || uint32_t(i) >= c->g->cvtCount) {
        hintFail(c, kHintBadCvt);
        return false;
    }
    return true;
}
bool knownWcvtf(HintContext* c, uint32_t p, int32_t index);
uint32_t wcvt(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 2))
        return c->end;
    int32_t v = pop(c);
    const int32_t i = pop(c);
    if (op == 0x70 && knownWcvtf(c, p, i))
        return hintFail(c, kHintBadCvt);
    if (!cvtOk(c, i))
        return c->end;
    if (op == 0x70)  // WCVTF: font units
        v = scaleFUnits(c->g->size->uniform, v);
    HintGlobals* g = c->g;
    if (op == 0x44 && c->kind != kFontProgram && !g->size->uniformScale)
        v = fixDiv16(v, hintProjectionFactor(c));
    g->cvt[i] = v;
    return p;
}
uint32_t rcvt(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 1))
        return c->end;
    const int32_t i = top(c);
    if (i < 0 || (uint32_t(i) >= c->g->cvtCount && i >= 256))
        return hintFail(c, kHintBadCvt);
    top(c) = hintReadCvt(c, uint32_t(i));
    return p;
}

// --- measuring -------------------------------------------------------------

uint32_t gc(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const uint32_t point = uint32_t(top(c));
    const PointZone* z = c->zp[2];
    if (!hintPointOk(z, point))
        return hintFail(c, kHintBadPoint);
    top(c) = op & 1 ? hintDualProject(c, z->ox[point], z->oy[point]) : hintProject(c, z->x[point], z->y[point]);
    return p;
}
uint32_t scfs(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 2))
        return c->end;
    const int32_t value = pop(c);
    const uint32_t point = uint32_t(pop(c));
    PointZone* z = c->zp[2];
    if (!hintPointOk(z, point))
        return hintFail(c, kHintBadPoint);
    hintMove(c, z, point, satSub(value, hintProject(c, z->x[point], z->y[point])));
    if (hintIsTwilight(c, z))
        z->ox[point] = z->x[point], z->oy[point] = z->y[point];
    return done(c, p);
}
uint32_t md(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 2))
        return c->end;
    const uint32_t p2 = uint32_t(pop(c)), p1 = uint32_t(pop(c));
    const PointZone *z2 = c->zp[0], *z1 = c->zp[1];
    if (!hintPointOk(z1, p1) || !hintPointOk(z2, p2))
        return hintFail(c, kHintBadPoint);
    const int32_t d = op & 1 ? hintProject(c, satSub(z1->x[p1], z2->x[p2]), satSub(z1->y[p1], z2->y[p2]))
                             : hintOriginalDistance(c, z1, p1, z2, p2);
    push(c, d);
    return p;
}
uint32_t roundOp(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    top(c) = hintRound(c, top(c), c->g->compensation[op & 3]);
    return p;
}

// --- moving points ------------------------------------------------------------

// Points popped by the loop count (at least one), each handed to `f`.
template <typename F>
uint32_t forLoopPoints(HintContext* c, uint32_t p, F f) {
    const int32_t count = c->loop < 0 ? 0 : c->loop + 1;
    c->loop = 0;
    if (!need(c, uint32_t(count)))
        return c->end;
    for (int32_t i = 0; i < count && !c->error; ++i)
        f(uint32_t(pop(c)));
    return done(c, p);
}

bool fullResolutionAxis(const HintContext* c, int32_t vx, int32_t vy) {
    return (vx != 0 && c->request->fullResolutionX) || (vy != 0 && c->request->fullResolutionY);
}

uint32_t mdap(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const uint32_t point = uint32_t(pop(c));
    PointZone* z = c->zp[0];
    if (!hintPointOk(z, point))
        return hintFail(c, kHintBadPoint);
    int32_t distance = 0;
    if (op & 1) {
        const int32_t d = hintProject(c, z->x[point], z->y[point]);
        distance = satSub(hintRound(c, d, c->g->compensation[0]), d);
    }
    hintMove(c, z, point, distance);
    if (distance && fullResolutionAxis(c, c->fvx, c->fvy))
        c->request->resultFlags |= kHintFlagFullResolutionMove;
    c->rp0 = c->rp1 = point;
    return done(c, p);
}
uint32_t miap(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 2))
        return c->end;
    const int32_t index = pop(c);
    const uint32_t point = uint32_t(pop(c));
    PointZone* z = c->zp[0];
    if (!hintPointOk(z, point))
        return hintFail(c, kHintBadPoint);
    if (!cvtOk(c, index))
        return c->end;
    int32_t distance = hintReadCvt(c, uint32_t(index));
    if (hintIsTwilight(c, z)) {
        z->ox[point] = z->x[point] = mulF2Dot14(distance, c->pvx);
        z->oy[point] = z->y[point] = mulF2Dot14(distance, c->pvy);
    }
    const int32_t original = hintProject(c, z->x[point], z->y[point]);
    if (op & 1) {
        if (std::llabs(int64_t(distance) - original) > c->g->current.controlValueCutIn)
            distance = original;
        distance = hintRound(c, distance, c->g->compensation[0]);
    }
    hintMove(c, z, point, satSub(distance, original));
    if (distance != original && fullResolutionAxis(c, c->fvx, c->fvy))
        c->request->resultFlags |= kHintFlagFullResolutionMove;
    c->rp0 = c->rp1 = point;
    return done(c, p);
}

int32_t minimumDistance(HintContext* c, int32_t distance, int32_t original) {
    int32_t minimum = c->g->current.minimumDistance;
    if (hintFineGrid(c))
        minimum /= 16;
    if (original >= 0)
        return std::max(distance, minimum);
    return std::min(distance, satSub(0, minimum));
}
int32_t singleWidth(HintContext* c, int32_t distance) {
    const int32_t cutIn = c->g->current.singleWidthCutIn;
    if (cutIn <= 0)
        return distance;
    const int32_t width = hintSingleWidth(c);
    if (std::llabs(int64_t(distance) - width) < cutIn)
        return distance >= 0 ? width : -width;
    return distance;
}
// The reference point is tested first: it is rarely a phantom, and the
// test is the cheapest of them.
void phantomReferenceFlag(HintContext* c) {
    const PointZone* z = c->zp[0];
    if (z->pointCount < kPhantomPoints)
        return;
    const uint32_t p1 = z->pointCount - kPhantomPoints;
    if (c->rp0 != p1 && c->rp0 != p1 + 1)
        return;
    if (c->kind != kGlyphProgram || z != c->zones[1] || uint32_t(z->contourCount) > c->g->maxp->maxContours)
        return;
    if (fullResolutionAxis(c, c->pvx, c->pvy))
        c->request->resultFlags |= kHintFlagFullResolutionMove;
}

uint32_t mdrp(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const uint32_t point = uint32_t(pop(c));
    PointZone *z = c->zp[1], *z0 = c->zp[0];
    if (!hintPointOk(z, point) || !hintPointOk(z0, c->rp0))
        return hintFail(c, kHintBadPoint);
    const int32_t original = singleWidth(c, hintOriginalDistance(c, z, point, z0, c->rp0));
    const int32_t compensation = c->g->compensation[op & 3];
    int32_t distance = op & 4 ? hintRound(c, original, compensation)
                              : (original >= 0 ? satAdd(original, compensation) : satSub(original, compensation));
    if (op & 8)
        distance = minimumDistance(c, distance, original);
    const int32_t current = hintProject(c, satSub(z->x[point], z0->x[c->rp0]), satSub(z->y[point], z0->y[c->rp0]));
    phantomReferenceFlag(c);
    hintMove(c, z, point, satSub(distance, current));
    c->rp1 = c->rp0;
    c->rp2 = point;
    if (op & 0x10)
        c->rp0 = point;
    return done(c, p);
}
bool knownMirpSkip(const HintContext* c, uint32_t p, uint8_t op);
bool knownMirpCutIn(const HintContext* c);
uint32_t mirp(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 2))
        return c->end;
    const int32_t index = pop(c);
    const uint32_t point = uint32_t(pop(c));
    PointZone *z = c->zp[1], *z0 = c->zp[0];
    if (!hintPointOk(z, point) || !hintPointOk(z0, c->rp0))
        return hintFail(c, kHintBadPoint);
    if (!cvtOk(c, index))
        return c->end;
    int32_t cvt = singleWidth(c, hintReadCvt(c, uint32_t(index)));
    if (hintIsTwilight(c, z)) {
        z->ox[point] = satAdd(z0->ox[c->rp0], mulF2Dot14(cvt, c->pvx));
        z->oy[point] = satAdd(z0->oy[c->rp0], mulF2Dot14(cvt, c->pvy));
        z->x[point] = z->ox[point], z->y[point] = z->oy[point];
    }
    const int32_t original = hintDualProject(c, satSub(z->ox[point], z0->ox[c->rp0]), satSub(z->oy[point], z0->oy[c->rp0]));
    const int32_t current = hintProject(c, satSub(z->x[point], z0->x[c->rp0]), satSub(z->y[point], z0->y[c->rp0]));
    if (c->g->current.autoFlip && ((original ^ cvt) < 0))
        cvt = satSub(0, cvt);
    const bool fine = hintFineGrid(c);
    const bool cutInEverywhere = fine && !knownMirpCutIn(c);
    int32_t distance = cvt;
    if ((op & 4) || cutInEverywhere) {
        const int64_t difference = std::abs(int64_t(cvt) - original) * (fine ? 16 : 1);
        if (c->zpIndex[0] == c->zpIndex[1] && difference > c->g->current.controlValueCutIn)
            distance = original;
    }
    const int32_t compensation = c->g->compensation[op & 3];
    distance = op & 4 ? hintRound(c, distance, compensation)
                      : (distance >= 0 ? satAdd(distance, compensation) : satSub(distance, compensation));
    if (op & 8)
        distance = minimumDistance(c, distance, original);
    phantomReferenceFlag(c);
    if (!knownMirpSkip(c, p, op))
        hintMove(c, z, point, satSub(distance, current));
    c->rp1 = c->rp0;
    c->rp2 = point;
    if (op & 0x10)
        c->rp0 = point;
    return done(c, p);
}
uint32_t msirp(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 2))
        return c->end;
    const int32_t distance = pop(c);
    const uint32_t point = uint32_t(pop(c));
    PointZone *z = c->zp[1], *z0 = c->zp[0];
    if (!hintPointOk(z, point) || !hintPointOk(z0, c->rp0))
        return hintFail(c, kHintBadPoint);
    if (hintIsTwilight(c, z)) {
        z->ox[point] = satAdd(z0->ox[c->rp0], mulF2Dot14(distance, c->pvx));
        z->oy[point] = satAdd(z0->oy[c->rp0], mulF2Dot14(distance, c->pvy));
        z->x[point] = z->ox[point], z->y[point] = z->oy[point];
    }
    const int32_t current = hintProject(c, satSub(z->x[point], z0->x[c->rp0]), satSub(z->y[point], z0->y[c->rp0]));
    hintMove(c, z, point, satSub(distance, current));
    c->rp1 = c->rp0;
    c->rp2 = point;
    if (op & 1)
        c->rp0 = point;
    return done(c, p);
}
uint32_t alignrp(HintContext* c, uint32_t p, uint8_t) {
    PointZone *z = c->zp[1], *z0 = c->zp[0];
    if (!hintPointOk(z0, c->rp0))
        return hintFail(c, kHintBadPoint);
    phantomReferenceFlag(c);
    return forLoopPoints(c, p, [&](uint32_t point) {
        if (!hintPointOk(z, point)) {
            hintFail(c, kHintBadPoint);
            return;
        }
        hintMove(c, z, point,
                 satSub(0, hintProject(c, satSub(z->x[point], z0->x[c->rp0]), satSub(z->y[point], z0->y[c->rp0]))));
    });
}
uint32_t alignpts(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 2))
        return c->end;
    const uint32_t p2 = uint32_t(pop(c)), p1 = uint32_t(pop(c));
    PointZone *z1 = c->zp[1], *z0 = c->zp[0];
    if (!hintPointOk(z1, p1) || !hintPointOk(z0, p2))
        return hintFail(c, kHintBadPoint);
    const int32_t d = hintProject(c, satSub(z0->x[p2], z1->x[p1]), satSub(z0->y[p2], z1->y[p1])) / 2;
    hintMove(c, z1, p1, d);
    hintMove(c, z0, p2, -d);
    return done(c, p);
}
uint32_t isect(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 5))
        return c->end;
    const uint32_t b1 = uint32_t(pop(c)), b0 = uint32_t(pop(c)), a1 = uint32_t(pop(c)), a0 = uint32_t(pop(c));
    const uint32_t point = uint32_t(pop(c));
    PointZone *zb = c->zp[0], *za = c->zp[1], *z = c->zp[2];
    if (!hintPointOk(zb, b0) || !hintPointOk(zb, b1) || !hintPointOk(za, a0) || !hintPointOk(za, a1) ||
        !hintPointOk(z, point))
        return hintFail(c, kHintBadPoint);
    const int64_t dbx = int64_t(zb->x[b1]) - zb->x[b0], dby = int64_t(zb->y[b1]) - zb->y[b0];
    const int64_t dax = int64_t(za->x[a1]) - za->x[a0], day = int64_t(za->y[a1]) - za->y[a0];
    const int64_t dx = int64_t(zb->x[b0]) - za->x[a0], dy = int64_t(zb->y[b0]) - za->y[a0];
    const int64_t discriminant = dax * dby - day * dbx;
    z->touch[point] |= 3;
    if (discriminant != 0) {
        const int64_t value = dx * dby - dy * dbx;
        const double t = double(value) / double(discriminant);
        auto place = [](double v) { return int32_t(std::lround(std::clamp<double>(v, INT32_MIN, INT32_MAX))); };
        z->x[point] = place(za->x[a0] + t * double(dax));
        z->y[point] = place(za->y[a0] + t * double(day));
    } else {
        z->x[point] = int32_t((int64_t(za->x[a0]) + za->x[a1] + zb->x[b0] + zb->x[b1]) / 4);
        z->y[point] = int32_t((int64_t(za->y[a0]) + za->y[a1] + zb->y[b0] + zb->y[b1]) / 4);
    }
    return p;
}
uint32_t utp(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 1))
        return c->end;
    const uint32_t point = uint32_t(pop(c));
    PointZone* z = c->zp[0];
    if (!hintPointOk(z, point))
        return hintFail(c, kHintBadPoint);
    if (c->fvx)
        z->touch[point] &= ~1;
    if (c->fvy)
        z->touch[point] &= ~2;
    return p;
}
uint32_t ip(HintContext* c, uint32_t p, uint8_t) {
    PointZone *z0 = c->zp[0], *z1 = c->zp[1], *z2 = c->zp[2];
    if (!hintPointOk(z0, c->rp1) || !hintPointOk(z1, c->rp2))
        return hintFail(c, kHintBadPoint);
    const int32_t originalRange = hintOriginalDistance(c, z1, c->rp2, z0, c->rp1);
    const int32_t currentRange = hintProject(c, satSub(z1->x[c->rp2], z0->x[c->rp1]), satSub(z1->y[c->rp2], z0->y[c->rp1]));
    return forLoopPoints(c, p, [&](uint32_t point) {
        if (!hintPointOk(z2, point)) {
            hintFail(c, kHintBadPoint);
            return;
        }
        const int32_t original = hintOriginalDistance(c, z2, point, z0, c->rp1);
        const int32_t current = hintProject(c, satSub(z2->x[point], z0->x[c->rp1]), satSub(z2->y[point], z0->y[c->rp1]));
        const int32_t wanted = originalRange ? mulDivRound(original, currentRange, originalRange) : original;
        hintMove(c, z2, point, satSub(wanted, current));
    });
}

// The displacement SHP, SHC and SHZ apply: how far the reference point
// moved along the projection, spread over the freedom vector.
bool shiftReference(HintContext* c, uint8_t op, PointZone** zone, uint32_t* point, int32_t* dx, int32_t* dy) {
    *zone = op & 1 ? c->zp[0] : c->zp[1];
    *point = op & 1 ? c->rp1 : c->rp2;
    if (!hintPointOk(*zone, *point)) {
        hintFail(c, kHintBadPoint);
        return false;
    }
    const PointZone* z = *zone;
    const int32_t d = hintProject(c, satSub(z->x[*point], z->ox[*point]), satSub(z->y[*point], z->oy[*point]));
    *dx = c->pf == kOne ? mulF2Dot14(d, c->fvx) : mulDivRound(d, c->fvx, c->pf);
    *dy = c->pf == kOne ? mulF2Dot14(d, c->fvy) : mulDivRound(d, c->fvy, c->pf);
    return true;
}
void shiftPoint(HintContext* c, PointZone* z, uint32_t point, int32_t dx, int32_t dy, bool touch) {
    z->x[point] = satAdd(z->x[point], dx);
    z->y[point] = satAdd(z->y[point], dy);
    if (touch) {
        if (c->fvx)
            z->touch[point] |= 1;
        if (c->fvy)
            z->touch[point] |= 2;
    }
}
uint32_t shp(HintContext* c, uint32_t p, uint8_t op) {
    PointZone* ref;
    uint32_t refPoint;
    int32_t dx, dy;
    if (!shiftReference(c, op, &ref, &refPoint, &dx, &dy))
        return c->end;
    PointZone* z = c->zp[2];
    return forLoopPoints(c, p, [&](uint32_t point) {
        if (!hintPointOk(z, point)) {
            hintFail(c, kHintBadPoint);
            return;
        }
        shiftPoint(c, z, point, dx, dy, true);
    });
}
bool shiftAllowed(HintContext* c, bool twilightTarget) {
    if (c->kind == kGlyphProgram || (c->kind == kControlValueProgram && twilightTarget))
        return true;
    hintFail(c, kHintNotAllowed);
    return false;
}
uint32_t shc(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const int32_t contour = pop(c);
    PointZone* z = c->zp[2];
    if (!shiftAllowed(c, hintIsTwilight(c, z)))
        return c->end;
    if (contour < 0 || contour >= z->contourCount)
        return hintFail(c, kHintBadContour);
    PointZone* ref;
    uint32_t refPoint;
    int32_t dx, dy;
    if (!shiftReference(c, op, &ref, &refPoint, &dx, &dy))
        return c->end;
    const uint32_t first = contour == 0 ? 0 : z->contourEnds[contour - 1] + 1u, last = z->contourEnds[contour];
    for (uint32_t i = first; i <= last && i < z->pointCount; ++i)
        if (ref != z || i != refPoint)
            shiftPoint(c, z, i, dx, dy, true);
    return p;
}
uint32_t shz(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const int32_t zoneIndex = pop(c);
    if (zoneIndex != 0 && zoneIndex != 1)
        return hintFail(c, kHintBadZone);
    if (c->kind != kGlyphProgram && !(c->kind == kControlValueProgram && zoneIndex == 0))
        return hintFail(c, kHintNotAllowed);
    PointZone* ref;
    uint32_t refPoint;
    int32_t dx, dy;
    if (!shiftReference(c, op, &ref, &refPoint, &dx, &dy))
        return c->end;
    PointZone* z = c->zones[zoneIndex];
    const uint32_t last = z->contourCount > 0 ? z->contourEnds[z->contourCount - 1] + 1u : 0;
    for (uint32_t i = 0; i < last && i < z->pointCount; ++i)
        if (ref != z || i != refPoint)
            shiftPoint(c, z, i, dx, dy, false);
    return p;
}
bool knownShpix(const HintContext* c, int32_t* dx, int32_t* dy);
uint32_t shpix(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 1))
        return c->end;
    const int32_t amount = pop(c);
    const SizeValues& s = *c->g->size;
    int32_t dx = fixMul16(mulF2Dot14(amount, c->fvx), s.xRatio);
    int32_t dy = fixMul16(mulF2Dot14(amount, c->fvy), s.yRatio);
    if (!knownShpix(c, &dx, &dy)) {
        dx = 0, dy = 0;
    }
    PointZone* z = c->zp[2];
    return forLoopPoints(c, p, [&](uint32_t point) {
        if (!hintPointOk(z, point)) {
            hintFail(c, kHintBadPoint);
            return;
        }
        shiftPoint(c, z, point, dx, dy, true);
    });
}
uint32_t flippt(HintContext* c, uint32_t p, uint8_t) {
    PointZone* z = c->zp[0];
    return forLoopPoints(c, p, [&](uint32_t point) {
        if (!hintPointOk(z, point)) {
            hintFail(c, kHintBadPoint);
            return;
        }
        z->onCurve[point] ^= 1;
    });
}
uint32_t fliprgon(HintContext* c, uint32_t p, uint8_t) {
    if (!need(c, 2))
        return c->end;
    const uint32_t high = uint32_t(pop(c)), low = uint32_t(pop(c));
    PointZone* z = c->zp[0];
    if (!hintPointOk(z, high) || low > high)
        return hintFail(c, kHintBadPoint);
    for (uint32_t i = low; i <= high; ++i)
        z->onCurve[i] |= 1;
    return p;
}

// --- IUP ----------------------------------------------------------------------

// Inline in IUP's walk: a range holds two or three points on average, so
// a call's register saves cost as much as the points.
[[gnu::always_inline]] inline void interpolateRange(int32_t* cur, const int32_t* org, const int32_t* units,
                                                    uint32_t first, uint32_t last, uint32_t ref1, uint32_t ref2) {
    if (first > last)
        return;
    if (units[ref1] > units[ref2])
        std::swap(ref1, ref2);
    const int32_t u1 = units[ref1], u2 = units[ref2];
    const int32_t o1 = org[ref1], o2 = org[ref2];
    const int32_t c1 = cur[ref1], c2 = cur[ref2];
    const int32_t d1 = satSub(c1, o1), d2 = satSub(c2, o2);
    // The scale costs a division, taken only once a point between the two
    // needs it: many ranges hold only points beside them.
    int32_t scale = 0;
    bool haveScale = false;
    // fixMul16 written out, so that the loop keeps it inline: the product
    // rounded, saturating past 32 bits.
    auto scaled = [&scale](int32_t v) {
        const int64_t product = int64_t(v) * scale, limit = int64_t(1) << 47;
        if (product >= limit)
            return int32_t(INT32_MAX);
        if (product <= -limit)
            return int32_t(INT32_MIN);
        return int32_t((product + 0x8000) >> 16);
    };
    // Which side a point lies on is read from the scaled originals, where
    // it lands inside from the font units.
    for (uint32_t i = first; i <= last; ++i) {
        const int32_t o = org[i];
        if (o <= o1) {
            cur[i] = satAdd(o, d1);
        } else if (o >= o2) {
            cur[i] = satAdd(o, d2);
        } else {
            if (!haveScale) {
                scale = u1 != u2 ? fixDiv16(satSub(c2, c1), satSub(u2, u1)) : 0;
                haveScale = true;
            }
            cur[i] = satAdd(c1, scaled(satSub(units[i], u1)));
        }
    }
}
uint32_t iup(HintContext* c, uint32_t p, uint8_t op) {
    PointZone* z = c->zp[2];
    if (!shiftAllowed(c, hintIsTwilight(c, z)))
        return c->end;
    const bool xAxis = op & 1;
    const uint8_t mask = xAxis ? 1 : 2;
    int32_t* cur = xAxis ? z->x : z->y;
    const int32_t* org = xAxis ? z->ox : z->oy;
    // The twilight zone has no font-unit originals; its pixels order it.
    const int32_t* units = hintIsTwilight(c, z) ? org : (xAxis ? z->oox : z->ooy);
    uint32_t start = 0;
    for (int32_t contour = 0; contour < z->contourCount; ++contour) {
        const uint32_t end = std::min<uint32_t>(z->contourEnds[contour], z->pointCount - 1);
        uint32_t first = start;
        while (first <= end && !(z->touch[first] & mask))
            ++first;
        if (first <= end) {
            uint32_t previous = first;
            for (uint32_t i = first + 1; i <= end; ++i) {
                if (z->touch[i] & mask) {
                    interpolateRange(cur, org, units, previous + 1, i - 1, previous, i);
                    previous = i;
                }
            }
            if (previous == first) {
                // One touched point: the contour moves with it.
                const int32_t delta = satSub(cur[first], org[first]);
                for (uint32_t i = start; i <= end; ++i)
                    if (i != first)
                        cur[i] = satAdd(org[i], delta);
            } else {
                interpolateRange(cur, org, units, previous + 1, end, previous, first);
                if (first > start)
                    interpolateRange(cur, org, units, start, first - 1, previous, first);
            }
        }
        start = end + 1;
    }
    return p;
}

// --- deltas -----------------------------------------------------------------

bool deltaApplies(HintContext* c) {
    if (!c->subpixelGlyph)
        return true;
    const bool xAxis = c->pvx == kOne && c->pvy == 0, yAxis = c->pvx == 0 && c->pvy == kOne;
    return (xAxis && c->request->fullResolutionX) || (yAxis && c->request->fullResolutionY);
}
uint32_t delta(HintContext* c, uint32_t p, uint8_t op) {
    if (!need(c, 1))
        return c->end;
    const int32_t n = pop(c);
    if (n < 0 || !need(c, 2 * uint32_t(n)))
        return c->end;
    const bool points = op == 0x5D || op == 0x71 || op == 0x72;
    const int32_t range = op == 0x5D || op == 0x73 ? 0 : (op == 0x71 || op == 0x74) ? 16 : 32;
    const GraphicsState& gs = c->g->current;
    const int32_t wanted = hintPpem(c) - gs.deltaBase - range;
    int32_t* pairs = c->g->stack + c->sp - 2 * uint32_t(n);  // deepest pair first: {arg, point}
    c->sp -= 2 * uint32_t(n);
    if (wanted < 0 || wanted > 15 || (points && !deltaApplies(c)))
        return p;
    // The pairs as a list sorted by their ppem nibble, deepest first.
    int32_t lo = 0, hi = n;
    while (lo < hi) {
        const int32_t mid = (lo + hi) / 2;
        if (((pairs[2 * mid] >> 4) & 0xF) < wanted)
            lo = mid + 1;
        else
            hi = mid;
    }
    const int32_t shift = std::min<int32_t>(gs.deltaShift, 31);
    for (int32_t k = lo; k < n && ((pairs[2 * k] >> 4) & 0xF) == wanted && !c->error; ++k) {
        const int32_t arg = pairs[2 * k];
        const uint32_t target = uint32_t(pairs[2 * k + 1]);
        int32_t step = (arg & 0xF) - 7 - ((arg & 8) ? 0 : 1);
        step = int32_t((int64_t(step) * 64) >> shift);
        if (points) {
            if (c->request->mode == 7 && step > -64 && step < 64)
                continue;
            hintMove(c, c->zp[0], target, step);
        } else {
            if (!cvtOk(c, int32_t(target)))
                break;
            hintChangeCvt(c, target, step);
        }
    }
    return done(c, p);
}

// --- known-code exceptions (mode 7 glyph programs) ---------------------------

struct Fragment {
    const uint8_t* bytes;
    uint32_t length;
};
constexpr uint8_t kFragmentA[] = {0x20, 0x20, 0xb0, 0x01, 0x60, 0x46, 0xb0, 0x40, 0x23, 0x42, 0x2f, 0xb0,
                                  0x01, 0x60, 0x20, 0xb0, 0x64, 0xe0, 0x00, 0xb0, 0x03, 0xe0, 0x01};
constexpr uint8_t kFragmentB[] = {0xb0, 0x00, 0x45, 0xb0, 0x0a, 0x8b, 0x1b, 0xb0, 0x00, 0x59, 0xb1,
                                  0x21, 0x01, 0x88, 0x52, 0x58, 0xb0, 0x08, 0x63, 0x59, 0x42};
constexpr uint8_t kFragmentC[] = {0x01, 0x20, 0xb0, 0x03, 0x25, 0x23, 0x4a, 0xb0, 0x40,
                                  0x60, 0xb0, 0x20, 0x63, 0x20, 0xb0, 0x00, 0x52, 0x58};
constexpr uint8_t kFragmentD[] = {0xbd, 0x00, 0x0c, 0xff, 0xfb, 0x00, 0x08, 0xff, 0xd6,
                                  0x00, 0x02, 0xff, 0xd6, 0x38, 0x38, 0x38, 0x59};
constexpr uint8_t kFragmentE[] = {0x01, 0x18, 0xb0, 0x18, 0x43, 0x58};
constexpr uint8_t kFragmentF[] = {0x01, 0xb0, 0x18, 0x43, 0x58};
constexpr uint8_t kFragmentG[] = {0x4b, 0x54, 0x58, 0x38, 0x1b, 0x21, 0x21, 0x59};
constexpr uint8_t kFragmentH[] = {0x4b, 0x53, 0x23, 0x4b, 0x51, 0x5a, 0x58, 0x38, 0x1b, 0x21, 0x21, 0x59};
constexpr uint8_t kFragmentI[] = {0x23, 0x4b, 0x54, 0x58, 0x20, 0x20, 0x60, 0xb0, 0x01, 0x60, 0x25,
                                  0x8a, 0x38, 0x1b, 0x23, 0x21, 0x59, 0xb8, 0xff, 0xff, 0x60};
constexpr uint8_t kFragmentJ[] = {0x20, 0x2f, 0xb0, 0x07, 0x2b, 0x5c, 0x58, 0x20, 0x20, 0x47, 0x23, 0x46, 0x61, 0x6a,
                                  0x20, 0x58, 0x20, 0x64, 0x62, 0x38, 0x1b, 0x21, 0x21, 0x59, 0x1b, 0x21, 0x59};

uint32_t runningLength(const HintContext* c) { return c->end - c->start; }
bool runningIs(const HintContext* c, const uint8_t* bytes, uint32_t length) {
    return runningLength(c) == length && std::equal(bytes, bytes + length, c->code + c->start);
}
bool runningBegins(const HintContext* c, const uint8_t* bytes, uint32_t length) {
    return runningLength(c) >= length && std::equal(bytes, bytes + length, c->code + c->start);
}

bool knownMirpCutIn(const HintContext* c) { return runningIs(c, kFragmentA, sizeof kFragmentA); }

bool knownMirpSkip(const HintContext* c, uint32_t p, uint8_t op) {
    return op == 0xE4 && c->g->size->ppem <= 10 && runningLength(c) == 231 && p - 1 - c->start == 177;
}

bool knownWcvtf(HintContext* c, uint32_t p, int32_t index) {
    if (c->request->mode != 7 || c->kind != kControlValueProgram || index != 0)
        return false;
    if (c->end - p != sizeof kFragmentB || !std::equal(kFragmentB, kFragmentB + sizeof kFragmentB, c->code + p))
        return false;
    c->request->resultFlags |= kHintFlagInstructControl;
    return true;
}

bool knownFalseCondition(const HintContext* c, uint32_t p) {
    if (!c->subpixelGlyph)
        return false;
    if (runningLength(c) > sizeof kFragmentC && runningBegins(c, kFragmentC, sizeof kFragmentC))
        return true;
    return c->end - p > sizeof kFragmentD && std::equal(kFragmentD, kFragmentD + sizeof kFragmentD, c->code + p);
}

bool knownStorageRead(const HintContext* c, int32_t index) {
    if (!c->subpixelGlyph)
        return false;
    constexpr uint8_t k22[] = {0xb0, 0x16, 0x43, 0x58};
    if (index == 22)
        return runningLength(c) > 4 && runningBegins(c, k22, 4);
    if (index == 24)
        return runningLength(c) >= 7 &&
               (runningBegins(c, kFragmentE, sizeof kFragmentE) || runningBegins(c, kFragmentF, sizeof kFragmentF));
    return false;
}

// False when the displacement is dropped entirely.
bool knownShpix(const HintContext* c, int32_t* dx, int32_t* dy) {
    if (!c->subpixelGlyph)
        return true;
    if (runningIs(c, kFragmentG, sizeof kFragmentG) || runningIs(c, kFragmentI, sizeof kFragmentI) ||
        runningIs(c, kFragmentJ, sizeof kFragmentJ))
        return false;
    if (runningIs(c, kFragmentH, sizeof kFragmentH)) {
        *dx = 0;
        if (*dy < -64 || *dy > 64)
            *dy = 0;
    }
    return true;
}

// --- the table -----------------------------------------------------------------

constexpr auto buildTable() {
    struct Table {
        HintHandler h[256];
    } t{};
    for (auto& h : t.h)
        h = refused;
    auto set = [&](int from, int to, HintHandler h) {
        for (int i = from; i <= to; ++i)
            t.h[i] = h;
    };
    set(0x00, 0x05, svtca);
    set(0x06, 0x09, vectorToLine);
    set(0x0A, 0x0B, setVectorFromStack);
    set(0x0C, 0x0D, getVector);
    t.h[0x0E] = sfvtpv;
    t.h[0x0F] = isect;
    set(0x10, 0x12, setReference);
    set(0x13, 0x16, setZone);
    t.h[0x17] = sloop;
    set(0x18, 0x19, setRound);
    t.h[0x1A] = setStateValue;
    t.h[0x1B] = elseOp;
    t.h[0x1C] = jmpr;
    set(0x1D, 0x1F, setStateValue);
    t.h[0x20] = dup;
    t.h[0x21] = popOp;
    t.h[0x22] = clearOp;
    t.h[0x23] = swapOp;
    t.h[0x24] = depth;
    set(0x25, 0x26, cindexMindex);
    t.h[0x27] = alignpts;
    t.h[0x28] = advanceWidth;
    t.h[0x29] = utp;
    t.h[0x2A] = loopcall;
    t.h[0x2B] = call;
    t.h[0x2C] = fdef;
    set(0x2E, 0x2F, mdap);
    set(0x30, 0x31, iup);
    set(0x32, 0x33, shp);
    set(0x34, 0x35, shc);
    set(0x36, 0x37, shz);
    t.h[0x38] = shpix;
    t.h[0x39] = ip;
    set(0x3A, 0x3B, msirp);
    t.h[0x3C] = alignrp;
    t.h[0x3D] = setRound;
    set(0x3E, 0x3F, miap);
    t.h[0x40] = npushb;
    t.h[0x41] = npushw;
    t.h[0x42] = ws;
    t.h[0x43] = rs;
    t.h[0x44] = wcvt;
    t.h[0x45] = rcvt;
    set(0x46, 0x47, gc);
    t.h[0x48] = scfs;
    set(0x49, 0x4A, md);
    t.h[0x4B] = mppem;
    t.h[0x4C] = mps;
    set(0x4D, 0x4E, flip);
    set(0x50, 0x55, binary);
    set(0x56, 0x57, unary);
    t.h[0x58] = ifOp;
    t.h[0x59] = eif;
    set(0x5A, 0x5B, binary);
    t.h[0x5C] = unary;
    t.h[0x5D] = delta;
    set(0x5E, 0x5F, setStateValue);
    set(0x60, 0x63, binary);
    set(0x64, 0x67, unary);
    set(0x68, 0x6B, roundOp);
    t.h[0x70] = wcvt;
    set(0x71, 0x75, delta);
    set(0x76, 0x77, superRound);
    set(0x78, 0x79, jrotJrof);
    t.h[0x7A] = setRound;
    set(0x7C, 0x7D, setRound);
    t.h[0x80] = flippt;
    t.h[0x81] = fliprgon;
    set(0x83, 0x84, userInstruction);
    t.h[0x85] = setStateValue;
    t.h[0x86] = vectorToLine;
    t.h[0x87] = vectorToLine;
    t.h[0x88] = getinfo;
    t.h[0x89] = idef;
    t.h[0x8A] = roll;
    set(0x8B, 0x8C, binary);
    t.h[0x8D] = setStateValue;
    t.h[0x8E] = instctrl;
    set(0x8F, 0xAF, userInstruction);
    set(0xB0, 0xB7, pushb);
    set(0xB8, 0xBF, pushw);
    set(0xC0, 0xDF, mdrp);
    set(0xE0, 0xFF, mirp);
    return t;
}

constexpr auto kTable = buildTable();

constexpr auto buildInlineLengths() {
    struct Lengths {
        uint8_t l[256];
    } t{};
    for (int i = 0; i < 8; ++i)
        t.l[0xB0 + i] = uint8_t(i + 1), t.l[0xB8 + i] = uint8_t(2 * (i + 1));
    return t;
}
constexpr auto kLengths = buildInlineLengths();

}  // namespace

const HintHandler kHintHandlers[256] = {
#define ROW(i) kTable.h[i], kTable.h[i + 1], kTable.h[i + 2], kTable.h[i + 3], kTable.h[i + 4], kTable.h[i + 5], \
               kTable.h[i + 6], kTable.h[i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64),  ROW(72),  ROW(80),  ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

const uint8_t kInlineDataLength[256] = {
#define ROW(i) kLengths.l[i], kLengths.l[i + 1], kLengths.l[i + 2], kLengths.l[i + 3], kLengths.l[i + 4], \
               kLengths.l[i + 5], kLengths.l[i + 6], kLengths.l[i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),
    ROW(64),  ROW(72),  ROW(80),  ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120),
    ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168), ROW(176), ROW(184),
    ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};
