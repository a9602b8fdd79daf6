#include "text/engine/linebreak/VisualNeighbours.h"

#include <algorithm>

#include "text/engine/layout/GlyphRun.h"

Neighbours visualNeighbours(const GlyphRun* run, int32_t first, int32_t end, int32_t c) {
    Neighbours n;
    uint32_t paragraph = run->paragraphLevel(c), own = run->resolvedLevel(c);
    // Towards the line's start: i < c is on the left when min[i..c] is even.
    uint32_t toC = own, toLeft = 0, toRight = 0;
    for (int32_t i = c - 1; i >= first; --i) {
        uint32_t level = run->resolvedLevel(i);
        toC = std::min(toC, level);
        toLeft = std::min(toLeft, level);
        toRight = std::min(toRight, level);
        if (!(run->position(i) & kBoundaryClusterStart))
            continue;
        if ((toC & 1) == 0) {
            // The rightmost of the left ones: i is right of the best when odd.
            if (n.left < 0 || (toLeft & 1)) {
                n.left = i;
                toLeft = level;
            }
        } else if (n.right < 0 || (toRight & 1) == 0) {
            n.right = i;
            toRight = level;
        }
        // Nothing further can come nearer once the paragraph level is reached.
        bool even = (paragraph & 1) == 0;
        if (toC <= paragraph && (even ? n.left >= 0 && toLeft <= paragraph : n.right >= 0 && toRight <= paragraph))
            break;
    }
    // Towards the line's end: j > c is on the right when min[c..j] is even.
    int32_t left = -1, right = -1;
    toC = own;
    toLeft = toRight = 0;
    for (int32_t j = c + 1; j < end; ++j) {
        uint32_t level = run->resolvedLevel(j);
        toC = std::min(toC, level);
        toLeft = std::min(toLeft, level);
        toRight = std::min(toRight, level);
        if (!(run->position(j) & kBoundaryClusterStart))
            continue;
        if ((toC & 1) == 0) {
            // The leftmost of the right ones: j is left of the best when odd.
            if (right < 0 || (toRight & 1)) {
                right = j;
                toRight = level;
            }
        } else if (left < 0 || (toLeft & 1) == 0) {
            left = j;
            toLeft = level;
        }
        bool even = (paragraph & 1) == 0;
        if (toC <= paragraph && (even ? right >= 0 && toRight <= paragraph : left >= 0 && toLeft <= paragraph))
            break;
    }
    // Of a candidate before c and one after it, the nearer to c: the
    // later drawn on the left, the earlier on the right.
    auto firstDrawnFirst = [run](int32_t a, int32_t b) {
        uint32_t m = run->resolvedLevel(a);
        for (int32_t k = a + 1; k <= b; ++k)
            m = std::min(m, run->resolvedLevel(k));
        return (m & 1) == 0;
    };
    if (left >= 0 && (n.left < 0 || firstDrawnFirst(n.left, left)))
        n.left = left;
    if (right >= 0 && (n.right < 0 || !firstDrawnFirst(n.right, right)))
        n.right = right;
    return n;
}
