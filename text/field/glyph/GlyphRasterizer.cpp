#include "text/field/glyph/GlyphRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/software/GlyphImage.h"
#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/GlyphPlacement.h"
#include "text/field/glyph/GlyphRenderSettings.h"
#include "text/field/glyph/OutlineHinting.h"

namespace {

constexpr float kFar = -1000;

struct SampleGrid {
    int32_t columns, rows;
    float sx, sy;
    std::vector<float> values;

    float& at(int32_t i, int32_t j) { return values[size_t(j) * size_t(columns) + size_t(i)]; }
};

// The sample indices a range [low, high) of positions covers: from
// ceil(low / spacing), excluding an exactly reached upper bound.
void sampleRange(float low, float high, float spacing, int32_t count, int32_t* first, int32_t* end) {
    const double a = std::ceil(double(low) / spacing);
    double b = std::ceil(double(high) / spacing);
    *first = int32_t(std::clamp(a, 0.0, double(count)));
    *end = int32_t(std::clamp(b, 0.0, double(count)));
}

void distanceToSegment(SampleGrid& grid, const GlyphLine& line, float reach) {
    const float dx = line.x1 - line.x0, dy = line.y1 - line.y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0))
        return;
    int32_t i0, i1, j0, j1;
    sampleRange(std::min(line.x0, line.x1) - reach, std::max(line.x0, line.x1) + reach, grid.sx, grid.columns, &i0, &i1);
    sampleRange(std::min(line.y0, line.y1) - reach, std::max(line.y0, line.y1) + reach, grid.sy, grid.rows, &j0, &j1);
    const float ux = dx / length, uy = dy / length;
    for (int32_t j = j0; j < j1; j++) {
        const float py = float(j) * grid.sy - line.y0;
        for (int32_t i = i0; i < i1; i++) {
            const float px = float(i) * grid.sx - line.x0;
            const float along = px * ux + py * uy;
            if (along < 0 || along > length)
                continue;
            const float d = std::fabs(px * uy - py * ux);
            if (d < reach) {
                float& value = grid.at(i, j);
                value = std::max(value, -d);
            }
        }
    }
}

void distanceToPoint(SampleGrid& grid, float x, float y, float reach) {
    int32_t i0, i1, j0, j1;
    sampleRange(x - reach, x + reach, grid.sx, grid.columns, &i0, &i1);
    sampleRange(y - reach, y + reach, grid.sy, grid.rows, &j0, &j1);
    for (int32_t j = j0; j < j1; j++) {
        const float py = float(j) * grid.sy - y;
        for (int32_t i = i0; i < i1; i++) {
            const float px = float(i) * grid.sx - x;
            const float d2 = px * px + py * py;
            float& value = grid.at(i, j);
            if (d2 < reach * reach && d2 < value * value)
                value = -std::sqrt(d2);
        }
    }
}

void fillDistances(SampleGrid& grid, const std::vector<GlyphLine>& lines, float reach) {
    grid.values.assign(size_t(grid.columns) * size_t(grid.rows), kFar);
    for (const GlyphLine& line : lines)
        distanceToSegment(grid, line, reach);
    for (const GlyphLine& line : lines) {
        distanceToPoint(grid, line.x0, line.y0, reach);
        distanceToPoint(grid, line.x1, line.y1, reach);
    }
}

