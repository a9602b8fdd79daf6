#include "text/field/glyph/FontAlignment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "content/FontCharacter.h"
#include "text/field/glyph/GlyphEngine.h"
#include "text/field/glyph/GlyphOutline.h"
#include "text/field/glyph/GlyphRasterizer.h"
#include "text/field/glyph/PackedFloat16.h"

namespace {

// Spans below this share of the unit square are not worth snapping.
constexpr float kLeastSpan = 0.13f;
constexpr int32_t kEdgeBand = 4;
constexpr uint16_t kLowLine = 0x5F;

struct CharacterClass {
    int8_t xEdges;
    int8_t yEdges;
    bool tall;
};

struct ClassRange {
    uint16_t first, last;
    uint8_t cls;
};

// The character classes by code point (unlisted: no x, no y, tall).
constexpr ClassRange kClassRanges[] = {
    {34, 34, 1}, {168, 168, 1}, {35, 35, 2}, {61, 61, 2},
    {37, 37, 3}, {48, 48, 3}, {66, 66, 3}, {68, 68, 3}, {72, 72, 3}, {77, 79, 3}, {81, 81, 3}, {85, 85, 3},
    {164, 164, 3}, {167, 167, 3}, {208, 214, 3}, {216, 220, 3}, {223, 223, 3}, {270, 270, 3}, {272, 272, 3},
    {292, 292, 3}, {294, 294, 3}, {306, 306, 3}, {323, 323, 3}, {325, 325, 3}, {327, 327, 3}, {330, 330, 3},
    {332, 332, 3}, {334, 334, 3}, {336, 336, 3}, {338, 338, 3}, {360, 360, 3}, {362, 362, 3}, {364, 364, 3},
    {366, 366, 3}, {368, 368, 3}, {370, 370, 3}, {416, 416, 3}, {431, 431, 3}, {465, 465, 3}, {467, 467, 3},
    {469, 469, 3}, {471, 471, 3}, {473, 473, 3}, {475, 475, 3}, {510, 510, 3}, {2304, 2431, 3}, {1488, 1524, 3},
    {3585, 3632, 3}, {3634, 3635, 3}, {3648, 3654, 3}, {3663, 3675, 3}, {64287, 64335, 3},
    {38, 39, 4}, {47, 47, 4}, {50, 51, 4}, {54, 57, 4}, {60, 60, 4}, {62, 62, 4}, {65, 65, 4}, {76, 76, 4},
    {83, 83, 4}, {86, 88, 4}, {90, 90, 4}, {92, 92, 4}, {170, 171, 4}, {176, 176, 4}, {178, 179, 4},
    {184, 184, 4}, {186, 190, 4}, {192, 197, 4}, {215, 215, 4}, {256, 256, 4}, {258, 258, 4}, {260, 260, 4},
    {346, 346, 4}, {348, 348, 4}, {350, 350, 4}, {352, 352, 4}, {372, 372, 4}, {377, 377, 4}, {379, 379, 4},
    {381, 381, 4}, {461, 461, 4}, {506, 506, 4},
    {43, 43, 5}, {96, 96, 5}, {172, 172, 5}, {183, 183, 5}, {247, 247, 5},
    {45, 45, 6}, {94, 95, 6}, {126, 126, 6}, {173, 173, 6}, {175, 175, 6},
    {58, 59, 7}, {177, 177, 7},
    {97, 103, 8}, {105, 107, 8}, {112, 114, 8}, {116, 116, 8}, {162, 162, 8}, {222, 222, 8}, {224, 229, 8},
    {231, 240, 8}, {253, 254, 8}, {257, 257, 8}, {259, 259, 8}, {261, 261, 8}, {263, 263, 8}, {265, 265, 8},
    {267, 267, 8}, {269, 269, 8}, {271, 271, 8}, {273, 273, 8}, {275, 275, 8}, {277, 277, 8}, {279, 279, 8},
    {281, 281, 8}, {283, 283, 8}, {285, 285, 8}, {287, 287, 8}, {289, 289, 8}, {291, 291, 8}, {297, 297, 8},
    {299, 299, 8}, {301, 301, 8}, {303, 303, 8}, {305, 305, 8}, {309, 309, 8}, {311, 312, 8}, {314, 314, 8},
    {316, 316, 8}, {318, 318, 8}, {320, 320, 8}, {322, 322, 8}, {341, 341, 8}, {343, 343, 8}, {345, 345, 8},
    {355, 355, 8}, {357, 357, 8}, {359, 359, 8}, {383, 383, 8}, {402, 402, 8}, {462, 462, 8}, {464, 464, 8},
    {507, 507, 8},
    {104, 104, 9}, {110, 111, 9}, {117, 117, 9}, {181, 181, 9}, {230, 230, 9}, {241, 246, 9}, {248, 252, 9},
    {293, 293, 9}, {295, 295, 9}, {307, 307, 9}, {324, 324, 9}, {326, 326, 9}, {328, 329, 9}, {331, 331, 9},
    {333, 333, 9}, {335, 335, 9}, {337, 337, 9}, {339, 339, 9}, {361, 361, 9}, {363, 363, 9}, {365, 365, 9},
    {367, 367, 9}, {369, 369, 9}, {371, 371, 9}, {417, 417, 9}, {432, 432, 9}, {466, 466, 9}, {468, 468, 9},
    {470, 470, 9}, {472, 472, 9}, {474, 474, 9}, {476, 476, 9}, {509, 509, 9}, {511, 511, 9},
    {108, 108, 10}, {115, 115, 10}, {118, 122, 10}, {255, 255, 10}, {347, 347, 10}, {349, 349, 10},
    {351, 351, 10}, {353, 353, 10}, {373, 373, 10}, {375, 375, 10}, {378, 378, 10}, {380, 380, 10},
    {382, 382, 10},
    {109, 109, 11},
    {33, 33, 12}, {36, 36, 12}, {40, 42, 12}, {44, 44, 12}, {46, 46, 12}, {49, 49, 12}, {52, 53, 12},
    {63, 64, 12}, {67, 67, 12}, {69, 71, 12}, {73, 75, 12}, {80, 80, 12}, {82, 82, 12}, {84, 84, 12},
    {89, 89, 12}, {91, 91, 12}, {93, 93, 12}, {123, 125, 12}, {161, 161, 12}, {163, 163, 12}, {165, 166, 12},
    {169, 169, 12}, {174, 174, 12}, {180, 180, 12}, {182, 182, 12}, {185, 185, 12}, {191, 191, 12},
    {198, 207, 12}, {221, 221, 12}, {262, 262, 12}, {264, 264, 12}, {266, 266, 12}, {268, 268, 12},
    {274, 274, 12}, {276, 276, 12}, {278, 278, 12}, {280, 280, 12}, {282, 282, 12}, {284, 284, 12},
    {286, 286, 12}, {288, 288, 12}, {290, 290, 12}, {296, 296, 12}, {298, 298, 12}, {300, 300, 12},
    {302, 302, 12}, {304, 304, 12}, {308, 308, 12}, {310, 310, 12}, {313, 313, 12}, {315, 315, 12},
    {317, 317, 12}, {319, 319, 12}, {321, 321, 12}, {340, 340, 12}, {342, 342, 12}, {344, 344, 12},
    {354, 354, 12}, {356, 356, 12}, {358, 358, 12}, {374, 374, 12}, {376, 376, 12}, {399, 399, 12},
    {463, 463, 12}, {508, 508, 12}, {1536, 1791, 12}, {1872, 1919, 12}, {64336, 65023, 12}, {65136, 65279, 12},
};

constexpr CharacterClass kClasses[13] = {
    {0, 0, true},  {2, 1, true}, {0, 2, true},  {2, 0, true},  {0, 0, true},  {1, 1, true}, {0, 1, true},
    {1, 2, true},  {1, 0, false}, {2, 0, false}, {0, 0, false}, {3, 0, false}, {1, 0, true},
};

CharacterClass classOf(uint16_t code) {
    for (const ClassRange& range : kClassRanges) {
        if (code >= range.first && code <= range.last)
            return kClasses[range.cls];
    }
    return kClasses[0];
}

enum AlignmentScript { kLatin, kArabic, kDevanagari, kHebrew, kThai };

AlignmentScript scriptOf(uint16_t c) {
    if ((c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF))
        return kArabic;
    if (c >= 0x900 && c <= 0x97F)
        return kDevanagari;
    if ((c >= 0x5D0 && c <= 0x5F4) || (c >= 0xFB1F && c <= 0xFB4F))
        return kHebrew;
    if (c >= 0xE01 && c <= 0xE5B)
        return kThai;
    return kLatin;
}

float baselineOf(const ScriptMetrics& m, AlignmentScript script) {
    switch (script) {
        case kArabic:
            return m.arabicBaseline;
        case kDevanagari:
            return m.devanagariBaseline;
        case kHebrew:
            return m.hebrewBaseline;
        case kThai:
            return m.thaiBaseline;
        default:
            return m.latinBaseline;
    }
}

struct NormalizedHolder {
    NormalizedOutline* outline;
    explicit NormalizedHolder(const GlyphOutline& source) : outline(normalizeOutline(source)) {}
    ~NormalizedHolder() { std::free(outline); }
};

// The edge farthest from the baseline: outlines keep y down, so the top
// one is the first of the positions.
float topEdge(const float* positions, int32_t found) {
    return *std::min_element(positions, positions + found);
}

// A reference glyph's height above its baseline; 0 when the edges are not
// all there or the height is short of the glyph's own.
float referenceHeight(ReferenceOutlines& source, uint16_t code, int32_t expected, float baseline) {
    const GlyphOutline* outline = source.outline(code);
    if (outline == nullptr)
        return 0;
    NormalizedHolder normal(*outline);
    if (normal.outline == nullptr)
        return 0;
    float positions[4];
    if (findEdges(*normal.outline, kHorizontalEdges, 100, 220, expected, positions) != expected)
        return 0;
    const NormalizedOutline& n = *normal.outline;
    const float height = std::fabs(topEdge(positions, expected) - (n.offsetY + n.scale * baseline)) / n.scale;
    return height < 0.7f * (outline->bottom - outline->top) ? 0 : height;
}

float referenceStem(ReferenceOutlines& source, uint16_t code) {
    const GlyphOutline* outline = source.outline(code);
    if (outline == nullptr)
        return 0;
    NormalizedHolder normal(*outline);
    float position = 0;
    if (normal.outline == nullptr || findEdges(*normal.outline, kVerticalEdges, 220, 100, 1, &position) != 1)
        return 0;
    return (position - normal.outline->offsetX) / normal.outline->scale;
}

float strokedBaseline(ReferenceOutlines& source, uint16_t code) {
    const GlyphOutline* outline = source.outline(code);
    if (outline == nullptr || outline->kind != GlyphOutline::kStroked)
        return 0;
    return outline->top - outline->strokeWidth / 2;
}

uint16_t packedOrZero(float value) {
    const PackedFloat16Result packed = packFloat16(value);
    return packed.status == 1 ? 0 : packed.code;
}

// The font's own glyphs as reference outlines, kept until the analysis
// ends.
class FontReferenceOutlines final : public ReferenceOutlines {
public:
    explicit FontReferenceOutlines(FontCharacter& font) : m_font(font) {}
    ~FontReferenceOutlines() {
        for (auto& entry : m_outlines)
            GlyphOutline::destroy(entry.second);
    }
    const GlyphOutline* outline(uint16_t code) override {
        auto found = m_outlines.find(code);
        if (found != m_outlines.end())
            return found->second;
        GlyphOutlineBuilder builder(&m_font, code);
        GlyphOutline* made = fetchSwfGlyphOutline(builder) ? builder.outline : nullptr;
        builder.keep = true;
        m_outlines.emplace(code, made);
        return made;
    }

private:
    FontCharacter& m_font;
    std::unordered_map<uint16_t, GlyphOutline*> m_outlines;
};

}  // namespace

