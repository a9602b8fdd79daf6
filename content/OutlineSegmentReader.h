// OutlineSegmentReader: walks a glyph outline in the font engine's
// command-word form ({1, x, y} move, {2, x, y} line, {3, cx, cy, x, y}
// curve, 16.16 values) and hands out segments in twips, each point mapped by
// a matrix when one is given. The words are the caller's.
#pragma once

#include <cstdint>

struct MATRIX;

class OutlineSegmentReader {
public:
    // A segment in twips; a line's control point is the midpoint of its ends.
    struct Segment {
        int32_t startX, startY, controlX, controlY, endX, endY;
        bool isLine;
    };
    static constexpr int kMove = 1;
    static constexpr int kDrawn = 0;
    static constexpr int kEnd = 128;

    void start(const int32_t* words, uint32_t wordCount) {
        m_words = words;
        m_cursor = 0;
        m_end = words != nullptr ? wordCount : 0;
    }
    // kMove after a move (only the end is set), kDrawn after a line or
    // curve, kEnd at the end, at an unknown command, or where a command's
    // coordinates would run past the words.
    int next(const MATRIX* matrix, Segment* segment);

    // A 16.16 coordinate in twips: v × 20 / 65536, rounded to nearest.
    static int32_t twipsOfFixed(int32_t value);

private:
    const int32_t* m_words = nullptr;
    uint32_t m_cursor = 0;
    uint32_t m_end = 0;
    int32_t m_currentX = 0;
    int32_t m_currentY = 0;
};