// Nonzero winding in sample units (counts modulo 256): inside samples
// change sign.
void flipInside(SampleGrid& grid, const std::vector<GlyphLine>& lines) {
    std::vector<uint8_t> crossings(size_t(grid.columns + 1) * size_t(grid.rows), 0);
    for (const GlyphLine& line : lines) {
        float x0 = line.x0 / grid.sx, y0 = line.y0 / grid.sy;
        float x1 = line.x1 / grid.sx, y1 = line.y1 / grid.sy;
        auto lowerIfWhole = [](float& y) {
            if (std::fabs(y - std::round(y)) < 1e-8f)
                y -= 0.001f;
        };
        lowerIfWhole(y0);
        lowerIfWhole(y1);
        if (y0 == y1)
            continue;
        const uint8_t step = y1 > y0 ? 1 : 255;
        const float lowY = std::min(y0, y1), highY = std::max(y0, y1);
        const double first = std::floor(double(lowY)) + 1;
        const double last = std::min(double(highY), double(grid.rows - 1));
        for (double row = std::max(first, 0.0); row <= last; row++) {
            const float t = (float(row) - y0) / (y1 - y0);
            const float x = x0 + t * (x1 - x0);
            const double column = std::clamp(std::trunc(double(x) + 1), 0.0, double(grid.columns));
            uint8_t& count = crossings[size_t(row) * size_t(grid.columns + 1) + size_t(column)];
            count = uint8_t(count + step);
        }
    }
    for (int32_t j = 0; j < grid.rows; j++) {
        uint8_t sum = 0;
        for (int32_t i = 0; i < grid.columns; i++) {
            sum = uint8_t(sum + crossings[size_t(j) * size_t(grid.columns + 1) + size_t(i)]);
            if (sum != 0)
                grid.at(i, j) = -grid.at(i, j);
        }
    }
}

struct CoverageMap {
    float outside, inside, e;

    CoverageMap(float c, float d) : outside(c), inside(d), e(d != c ? 1 / (d - c) : 0) {}
    float operator()(float x) const {
        if (x < outside)
            return 0;
        if (x >= inside)
            return 255;
        return (e * x - e * outside) * 255;
    }
};

void addCurve(std::vector<GlyphLine>& lines, float x0, float y0, float cx, float cy, float x1, float y1) {
    const float ox = cx - (x0 + x1) / 2, oy = cy - (y0 + y1) / 2;
    const double reach = std::sqrt(5.0 * std::sqrt(double(ox) * ox + double(oy) * oy));
    const int32_t n = std::isfinite(reach) ? int32_t(std::min(reach, 1024.0)) + 1 : 1;
    float px = x0, py = y0;
    for (int32_t k = 1; k < n; k++) {
        const float t = float(k) / float(n), u = 1 - t;
        const float x = u * u * x0 + 2 * t * u * cx + t * t * x1;
        const float y = u * u * y0 + 2 * t * u * cy + t * t * y1;
        lines.push_back({px, py, x, y});
        px = x;
        py = y;
    }
    lines.push_back({px, py, x1, y1});
}

// The pixels of a sub-pixel row: red from the previous pixel's third
// sample, green and blue from its own first two.
void writeSubpixelRow(const SampleGrid& grid, int32_t row, const GlyphTransform& transform, const CoverageMap& map,
                      uint32_t* out, int32_t width) {
    const float* samples = grid.values.data() + size_t(row) * size_t(grid.columns);
    const int32_t budget = int32_t((1 - transform.fringeStrength) * 64);
    for (int32_t k = 0; k < width; k++) {
        const float s0 = samples[3 * k], s1 = samples[3 * k + 1];
        const int32_t red = k > 0 ? int32_t(std::lround(map(samples[3 * k - 1]))) : 0;
        if (red == 0 && s0 < map.outside && s1 < map.outside)
            continue;
        if (red == 255 && s0 > map.inside && s1 > map.inside) {
            out[k] = 0xFFFFFFFFu;
            continue;
        }
        int32_t r = red, g = int32_t(std::lround(map(s0))), b = int32_t(std::lround(map(s1)));
        if ((r != g || g != b) && transform.fringeLimit) {
            const int32_t luma = int32_t(std::floor(0.299 * r)) + int32_t(std::floor(0.587 * g)) +
                                 int32_t(std::floor(0.114 * b));
            const int32_t deviation = std::abs(r - luma) + std::abs(g - luma) + std::abs(b - luma);
            if (deviation > budget) {
                r = luma + budget * (r - luma) / deviation;
                g = luma + budget * (g - luma) / deviation;
                b = luma + budget * (b - luma) / deviation;
            }
        }
        out[k] = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
    }
}

}  // namespace

