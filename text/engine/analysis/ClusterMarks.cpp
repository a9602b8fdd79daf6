// Grapheme clusters with Indic conjuncts: a virama joins the consonant
// after it into its cluster when both are of one script.
#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"

namespace {

constexpr uint32_t kCategoryLo = 19;  // the character database's code of general category Lo

bool isVirama(uint32_t c) {
    switch (c) {
    case 0x094D: case 0x09CD: case 0x0A4D: case 0x0ACD: case 0x0B4D:
    case 0x0BCD: case 0x0C4D: case 0x0CCD: case 0x0D4D: case 0x0DCA:
        return true;
    default:
        return false;
    }
}

// The blocks from Devanagari to Malayalam share one layout: consonants at
// 0x15-0x39 and 0x58-0x5F of each 128-code block. Sinhala, Myanmar and
// Khmer have theirs in one range each.
bool isConsonant(uint32_t c) {
    bool place;
    if (c >= 0x0900 && c <= 0x0D7F) {
        uint32_t offset = c & 0x7F;
        place = (offset >= 0x15 && offset <= 0x39) || (offset >= 0x58 && offset <= 0x5F);
    } else {
        place = (c >= 0x0D9A && c <= 0x0DC6) || (c >= 0x1000 && c <= 0x1021) || (c >= 0x1780 && c <= 0x17A2);
    }
    return place && generalCategory(c) == kCategoryLo;
}

bool isCharacter(const GlyphRun* run, int32_t i) { return run->kind(i) == kElementChar; }

}  // namespace

int32_t clusterClass(uint32_t c) {
    if (isVirama(c))
        return kClusterVirama;
    if (c == 0x17D2 || c == 0x1039)
        return kClusterStacker;
    int32_t cls = int32_t(graphemeClusterBreak(c));
    return cls == kClusterOther && isConsonant(c) ? kClusterConsonant : cls;
}

int32_t markClusters(GlyphRun* run, int32_t first, int32_t end) {
    int32_t count = 1, before = -1;
    uint32_t viramaScript = 0;
    for (int32_t i = first; i < end; ++i) {
        bool cut;
        int32_t e = isCharacter(run, i) ? clusterClass(run->code(i)) : kClusterControl;
        int32_t b = before;
        if (!isCharacter(run, i)) {
            cut = true;
        } else if (e == kClusterOther) {
            cut = b != kClusterPrepend;
        } else if (b < 0) {
            cut = true;
        } else if (b <= kClusterControl && b >= kClusterCr) {
            cut = !(b == kClusterCr && e == kClusterLf);
        } else if (e >= kClusterCr && e <= kClusterControl) {
            cut = true;
        } else if ((b == kClusterL && (e == kClusterL || e == kClusterV || e == kClusterLv || e == kClusterLvt)) ||
                   ((b == kClusterV || b == kClusterLv) && (e == kClusterV || e == kClusterT)) ||
                   ((b == kClusterT || b == kClusterLvt) && e == kClusterT)) {
            cut = false;
        } else if (e == kClusterExtend || e == kClusterSpacingMark || e == kClusterVirama || e == kClusterStacker) {
            cut = false;
            if (e == kClusterVirama || e == kClusterStacker)
                viramaScript = scriptCode(run->code(i));
            else if (b == kClusterVirama || b == kClusterStacker)
                e = b;  // marks after a virama keep it joining
        } else {
            cut = b != kClusterPrepend;
            if ((b == kClusterVirama || b == kClusterStacker) && e == kClusterConsonant &&
                scriptCode(run->code(i)) == viramaScript)
                cut = false;
        }
        uint32_t word = run->position(i);
        if (cut) {
            run->setPosition(i, word | kBoundaryClusterStart);
            ++count;
        } else {
            run->setPosition(i, word & ~(kBoundaryClusterStart | kBoundaryCaret));
        }
        if (run->kind(i) == kElementGroup) {
            GlyphRun* nested = run->groupRun(i);
            if (nested)
                count += markClusters(nested, 0, nested->len) - 2;
        }
        before = e;
    }
    run->setPosition(end, run->position(end) | kBoundaryClusterStart);
    return count;
}