int32_t pickProfilePeaks(const float* profile, int32_t length, int32_t expected, float* positions) {
    struct Peak {
        int32_t index;
        float value;
    };
    std::vector<Peak> peaks;
    const float mergeReach = 0.13f * float(length);
    // A peak follows the profile up to its maximum; a rise within the
    // merge reach that tops it moves it there, and it is recorded once the
    // walk is more than the reach past its maximum.
    bool inPeak = false;
    Peak current{0, 0};
    for (int32_t i = 0; i < length; i++) {
        const float value = profile[i];
        if (!inPeak) {
            if (value > 0.04f) {
                inPeak = true;
                current = {i, value};
            }
            continue;
        }
        if (value > current.value) {
            current = {i, value};
        } else if (float(i - current.index) > mergeReach) {
            peaks.push_back(current);
            inPeak = false;
        }
    }
    if (inPeak)
        peaks.push_back(current);
    if (int32_t(peaks.size()) > expected) {
        // The strongest, ties to the earlier, back in position order.
        std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.value > b.value; });
        peaks.resize(size_t(std::max(expected, 0)));
        std::sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.index < b.index; });
    }
    for (size_t k = 0; k < peaks.size(); k++)
        positions[k] = float(peaks[k].index) / float(length);
    return int32_t(peaks.size());
}