bool flattenGlyphOutline(const NormalizedOutline& outline, const GlyphTransform& t, std::vector<GlyphLine>* lines) {
    std::vector<OutlineCommand> commands(outline.commands(), outline.commands() + outline.commandCount);
    for (OutlineCommand& command : commands) {
        const float x = command.x, y = command.y, cx = command.controlX, cy = command.controlY;
        command.x = t.m0 * x + t.m1 * y + t.tx;
        command.y = t.m3 * x + t.m4 * y + t.ty;
        command.controlX = t.m0 * cx + t.m1 * cy + t.tx;
        command.controlY = t.m3 * cx + t.m4 * cy + t.ty;
    }
    if (t.gridFit == GlyphRenderSettings::kPixelWholeOrigin && outline.kind == GlyphOutline::kFilled &&
        isHanOrHiragana(uint16_t(outline.charCode)) &&
        hintFilledOutline(commands.data(), int32_t(commands.size()), t.unitPixels) == 0)
        return false;
    float penX = 0, penY = 0;
    for (const OutlineCommand& command : commands) {
        if (command.type == OutlineCommand::kLineTo)
            lines->push_back({penX, penY, command.x, command.y});
        else if (command.type == OutlineCommand::kCurveTo)
            addCurve(*lines, penX, penY, command.controlX, command.controlY, command.x, command.y);
        penX = command.x;
        penY = command.y;
    }
    return true;
}

void rasterizeGlyph(const NormalizedOutline& outline, const GlyphTransform& transform, GlyphImage& image) {
    std::memset(image.pixels, 0, size_t(image.width) * image.height * size_t(image.bytesPerPixel()));
    if (outline.tag != NormalizedOutline::kTag)
        return;
    SampleGrid grid{image.width, image.height, 1, 1, {}};
    switch (transform.subpixelLayout) {
        case 0:
            break;
        case 1:
        case 2:
            grid.columns *= 3;
            grid.sx = 1.0f / 3;
            break;
        case 3:
        case 4:
            grid.rows *= 3;
            grid.sy = 1.0f / 3;
            break;
        default:
            return;
    }
    std::vector<GlyphLine> lines;
    if (!flattenGlyphOutline(outline, transform, &lines))
        return;
    float outside = transform.outsideCutoff, inside = transform.insideCutoff;
    const bool stroked = outline.kind == GlyphOutline::kStroked;
    if (stroked) {
        const float det = transform.m0 * transform.m4 - transform.m1 * transform.m3;
        const bool plain = transform.m0 == transform.m4 && transform.m1 == 0 && transform.m3 == 0;
        const float width = outline.strokeWidth * (plain ? transform.m0 : std::sqrt(std::fabs(det)));
        outside -= width / 2;
        inside -= width / 2;
    }
    fillDistances(grid, lines, std::max(std::fabs(outside), std::fabs(inside)));
    if (!stroked)
        flipInside(grid, lines);
    const CoverageMap map(outside, inside);
    if (transform.subpixelLayout == 0) {
        for (int32_t j = 0; j < grid.rows; j++) {
            for (int32_t i = 0; i < grid.columns; i++)
                image.pixels[size_t(j) * image.width + size_t(i)] = uint8_t(map(grid.at(i, j)));
        }
        return;
    }
    if (transform.subpixelLayout != 1)
        return;
    auto* pixels = reinterpret_cast<uint32_t*>(image.pixels);
    for (int32_t j = 0; j < grid.rows; j++)
        writeSubpixelRow(grid, j, transform, map, pixels + size_t(j) * image.width, image.width);
}

bool computeDistanceGrid(const NormalizedOutline& outline, int32_t columns, int32_t rows, float reach, float* out) {
    if (columns <= 0 || rows <= 0)
        return false;
    const float side = float(std::min(columns, rows));
    GlyphTransform t{};
    t.m0 = side;
    t.m4 = side;
    std::vector<GlyphLine> lines;
    if (!flattenGlyphOutline(outline, t, &lines))
        return false;
    SampleGrid grid{columns, rows, side / float(columns), side / float(rows), {}};
    const bool stroked = outline.kind == GlyphOutline::kStroked;
    const float half = stroked ? outline.strokeWidth * side / 2 : 0;
    fillDistances(grid, lines, reach);
    if (!stroked)
        flipInside(grid, lines);
    for (size_t k = 0; k < grid.values.size(); k++)
        out[k] = grid.values[k] + half;
    return true;
}
