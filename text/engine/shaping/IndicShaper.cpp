// Indic syllables are not shaped yet: a run of these scripts fails loudly
// instead of showing unordered glyphs. Khmer's split vowels are ready.
#include <cstdio>

#include "text/engine/layout/GlyphRun.h"
#include "text/engine/shaping/ScriptShapers.h"

namespace {

constexpr uint32_t kSiteIndic = 1;

int32_t notBuiltYet(GlyphRun* run, int32_t end) {
    std::fprintf(stderr, "text engine: Indic and Khmer shaping is not built yet\n");
    setStatus(&run->status, kFontKindUnsupported, kFontModuleGlyphRun, 0x100 | kSiteIndic);
    return end;
}

}  // namespace

int32_t prepareKhmer(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i < end && !run->status; ++i) {
        uint32_t c = run->code(i);
        if (run->kind(i) != kElementChar || !(c == 0x17BE || c == 0x17BF || c == 0x17C0 || c == 0x17C4 || c == 0x17C5))
            continue;
        const uint32_t split[2] = {0x17C1, c};
        run->replaceWithSequence(i, split, 2);
        ++end;
        ++i;
    }
    return prepareIndic(run, first, end);
}

int32_t prepareIndic(GlyphRun* run, int32_t, int32_t end) { return notBuiltYet(run, end); }
int32_t layoutIndic(GlyphRun* run, int32_t, int32_t end, int32_t) { return notBuiltYet(run, end); }
