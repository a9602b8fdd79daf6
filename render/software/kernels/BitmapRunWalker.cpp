#include "render/software/kernels/BitmapRunWalker.h"

#include <algorithm>

#include "render/bitmap/SBitmapCore.h"
#include "render/software/kernels/SampleBitmapPoint.h"

namespace {

// Coordinates stay within 16.16: a side of 32766 pixels or more repeats at
// the largest period that does.
constexpr int64_t kLargestPeriod = 0x7ffe0000;

int64_t repeatPeriod(int32_t size) {
    return std::min<int64_t>(int64_t(size) << 16, kLargestPeriod);
}

int64_t floorMod(int64_t value, int64_t period) {
    int64_t m = value % period;
    return m < 0 ? m + period : m;
}

int32_t saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Cuts a chunk so that every sample of the axis stays on one side of the
// repeat seam: the coordinate is first wrapped into [0, limit) for a forward
// step, into [1, limit] for a backward one.
int64_t cutAtSeam(int64_t& coordinate, int64_t step, int64_t limit, int64_t length) {
    if (step > 0) {
        if (coordinate >= limit) {
            coordinate %= limit;
        }
        return std::min(length, (limit + step - 1 - coordinate) / step);
    }
    if (step < 0) {
        if (coordinate < 1) {
            coordinate = floorMod(coordinate - 1, limit) + 1;
        }
        return std::min(length, (coordinate - step - 1) / -step);
    }
    return length;
}

}  // namespace

BitmapRunWalker::BitmapRunWalker(const BitmapSampler& sampler, int32_t u, int32_t v, int32_t count,
                                 int32_t maxChunk)
    : m_stepU(sampler.stepXX),
      m_stepV(sampler.stepXY),
      m_width(sampler.source->width()),
      m_height(sampler.source->height()),
      m_clamps(sampler.clamps()),
      m_smooths(sampler.smooths()),
      m_pixelCentre((sampler.sampleFlags & kSamplePixelCentre) != 0),
      m_maxChunk(std::max(maxChunk, 1)),
      m_startU(u),
      m_startV(v),
      m_count(count),
      m_limitU(repeatPeriod(m_width) - 1),
      m_limitV(repeatPeriod(m_height) - 1) {
    if (m_width < 1 || m_height < 1 || count < 1) {
        return;
    }
    m_phase = Phase::LeftEdges;
    m_middleEnd = count;
    if (m_clamps) {
        auto inside = [&](int32_t i) {
            return insideInterior(m_startU + int64_t(m_stepU) * i, m_startV + int64_t(m_stepV) * i);
        };
        while (m_middleStart < count && !inside(m_middleStart)) {
            m_middleStart++;
        }
        while (m_middleEnd > m_middleStart && !inside(m_middleEnd - 1)) {
            m_middleEnd--;
        }
        m_u = m_startU + int64_t(m_stepU) * m_middleStart;
        m_v = m_startV + int64_t(m_stepV) * m_middleStart;
        return;
    }
    // A repeating fill starts inside the bitmap; a position that lands on the
    // limit itself starts over at 0.
    m_u = floorMod(u, m_limitU + 1);
    m_v = floorMod(v, m_limitV + 1);
    m_u = m_u == m_limitU ? 0 : m_u;
    m_v = m_v == m_limitV ? 0 : m_v;
}

bool BitmapRunWalker::insideInterior(int64_t u, int64_t v) const {
    if (m_pixelCentre && m_smooths) {
        return u > 65535 && v > 65535 && (u >> 16) < m_width - 1 && (v >> 16) < m_height - 1;
    }
    // Smoothing also reads the next column and row, which must not wrap.
    int32_t columns = m_smooths && !m_pixelCentre ? m_width - 1 : m_width;
    int32_t rows = m_smooths && !m_pixelCentre ? m_height - 1 : m_height;
    return u >= 0 && v >= 0 && (u >> 16) < columns && (v >> 16) < rows;
}

BitmapRunWalker::Piece BitmapRunWalker::edgePiece(int32_t index) const {
    return {{saturate(m_startU + int64_t(m_stepU) * index), saturate(m_startV + int64_t(m_stepV) * index)},
            1,
            true};
}

bool BitmapRunWalker::nextChunk(Piece& piece) {
    int64_t length = std::min(m_middleEnd - m_index, m_maxChunk);
    if (!m_clamps) {
        length = cutAtSeam(m_u, m_stepU, m_limitU, length);
        length = cutAtSeam(m_v, m_stepV, m_limitV, length);
    }
    if (length < 1) {
        m_phase = Phase::Done;
        return false;
    }
    piece = {{int32_t(m_u), int32_t(m_v)}, int32_t(length), false};
    m_u += m_stepU * length;
    m_v += m_stepV * length;
    m_index += int32_t(length);
    return true;
}

bool BitmapRunWalker::next(Piece& piece) {
    switch (m_phase) {
        case Phase::LeftEdges:
            if (m_index < m_middleStart) {
                piece = edgePiece(m_index++);
                return true;
            }
            m_phase = Phase::Middle;
            [[fallthrough]];
        case Phase::Middle:
            if (m_index < m_middleEnd) {
                return nextChunk(piece);
            }
            m_phase = Phase::RightEdges;
            [[fallthrough]];
        case Phase::RightEdges:
            if (m_index < m_count) {
                piece = edgePiece(m_index++);
                return true;
            }
            m_phase = Phase::Done;
            [[fallthrough]];
        case Phase::Done:
            return false;
    }
    return false;
}

void sampleClampedPixel(const BitmapSampler& sampler, int32_t u, int32_t v, SpanPixel& out) {
    if (sampler.smooths()) {
        sampleBitmapPoint(*sampler.source, u, v, out, sampler);
    } else {
        sampler.source->readPixel(u >> 16, v >> 16, out);
    }
}

int32_t sampleBitmapSpan(const BitmapSampler& sampler, BitmapSampleRun sampleRun, int32_t u, int32_t v,
                         int32_t count, SpanPixel* out) {
    BitmapRunWalker walker(sampler, u, v, std::min(count, kMaxSpan));
    BitmapRunWalker::Piece piece;
    int32_t written = 0;
    while (walker.next(piece)) {
        if (piece.edge) {
            sampleClampedPixel(sampler, piece.uv[0], piece.uv[1], out[written]);
        } else {
            sampleRun(sampler, piece.uv, piece.count, out + written);
        }
        written += piece.count;
    }
    return written;
}

void sampleBitmapPixel(const BitmapSampler& sampler, BitmapSampleRun sampleRun, int32_t u, int32_t v,
                       SpanPixel& out) {
    int32_t width = sampler.source->width();
    int32_t height = sampler.source->height();
    if (width < 1 || height < 1) {
        return;
    }
    if (sampler.clamps()) {
        sampleClampedPixel(sampler, u, v, out);
        return;
    }
    int32_t uv[2] = {int32_t(floorMod(u, repeatPeriod(width))), int32_t(floorMod(v, repeatPeriod(height)))};
    sampleRun(sampler, uv, 1, &out);
}