int32_t findEdges(const NormalizedOutline& outline, int32_t direction, int32_t columns, int32_t rows,
                  int32_t expected, float* positions) {
    if (direction != kVerticalEdges && direction != kHorizontalEdges)
        return 0;
    std::vector<float> grid(size_t(columns) * size_t(rows));
    if (!computeDistanceGrid(outline, columns, rows, float(kEdgeBand), grid.data()))
        return 0;
    const int32_t length = std::max(columns, rows);
    std::vector<float> profile(size_t(length), 0.0f);
    auto windowOf = [](float low, float high, int32_t count, int32_t* first, int32_t* last) {
        *first = std::clamp(int32_t(std::floor(low * float(count))) - 2, 0, count - 1);
        *last = std::clamp(int32_t(std::ceil(high * float(count))) + 2, 0, count - 1);
    };
    int32_t x0, x1, y0, y1;
    windowOf(outline.left, outline.right, columns, &x0, &x1);
    windowOf(outline.top, outline.bottom, rows, &y0, &y1);
    auto value = [&](int32_t x, int32_t y) { return grid[size_t(y) * size_t(columns) + size_t(x)]; };
    if (direction == kHorizontalEdges) {
        // Top edges: inside below (the next row, y down), outside above.
        for (int32_t y = std::max(y0, 1); y <= std::min(y1, rows - 2); y++) {
            float sum = 0;
            for (int32_t x = x0; x <= x1; x++) {
                const float a = value(x, y + 1), b = value(x, y - 1), k = value(x, y);
                const float score = a - 3 * std::fabs(k) - b;
                if (a * b < 0 && score > 0)
                    sum += score;
            }
            profile[size_t(y)] = sum * float(rows) / (2.0f * float(x1 - x0 + 1));
        }
    } else {
        // Left edges: inside right, outside left.
        for (int32_t x = std::max(x0, 1); x <= std::min(x1, columns - 2); x++) {
            float sum = 0;
            for (int32_t y = y0; y <= y1; y++) {
                const float a = value(x + 1, y), b = value(x - 1, y), k = value(x, y);
                const float score = a - 3 * std::fabs(k) - b;
                if (a * b < 0 && score > 0)
                    sum += score;
            }
            profile[size_t(x)] = sum * float(columns) / (2.0f * float(y1 - y0 + 1));
        }
    }
    return pickProfilePeaks(profile.data(), length, expected, positions);
}

