#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/bidi/BidiLevels.h"
#include "text/engine/layout/GlyphRun.h"

namespace {

// Allocator switch 3: the whole run is one paragraph.
constexpr int kSwitchOneParagraph = 3;

bool endsParagraphAfter(uint32_t c) { return c == 0x0A || c == 0x1C || c == 0x85 || c == 0x2029; }

}  // namespace

int32_t paragraphEnd(const GlyphRun* run, int32_t start, int32_t end) {
    FontAllocator* allocator = run->allocator;
    if (allocator->query && allocator->query(allocator, kSwitchOneParagraph) == 1)
        return end;
    for (int32_t i = start; i < end; ++i) {
        if (run->kind(i) != kElementChar)
            continue;
        uint32_t c = run->code(i);
        if (c == 0x0D) {
            bool lf = i + 1 < end && run->kind(i + 1) == kElementChar && run->code(i + 1) == 0x0A;
            return lf ? i + 2 : i + 1;
        }
        if (endsParagraphAfter(c))
            return i + 1;
    }
    return end;
}

void analyseRun(GlyphRun* run, int32_t first, int32_t end) {
    if (run->status)
        return;
    if (run->baseLevel == 1 || !isLeftToRightOnly(run, first, end)) {
        int32_t baseLevel = run->baseLevel == 0 || run->baseLevel == 1 ? run->baseLevel : -1;
        for (int32_t p = first; p < end;) {
            int32_t q = paragraphEnd(run, p, end);
            resolveBidiLevels(run, p, q, baseLevel);
            p = q;
        }
    }
    markClusters(run, first, end);
    markWords(run, first, end);
    assignScripts(run, first, end);
    resolveAutoKerning(run, first, end);
}
