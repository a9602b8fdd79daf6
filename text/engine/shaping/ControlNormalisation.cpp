#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/shaping/DefaultShaping.h"

namespace {

constexpr uint32_t kGeneralCategoryMn = 27;

bool isControl(uint32_t c) { return c < 0x20 || isIgnorableChar(c); }

bool isCharOrGlyph(uint32_t kind) { return kind == kElementChar || kind == kElementGlyph || kind == kElementSubstitute; }

}  // namespace

bool becomesSpace(uint32_t c) {
    return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

int32_t normaliseControls(GlyphRun* run, int32_t first, int32_t end, uint32_t zwjMask, uint32_t zwnjMask) {
    for (int32_t i = first; i < end && !run->status;) {
        if (run->kind(i) != kElementChar) {
            ++i;
            continue;
        }
        int32_t next = i + 1;
        while (next < end && !(run->position(next) & kBoundaryClusterStart))
            ++next;
        if (becomesSpace(run->code(i))) {
            for (int32_t k = i; k < next; ++k) {
                run->setCode(k, 0x20);
                if (k > i)
                    run->setZeroAdvance(k, true);
            }
            i = next;
            continue;
        }
        for (int32_t k = i; k < next && k < end;) {
            uint32_t c = run->code(k);
            if (run->kind(k) != kElementChar) {
                ++k;
                continue;
            }
            if (!isControl(c)) {
                if (run->resolvedLevel(k) & 1)
                    run->setCode(k, mirrorChar(c));
                ++k;
                continue;
            }
            run->setZeroAdvance(k, true);
            run->setControl(k, true);
            if (c == 0x200D)
                run->setLigatureMask(k + 1, zwjMask);
            else if (c == 0x200C)
                run->setLigatureMask(k + 1, zwnjMask);
            bool merge = k > first && isCharOrGlyph(run->kind(k - 1)) &&
                         run->resolvedLevel(k - 1) == run->resolvedLevel(k) && run->breakOpportunity(k) == 1;
            if (merge) {
                run->ligate(k - 1, k + 1, run->code(k - 1));
                --next;
                --end;
            } else {
                run->setCode(k, 0x20);
                ++k;
            }
        }
        i = next;
    }
    return end;
}

void markZeroAdvance(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i)
        if (run->kind(i) == kElementChar && generalCategory(run->code(i)) == kGeneralCategoryMn)
            run->setZeroAdvance(i, true);
}
