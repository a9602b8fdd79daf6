// The execution context of one hinting run and the helpers the
// instructions share: stack access, rounding, projection and point moves.
// Internal to the interpreter.
#pragma once

#include <cstdint>

#include "text/engine/truetype/HintInterpreter.h"

struct HintContext {
    HintGlobals* g;
    HintRequest* request;
    PointZone* zones[2];  // twilight, glyph
    PointZone* zp[3];
    int32_t zpIndex[3];
    int32_t pvx, pvy, fvx, fvy, dvx, dvy;  // 2.14
    int32_t pf;                            // projection·freedom
    int32_t projectionFactor;              // 16.16, 0 until computed
    uint32_t sp;
    uint32_t rp0, rp1, rp2;
    int32_t loop;
    const uint8_t* code;  // the program the running range belongs to
    uint32_t start, end;
    int32_t jumps, instructions, calls;
    int32_t kind;
    int32_t fastAxis;
    int32_t error;
    // A glyph program in the subpixel mode: only there may rounding take
    // the fine grid, and rounding asks on every move.
    bool subpixelGlyph;
};

using HintHandler = uint32_t (*)(HintContext* c, uint32_t position, uint8_t opcode);
extern const HintHandler kHintHandlers[256];
extern const uint8_t kInlineDataLength[256];

// Records the first error and returns the end of the running code.
uint32_t hintFail(HintContext* c, int32_t code);
void executeRange(HintContext* c, const uint8_t* code, uint32_t start, uint32_t end);

// Rounding by the graphics state's round state: hintRound (inline, below)
// takes whole pixels itself and hands every other state to hintRoundByState.
int32_t hintRoundByState(HintContext* c, int32_t distance, int32_t compensation);
inline int32_t hintRound(HintContext* c, int32_t distance, int32_t compensation);
int32_t hintRoundToGrid(HintContext* c, int32_t distance, int32_t compensation);
bool hintFineGrid(const HintContext* c);
// Projections and the original distance are inline (below): most moving
// instructions take two or three.
inline int32_t hintProject(const HintContext* c, int32_t dx, int32_t dy);
inline int32_t hintDualProject(const HintContext* c, int32_t dx, int32_t dy);
// The original distance of a to b along the dual vector, in pixels.
inline int32_t hintOriginalDistance(const HintContext* c, const PointZone* za, uint32_t a, const PointZone* zb,
                                    uint32_t b);
// False (0x1112 recorded) when the point is outside the zone. Inline
// (below): every instruction that moves a point ends in it.
inline bool hintMove(HintContext* c, PointZone* zone, uint32_t point, int32_t distance);
void hintMoveOriginal(HintContext* c, PointZone* zone, uint32_t point, int32_t distance);
void hintVectorsChanged(HintContext* c);
int32_t hintProjectionFactor(HintContext* c);
int32_t hintReadCvt(HintContext* c, uint32_t index);
void hintChangeCvt(HintContext* c, uint32_t index, int32_t amount);
int32_t hintSingleWidth(HintContext* c);
int32_t hintPpem(HintContext* c);

// Coordinate arithmetic of the instructions saturates: programs from
// outside can push points anywhere. The overflow test is a flag after one
// 32-bit operation, where a 64-bit result clamped both ways cost four more
// instructions on every point the hinting moves.
inline int32_t satSub(int32_t a, int32_t b) {
    int32_t v;
    if (__builtin_sub_overflow(a, b, &v)) [[unlikely]]
        return b < 0 ? INT32_MAX : INT32_MIN;
    return v;
}
inline int32_t satAdd(int32_t a, int32_t b) {
    int32_t v;
    if (__builtin_add_overflow(a, b, &v)) [[unlikely]]
        return b > 0 ? INT32_MAX : INT32_MIN;
    return v;
}

inline int32_t hintClamp32(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

// Rounds the magnitude and keeps the sign; a value whose result changed
// sign becomes `zero`.
template <typename F>
int32_t hintSignedRound(int32_t d, int32_t compensation, int32_t zero, F round) {
    if (d >= 0) {
        const int32_t r = round(int64_t(d) + compensation);
        return r < 0 ? zero : r;
    }
    const int32_t r = satSub(0, round(-int64_t(d) + compensation));
    return r > 0 ? -zero : r;
}
inline int32_t hintRoundToGridStep(int32_t d, int32_t compensation, int64_t step) {
    return hintSignedRound(d, compensation, 0, [&](int64_t v) { return hintClamp32((v + step / 2) & -step); });
}
// Rounding to whole pixels, the usual state, inline: most moves round.
inline int32_t hintRound(HintContext* c, int32_t distance, int32_t compensation) {
    if (c->g->current.roundState == kRoundToGrid && !c->subpixelGlyph)
        return hintRoundToGridStep(distance, compensation, 64);
    return hintRoundByState(c, distance, compensation);
}

inline bool hintPointOk(const PointZone* z, uint32_t p) { return p < z->pointCount; }
inline bool hintIsTwilight(const HintContext* c, const PointZone* z) { return z == c->zones[0]; }

// Along an axis the product with the unit vector (0x4000) is the value
// itself.
inline int32_t hintProject(const HintContext* c, int32_t dx, int32_t dy) {
    if (c->pvy == 0 && c->pvx == 0x4000)
        return dx;
    if (c->pvx == 0 && c->pvy == 0x4000)
        return dy;
    return satAdd(mulF2Dot14(dx, c->pvx), mulF2Dot14(dy, c->pvy));
}
inline int32_t hintDualProject(const HintContext* c, int32_t dx, int32_t dy) {
    if (c->dvy == 0 && c->dvx == 0x4000)
        return dx;
    if (c->dvx == 0 && c->dvy == 0x4000)
        return dy;
    return satAdd(mulF2Dot14(dx, c->dvx), mulF2Dot14(dy, c->dvy));
}
inline int32_t hintOriginalDistance(const HintContext* c, const PointZone* za, uint32_t a, const PointZone* zb,
                                    uint32_t b) {
    if (hintIsTwilight(c, za) || hintIsTwilight(c, zb) || c->g->useScaledOriginals)
        return hintDualProject(c, satSub(za->ox[a], zb->ox[b]), satSub(za->oy[a], zb->oy[b]));
    const int32_t dx = za->oox[a] - zb->oox[b], dy = za->ooy[a] - zb->ooy[b];
    const SizeValues& s = *c->g->size;
    if (s.uniformScale)
        return scaleFUnits(s.uniform, hintDualProject(c, dx, dy));
    return hintDualProject(c, scaleFUnits(s.x, dx), scaleFUnits(s.y, dy));
}

// The share of a move along the projection that the freedom vector's
// component `f` takes (pf is 1.0, 0x4000, when the two vectors agree).
inline int32_t hintFreedomShare(const HintContext* c, int32_t distance, int32_t f) {
    return c->pf == 0x4000 ? mulF2Dot14(distance, f) : mulDivRound(distance, f, c->pf);
}
inline bool hintMove(HintContext* c, PointZone* z, uint32_t p, int32_t distance) {
    if (!hintPointOk(z, p)) {
        hintFail(c, kHintBadPoint);
        return false;
    }
    if (c->fvx) {
        z->x[p] = satAdd(z->x[p], hintFreedomShare(c, distance, c->fvx));
        z->touch[p] |= 1;
    }
    if (c->fvy) {
        z->y[p] = satAdd(z->y[p], hintFreedomShare(c, distance, c->fvy));
        z->touch[p] |= 2;
    }
    return true;
}
