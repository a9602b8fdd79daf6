#include <vector>

#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/analysis/WordBreaks.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"

namespace {

// Word starts of the stretch [first, end) that holds no group.
void markStretch(GlyphRun* run, int32_t first, int32_t end, std::vector<uint32_t>& classes) {
    if (first >= end)
        return;
    classes.clear();
    for (int32_t i = first; i < end; ++i)
        classes.push_back(run->kind(i) == kElementChar ? wordBreakClass(run->code(i)) : uint32_t(kWordOther));
    run->setPosition(first, run->position(first) | kBoundaryWordStart);
    for (size_t k = 1; k < classes.size(); ++k) {
        int32_t b = first + int32_t(k);
        uint32_t word = run->position(b);
        if ((word & kBoundaryClusterStart) && isWordBoundary(classes.data(), classes.size(), k))
            run->setPosition(b, word | kBoundaryWordStart);
    }
}

}  // namespace

void markWords(GlyphRun* run, int32_t first, int32_t end) {
    std::vector<uint32_t> classes;
    int32_t stretch = first;
    for (int32_t i = first; i < end; ++i) {
        if (run->kind(i) != kElementGroup)
            continue;
        markStretch(run, stretch, i, classes);
        if (GlyphRun* nested = run->groupRun(i))
            markWords(nested, 0, nested->len);
        stretch = i + 1;
    }
    markStretch(run, stretch, end, classes);
}
