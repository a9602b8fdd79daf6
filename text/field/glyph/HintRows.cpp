#include "text/field/glyph/HintRows.h"

#include <algorithm>
#include <utility>

namespace {

// Overlap of two along extents.
float alongOverlap(const HintRow& a, const HintRow& b) {
    return std::min(a.alongMax, b.alongMax) - std::max(a.alongMin, b.alongMin);
}

// Earlier items at most three rows lower that overlap it by more than 0.2
// and are not already covered by a neighbour collected before them, nearest
// first, at most four.
void collectNeighbours(HintRow* items, int32_t index) {
    HintRow& item = items[index];
    item.neighbourCount = 0;
    for (int32_t j = index - 1; j >= 0 && item.neighbourCount < 4; j--) {
        const HintRow& other = items[j];
        if (item.target - other.target > 3 || item.target < other.target)
            continue;
        if (alongOverlap(item, other) <= 0.2f)
            continue;
        bool covered = false;
        for (int32_t k = 0; k < item.neighbourCount && !covered; k++) {
            const HintRow& kept = items[item.neighbours[k]];
            covered = kept.alongMin <= std::max(other.alongMin, item.alongMin) &&
                      kept.alongMax >= std::min(other.alongMax, item.alongMax);
        }
        if (!covered)
            item.neighbours[item.neighbourCount++] = j;
    }
}

void dropToFloor(HintRow* items, int32_t index) {
    HintRow& item = items[index];
    if (!item.mayDrop)
        return;
    item.row = item.floor;
    item.mayDrop = false;
    item.mayMove = false;
    for (int32_t k = 0; k < item.neighbourCount; k++)
        dropToFloor(items, item.neighbours[k]);
}

void resolveCollisions(HintRow* items, int32_t index) {
    HintRow& item = items[index];
    item.mayDrop = true;
    for (int32_t k = 0; k < item.neighbourCount; k++) {
        HintRow& below = items[item.neighbours[k]];
        if (below.row != item.row - 1)
            continue;
        if (below.mayMove) {
            below.row = below.floor;
            below.mayMove = false;
            below.mayDrop = false;
        } else if (below.mayDrop) {
            dropToFloor(items, item.neighbours[k]);
        } else if (item.row == item.floor) {
            item.row++;
        }
    }
    if (item.neighbourCount == 0) {
        item.mayMove = item.floor < item.target;
        return;
    }
    int32_t highest = INT32_MIN;
    for (int32_t k = 0; k < item.neighbourCount; k++) {
        const HintRow& below = items[item.neighbours[k]];
        if (!below.mayDrop || item.floor - below.row < 2)
            item.mayDrop = false;
        highest = std::max(highest, below.row);
    }
    if (item.row == highest + 1) {
        item.row = highest;
        item.mayDrop = false;
        item.mayMove = false;
        item.merged = true;
    } else {
        item.mayMove = item.floor < item.target && item.floor - highest > 1;
    }
}

}  // namespace

void settleHintRows(HintRow* items, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        int32_t least = i;
        for (int32_t j = i + 1; j < count; j++) {
            if (items[j].position < items[least].position)
                least = j;
        }
        if (least != i)
            std::swap(items[i], items[least]);
    }
    for (int32_t i = 0; i < count; i++)
        collectNeighbours(items, i);
    for (int32_t i = 0; i < count; i++)
        resolveCollisions(items, i);
}
