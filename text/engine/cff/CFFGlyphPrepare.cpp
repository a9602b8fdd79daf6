// Preparing a CFF glyph for its transform: the combined matrix and the
// scale of each axis, the stem darkening amounts, the alignment zones at
// this size and the monochrome threshold, all kept while the transform,
// FontMatrix, Font DICT, mode and options stay the same.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "text/engine/cff/CFFGlyphSource.h"
#include "text/engine/cff/Fixed30.h"
#include "text/engine/layout/FixedPoint.h"

namespace {

constexpr int32_t kPrepareOne = 65536;
constexpr uint32_t kSitePrepareGlyphRange = 44;

int32_t columnLength(int64_t a, int64_t b) {
    double length = std::hypot(double(a), double(b));
    return length >= double(INT32_MAX) ? INT32_MAX : int32_t(std::llround(length));
}

// 1000 x a FontMatrix element (2.30), in 16.16.
int32_t emScaleOf(int32_t fontMatrixElement) {
    return int32_t(std::min<int64_t>((std::llabs(int64_t(fontMatrixElement)) * 1000 + 8192) >> 14, INT32_MAX));
}

bool unchanged(const CFFGlyphPreparation* p, const CFFGlyphContext* c, const int32_t transform[4], int32_t mode) {
    return p->valid && std::memcmp(p->transform, transform, sizeof p->transform) == 0 &&
           std::memcmp(p->fontMatrix, c->cff->fontMatrix, sizeof p->fontMatrix) == 0 &&
           p->fontDict == c->cff->currentFD && p->mode == mode && p->options == c->options &&
           p->explicitDarkenX == c->explicitDarkenX && p->explicitDarkenY == c->explicitDarkenY;
}

// The em box ideographic zones hug: the font's descender and ascender when
// they span its em exactly, else -120 and 880 of a 1000-unit em.
void emBoxOf(const CFFGlyphContext* c, int32_t emScale, int32_t box[2]) {
    if (c->unitsPerEm > 0 && c->emAscender - c->emDescender == c->unitsPerEm) {
        box[0] = c->emDescender * kPrepareOne;
        box[1] = c->emAscender * kPrepareOne;
        return;
    }
    int32_t em = fixDiv16(1000 * kPrepareOne, std::max(emScale, 1));
    box[0] = -int32_t(int64_t(em) * 120 / 1000);
    box[1] = int32_t(int64_t(em) * 880 / 1000);
}

}  // namespace

bool prepareCFFGlyph(CFFGlyphContext* c, uint32_t glyph, const int32_t transform[4], int32_t mode) {
    if (!c->cff || glyph >= c->cff->charStrings.count) {
        setStatus(&c->err, kFontKindBadArgument, kFontModuleCffGlyph, kSitePrepareGlyphRange);
        return false;
    }
    selectFontDict(c->cff, glyph);
    if (c->err)
        return false;
    CFFGlyphPreparation* p = &c->prepared;
    if (unchanged(p, c, transform, mode))
        return true;
    const int32_t* fm = c->cff->fontMatrix;
    std::memcpy(p->transform, transform, sizeof p->transform);
    std::memcpy(p->fontMatrix, fm, sizeof p->fontMatrix);
    p->fontDict = c->cff->currentFD;
    p->mode = mode;
    p->options = c->options;
    p->explicitDarkenX = c->explicitDarkenX;
    p->explicitDarkenY = c->explicitDarkenY;

    int32_t wide[4] = {transform[0], transform[1], transform[2], transform[3]};
    if (mode == kPrepareSubpixel)
        wide[0] = int32_t(std::clamp<int64_t>(int64_t(wide[0]) * 3, INT32_MIN, INT32_MAX)),
        wide[2] = int32_t(std::clamp<int64_t>(int64_t(wide[2]) * 3, INT32_MIN, INT32_MAX));
    const int32_t fontMatrix[4] = {fm[0], fm[1], fm[2], fm[3]};
    combineMatrices(fontMatrix, wide, p->matrix);
    // Pixels per design unit along the device axis each column mostly
    // follows, so that a slanted (or quarter-turned) glyph keeps its edges
    // on the grid of that axis.
    p->scaleX = int32_t(std::min<int64_t>(std::max(std::llabs(p->matrix[0]), std::llabs(p->matrix[1])), INT32_MAX));
    p->scaleY = int32_t(std::min<int64_t>(std::max(std::llabs(p->matrix[2]), std::llabs(p->matrix[3])), INT32_MAX));
    p->pixelSize = columnLength(transform[2], transform[3]);

    const CFFPrivateValues* priv = &c->cff->priv;
    int32_t emX = emScaleOf(fm[0]), emY = emScaleOf(fm[3]), unused;
    p->stemX = p->stemY = 0;
    if (emX > 0)
        standardStems(priv, emX, &p->stemX, &unused);
    if (emY > 0)
        standardStems(priv, emY, &unused, &p->stemY);
    bool enabled = c->options & kCFFGlyphDarkening;
    p->darkenX = darkeningAmount(emX, p->pixelSize, p->stemX, c->explicitDarkenX, enabled);
    p->darkenY = darkeningAmount(emY, p->pixelSize, p->stemY, c->explicitDarkenY, enabled);
    p->darkening = p->darkenX != 0 || p->darkenY != 0;

    int32_t emBox[2];
    emBoxOf(c, emY, emBox);
    buildBlueZones(&p->zones, priv, p->scaleY, p->darkenY, enabled, emBox);

    // Half the darkened standard stem width or its whole height, in pixels.
    auto darkened = [](int32_t stem, int32_t darken) {
        return int32_t(std::clamp<int64_t>(stem + 2 * int64_t(darken), INT32_MIN, INT32_MAX));
    };
    int64_t widthPixels = std::llabs(int64_t(fixMul16(darkened(p->stemX, p->darkenX), p->scaleX)));
    int64_t heightPixels = std::llabs(int64_t(fixMul16(darkened(p->stemY, p->darkenY), p->scaleY)));
    int64_t threshold = (255 * std::min(widthPixels / 2, heightPixels) + kPrepareOne / 2) >> 16;
    p->monoThreshold = uint32_t(std::clamp<int64_t>(threshold, 0, 128));
    p->valid = true;
    return true;
}
