// The glyph run's text-index queries: the cluster list, built once from the
// boundaries, nested groups and ligature component lists, answers the text
// block's next and previous cluster or word start; the element-index walks
// serve line layout.
#include "text/engine/layout/GlyphRun.h"

namespace {

constexpr uint32_t kSiteClusterList = 20;

// Counts (when `out` is null) or writes the cluster words of a run.
int32_t collectClusterWords(GlyphRun* run, uint32_t* out) {
    int32_t n = 0;
    auto put = [&](uint32_t word) {
        if (out)
            out[n] = word;
        ++n;
    };
    for (int32_t i = 0; i <= run->len; ++i) {
        if (i < run->len && run->kind(i) == kElementGroup && run->groupRun(i)) {
            n += collectClusterWords(run->groupRun(i), out ? out + n : nullptr);
            continue;
        }
        if (run->bd(i).position & kBoundaryClusterStart)
            put(run->bd(i).position);
        if (i < run->len)
            if (const int32_t* list = run->el(i).extras->componentList)
                for (int32_t j = 1; j <= list[0]; ++j)
                    put(uint32_t(list[2 * j]));
    }
    return n;
}

bool buildClusterList(GlyphRun* run) {
    if (run->clusterList)
        return true;
    int32_t count = collectClusterWords(run, nullptr);
    if (count == 0)
        return true;
    run->clusterList = fontAllocZeroed<uint32_t>(run->allocator, &run->status, kFontModuleGlyphRun,
                                                  kSiteClusterList, size_t(count));
    if (!run->clusterList)
        return false;
    collectClusterWords(run, run->clusterList);
    run->clusterCount = count;
    return true;
}

uint32_t boundaryTextIndex(uint32_t word) { return word & kBoundaryTextIndexMask; }

}  // namespace

void GlyphRun::dropClusterList() {
    allocator->free(allocator, clusterList);
    clusterList = nullptr;
    clusterCount = 0;
}

int32_t GlyphRun::nextBoundary(int32_t textIndex, bool words) {
    if (!buildClusterList(this))
        return -1;
    uint32_t wanted = words ? kBoundaryWordStart : kBoundaryClusterStart;
    // The first entry past the index, then on to one with the wanted bit.
    int32_t lo = 0, hi = clusterCount;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (int32_t(boundaryTextIndex(clusterList[mid])) <= textIndex)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int32_t k = lo; k < clusterCount; ++k)
        if (clusterList[k] & wanted)
            return int32_t(boundaryTextIndex(clusterList[k]));
    return -1;
}

int32_t GlyphRun::previousBoundary(int32_t textIndex, bool words) {
    if (!buildClusterList(this))
        return -1;
    uint32_t wanted = words ? kBoundaryWordStart : kBoundaryClusterStart;
    int32_t lo = 0, hi = clusterCount;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (int32_t(boundaryTextIndex(clusterList[mid])) < textIndex)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int32_t k = lo - 1; k >= 0; --k)
        if (clusterList[k] & wanted)
            return int32_t(boundaryTextIndex(clusterList[k]));
    return -1;
}

int32_t GlyphRun::nextCluster(int32_t index, int32_t end) const {
    for (int32_t b = index + 1; b < end; ++b)
        if (bd(b).position & kBoundaryClusterStart)
            return b;
    return end;
}

int32_t GlyphRun::clusterStart(int32_t index) const {
    for (int32_t b = index; b > 0; --b)
        if (bd(b).position & kBoundaryClusterStart)
            return b;
    return 0;
}

int32_t GlyphRun::sameFontRunEnd(int32_t index, int32_t end) const {
    int32_t i = index + 1;
    while (i < end && el(i).face.font == el(index).face.font)
        ++i;
    return i;
}

int32_t GlyphRun::sameSizeRunEnd(int32_t index, int32_t end) const {
    int32_t i = index + 1;
    while (i < end && el(i).fontSize == el(index).fontSize)
        ++i;
    return i;
}