bool measureScriptMetrics(ReferenceOutlines& source, ScriptMetrics* m) {
    *m = ScriptMetrics();
    m->latinBaseline = strokedBaseline(source, 'Z');
    m->arabicBaseline = strokedBaseline(source, 0x637);
    m->hebrewBaseline = strokedBaseline(source, 0x5D1);
    m->thaiBaseline = strokedBaseline(source, 0xE1A);
    m->capHeight = referenceHeight(source, 'Z', 2, m->latinBaseline);
    m->xHeight = referenceHeight(source, 'z', 2, m->latinBaseline);
    m->devanagariHeight = referenceHeight(source, 0x915, 1, m->devanagariBaseline);
    m->hebrewHeight = referenceHeight(source, 0x5D3, 1, m->hebrewBaseline);
    m->thaiHeight = referenceHeight(source, 0xE1E, 1, m->thaiBaseline);
    m->upperStemX = referenceStem(source, 'L');
    m->lowerStemX = referenceStem(source, 'l');
    return true;
}

void measureGlyphAlignment(const ScriptMetrics& m, GlyphOutline& outline) {
    const uint16_t code = uint16_t(outline.charCode);
    const AlignmentScript script = scriptOf(code);
    const float baseline = baselineOf(m, script);
    const CharacterClass cls = classOf(code);
    NormalizedHolder normal(outline);
    if (normal.outline == nullptr)
        return;
    const NormalizedOutline& n = *normal.outline;
    float positions[4];
    float xZone = cls.tall ? m.upperStemX : m.lowerStemX, xSpan = 0;
    if (cls.xEdges > 0) {
        const int32_t found = findEdges(n, kVerticalEdges, 220, 100, cls.xEdges, positions);
        if (found >= 1) {
            xZone = (positions[0] - n.offsetX) / n.scale;
            xSpan = found == 1 ? 0 : (positions[1] - positions[0]) / n.scale;
            if (n.scale * xSpan < kLeastSpan)
                xSpan = 0;
        }
    }
    float ySpan = 0;
    bool measured = false;
    if (cls.yEdges > 0) {
        const int32_t found = findEdges(n, kHorizontalEdges, 100, 220, cls.yEdges, positions);
        if (found >= 1) {
            measured = true;
            ySpan = std::fabs((topEdge(positions, found) - (n.offsetY + n.scale * baseline)) / n.scale);
            if (n.scale * ySpan < kLeastSpan && code != kLowLine)
                ySpan = 0;
        }
    }
    if (!measured) {
        if (!cls.tall)
            ySpan = m.xHeight;
        else if (script == kDevanagari)
            ySpan = m.devanagariHeight;
        else if (script == kHebrew)
            ySpan = m.hebrewHeight;
        else if (script == kThai)
            ySpan = m.thaiHeight;
        else
            ySpan = m.capHeight;
    }
    const float em = outline.emSize;
    outline.packed[0] = packedOrZero(xZone / em);
    outline.packed[1] = packedOrZero(baseline / em);
    outline.packed[2] = packedOrZero(xSpan / em);
    outline.packed[3] = packedOrZero(ySpan / em);
    outline.hintFlags = GlyphOutline::kXZone | GlyphOutline::kYZone;
}

