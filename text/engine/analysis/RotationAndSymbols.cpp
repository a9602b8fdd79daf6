#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"

namespace {

constexpr uint32_t kRotationAuto = 4;
constexpr uint32_t kWidthFull = 1, kWidthWide = 5;

}  // namespace

void applyAutoRotation(GlyphRun* run, int32_t first, int32_t end, uint32_t rotationForWide,
                       uint32_t rotationForOthers) {
    for (int32_t i = first; i < end;) {
        if (run->kind(i) == kElementGroup) {
            if (GlyphRun* nested = run->groupRun(i))
                applyAutoRotation(nested, 0, nested->len, 0, 0);
            ++i;
            continue;
        }
        int32_t next = i + 1;
        while (next < end && !(run->position(next) & kBoundaryClusterStart))
            ++next;
        if (run->kind(i) == kElementChar && run->rotation(i) == kRotationAuto) {
            uint32_t width = eastAsianWidth(run->code(i));
            uint32_t rotation = width == kWidthWide || width == kWidthFull ? rotationForWide : rotationForOthers;
            for (int32_t k = i; k < next; ++k)
                if (run->kind(k) == kElementChar)
                    run->setRotation(k, rotation);
        }
        i = next;
    }
}

void mapSymbolFontCodes(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i < end; ++i) {
        if (run->kind(i) == kElementGroup) {
            if (GlyphRun* nested = run->groupRun(i))
                mapSymbolFontCodes(nested, 0, nested->len);
            continue;
        }
        SfntFont* font = run->font(i);
        if (run->kind(i) == kElementChar && font && fontHasSymbolCmap(font))
            run->setCode(i, fontSymbolRemap(&run->status, font, run->code(i)));
    }
}
