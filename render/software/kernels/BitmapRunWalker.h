// How a bitmap fill's painters cut a run of destination pixels into the
// pieces its routines sample.
//
// Clamped fills: the pixels at either end whose sample lies outside the
// safe interior of the bitmap are edge pixels, each sampled alone through
// the clamped fetch (bilinear or nearest); the middle part is sampled in
// bulk. Repeating fills: the position is wrapped into the bitmap, and the
// middle part is cut into chunks that end at the repeat seams, so that no
// chunk crosses an edge. Chunks are at most maxChunk pixels.
#pragma once

#include <cstdint>

#include "render/software/SpanPixel.h"
#include "render/software/kernels/BitmapSampler.h"

class BitmapRunWalker {
public:
    struct Piece {
        int32_t uv[2];  // 16.16 position of the piece's first pixel
        int32_t count;  // pixels (1 for an edge pixel)
        bool edge;      // sampled alone through the clamped fetch
    };

    // (u, v): the 16.16 position of the run's first pixel, sampling offsets
    // included. A bitmap of no width or height gives no pieces.
    BitmapRunWalker(const BitmapSampler& sampler, int32_t u, int32_t v, int32_t count,
                    int32_t maxChunk = kMaxSpan);

    // The next piece, in destination order; false at the end of the run.
    bool next(Piece& piece);

private:
    enum class Phase { LeftEdges, Middle, RightEdges, Done };

    bool insideInterior(int64_t u, int64_t v) const;
    Piece edgePiece(int32_t index) const;
    bool nextChunk(Piece& piece);

    int32_t m_stepU;
    int32_t m_stepV;
    int32_t m_width;
    int32_t m_height;
    bool m_clamps;
    bool m_smooths;
    bool m_pixelCentre;
    int32_t m_maxChunk;
    int64_t m_startU;
    int64_t m_startV;
    int32_t m_count;
    // Repeat limits: width · 65536 - 1 and height · 65536 - 1, capped.
    int64_t m_limitU;
    int64_t m_limitV;
    Phase m_phase = Phase::Done;
    int32_t m_index = 0;        // pixels handed out so far
    int32_t m_middleStart = 0;  // first pixel after the left edge
    int32_t m_middleEnd = 0;    // first pixel of the right edge
    int64_t m_u = 0;            // position of the next middle pixel
    int64_t m_v = 0;
};

// The clamped fetch of one pixel: bilinear (sampleBitmapPoint) when the fill
// smooths, else the bitmap's own pixel at (u >> 16, v >> 16), clamped.
void sampleClampedPixel(const BitmapSampler& sampler, int32_t u, int32_t v, SpanPixel& out);

// The pixels of a run of at most kMaxSpan as a bitmap fill's write span
// produces them before its colour transform: edge pixels through the clamped
// fetch, the rest through sampleRun. Answers the pixels written: count, or 0
// for a bitmap of no width or height.
int32_t sampleBitmapSpan(const BitmapSampler& sampler, BitmapSampleRun sampleRun, int32_t u, int32_t v,
                         int32_t count, SpanPixel* out);

// One pixel of a bitmap fill, as its pixel evaluator takes it: through the
// clamped fetch for a clamped fill; for a repeating one, the position wrapped
// into the bitmap and sampled with sampleRun. A bitmap of no width or height
// leaves out as it is.
void sampleBitmapPixel(const BitmapSampler& sampler, BitmapSampleRun sampleRun, int32_t u, int32_t v,
                       SpanPixel& out);