void analyzeFontAlignment(GlyphEngine& engine, FontCharacter& font, GlyphOutline& outline) {
    if (!font.alignmentAnalysed() && engine.fontAnalysis() && font.tagCode() != FontCharacter::kDefineFont4) {
        font.setAlignmentAnalysed();
        FontReferenceOutlines references(font);
        ScriptMetrics metrics;
        if (measureScriptMetrics(references, &metrics)) {
            auto table = std::make_unique<FontAlignmentTable>();
            for (uint32_t glyph = 0; glyph < font.glyphCount(); glyph++) {
                uint16_t code = 0;
                if (!font.glyphCode(glyph, &code))
                    code = 0;
                GlyphOutlineBuilder builder(&font, code);
                if (fetchSwfGlyphOutline(builder) == 0 || builder.outline->commandCount <= 1)
                    continue;
                measureGlyphAlignment(metrics, *builder.outline);
                if (builder.outline->hintFlags != 0) {
                    FontAlignmentTable::Values values;
                    std::copy(builder.outline->packed, builder.outline->packed + 4, values.packed);
                    values.hintFlags = builder.outline->hintFlags;
                    table->glyphs[code] = values;
                }
            }
            font.setAlignmentTable(std::move(table));
        }
    }
    const FontAlignmentTable* table = font.alignmentTable();
    const auto found = table != nullptr ? table->glyphs.find(uint16_t(outline.charCode)) : decltype(table->glyphs.end()){};
    if (table != nullptr && found != table->glyphs.end()) {
        std::copy(found->second.packed, found->second.packed + 4, outline.packed);
        outline.hintFlags = found->second.hintFlags;
    } else {
        std::fill(outline.packed, outline.packed + 4, uint16_t(0));
        outline.hintFlags = 0;
    }
}
