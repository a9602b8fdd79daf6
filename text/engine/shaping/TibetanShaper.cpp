#include "text/engine/font/TableStream.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/shaping/DefaultShaping.h"
#include "text/engine/shaping/ScriptShapers.h"

namespace {

struct TibetanDecomposition {
    uint32_t from;
    uint32_t count;
    uint32_t to[3];
};
constexpr TibetanDecomposition kTibetanDecompositions[] = {
    {0x0F73, 2, {0x0F71, 0x0F72}},         {0x0F75, 2, {0x0F71, 0x0F74}},
    {0x0F76, 2, {0x0FB2, 0x0F80}},         {0x0F77, 3, {0x0FB2, 0x0F71, 0x0F80}},
    {0x0F78, 2, {0x0FB3, 0x0F80}},         {0x0F79, 3, {0x0FB3, 0x0F71, 0x0F80}},
    {0x0F81, 2, {0x0F71, 0x0F80}},
};

// The order marks stack in below and above a Tibetan letter.
uint32_t orderingKey(uint32_t c) {
    if (c == 0x0F39)
        return 1;
    if (c >= 0x0F90 && c <= 0x0FBC)
        return 2;
    switch (c) {
    case 0x0F71: return 3;
    case 0x0F74: return 4;
    case 0x0F84: return 5;
    case 0x0F72: case 0x0F7A: case 0x0F7B: case 0x0F7C: case 0x0F7D: case 0x0F7E: case 0x0F80: return 6;
    case 0x0F82: case 0x0F83: return 7;
    case 0x0F86: case 0x0F87: return 8;
    case 0x0F18: case 0x0F35: case 0x0F37: case 0x0F7F: case 0x0FC6: return 9;
    default: return 0;
    }
}

constexpr FeatureRecord kTibetanGsub[] = {{sfntTag("abvs"), nullptr, 0, 0, 0}, {sfntTag("blws"), nullptr, 0, 0, 0}};
constexpr FeatureRecord kTibetanGpos[] = {{sfntTag("abvm"), nullptr, 0, 0, 0}, {sfntTag("blwm"), nullptr, 0, 0, 0}};
constexpr FeatureRecordList kTibetanGsubList = {kTibetanGsub, 2};
constexpr FeatureRecordList kTibetanGposList = {kTibetanGpos, 2};

int32_t clusterEndOf(const GlyphRun* run, int32_t i, int32_t end) {
    for (++i; i < end; ++i)
        if (run->position(i) & kBoundaryClusterStart)
            break;
    return i;
}

}  // namespace

int32_t prepareTibetan(GlyphRun* run, int32_t first, int32_t end) {
    for (int32_t i = first; i < end && !run->status; ++i) {
        if (run->kind(i) != kElementChar)
            continue;
        for (const TibetanDecomposition& d : kTibetanDecompositions) {
            if (run->code(i) != d.from)
                continue;
            run->replaceWithSequence(i, d.to, int32_t(d.count));
            end += int32_t(d.count) - 1;
            i += int32_t(d.count) - 1;
            break;
        }
    }
    for (int32_t i = first; i < end && !run->status;) {
        int32_t next = clusterEndOf(run, i, end);
        if (run->kind(i) == kElementChar && becomesSpace(run->code(i))) {
            run->setCode(i, 0x20);
            if (next - i > 1) {
                run->ligate(i, next, 0x20);
                end -= next - i - 1;
                next = i + 1;
            }
            i = next;
            continue;
        }
        for (int32_t k = i; k < next;) {
            uint32_t c = run->code(k);
            if (run->kind(k) == kElementChar && (c < 0x20 || isIgnorableChar(c))) {
                run->remove(k);
                --next;
                --end;
            } else {
                ++k;
            }
        }
        // A stable insertion sort of the marks after the first element.
        if (next - i >= 3) {
            for (int32_t k = i + 2; k < next; ++k) {
                uint32_t key = orderingKey(run->code(k));
                int32_t to = k;
                while (to > i + 1 && orderingKey(run->code(to - 1)) > key)
                    --to;
                if (to < k)
                    run->move(k, k + 1, to);
            }
        }
        i = next;
    }
    return normaliseControls(run, first, end, 0, 0);
}

int32_t layoutTibetan(GlyphRun* run, int32_t first, int32_t end, int32_t resolution) {
    if (first >= end)
        return end;
    return applyFeatures(run, first, end, resolution, scriptTag(run->scriptCode(first)), &kTibetanGsubList,
                         &kTibetanGposList);
}
