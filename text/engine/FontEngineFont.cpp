#include "text/engine/FontEngineFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

#include "text/engine/FontEngineContext.h"
#include "text/engine/FontEngineFile.h"

namespace {

struct OutlineCollector {
    std::vector<EngineOutlinePoint>* points;
    float x = 0, y = 0;
    // The largest distance a quadratic may stray from the cubic it stands
    // for, in font units.
    float tolerance = 1;
};

int collectMove(const FT_Vector* to, void* user) {
    auto* collector = static_cast<OutlineCollector*>(user);
    collector->x = float(to->x);
    collector->y = float(to->y);
    collector->points->push_back({EngineOutlinePoint::kMove, 0, 0, collector->x, collector->y});
    return 0;
}

int collectLine(const FT_Vector* to, void* user) {
    auto* collector = static_cast<OutlineCollector*>(user);
    collector->x = float(to->x);
    collector->y = float(to->y);
    collector->points->push_back({EngineOutlinePoint::kLine, 0, 0, collector->x, collector->y});
    return 0;
}

int collectConic(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* collector = static_cast<OutlineCollector*>(user);
    collector->x = float(to->x);
    collector->y = float(to->y);
    collector->points->push_back(
        {EngineOutlinePoint::kCurve, float(control->x), float(control->y), collector->x, collector->y});
    return 0;
}

// A cubic as quadratics: one when the quadratic through the cubic's mean
// control point is close enough, else the halves (de Casteljau) in turn.
// The distance bound is the classic sqrt(3)/36 × |p3 − 3c2 + 3c1 − p0|.
void addCubic(OutlineCollector& collector, float x0, float y0, float x1, float y1, float x2, float y2,
              float x3, float y3, int depth) {
    const float ex = x3 - 3 * x2 + 3 * x1 - x0;
    const float ey = y3 - 3 * y2 + 3 * y1 - y0;
    const float error = std::sqrt(ex * ex + ey * ey) * 0.048112522f;
    if (error <= collector.tolerance || depth >= 6) {
        const float cx = (3 * (x1 + x2) - x0 - x3) * 0.25f;
        const float cy = (3 * (y1 + y2) - y0 - y3) * 0.25f;
        collector.points->push_back({EngineOutlinePoint::kCurve, cx, cy, x3, y3});
        return;
    }
    const float ax = (x0 + x1) * 0.5f, ay = (y0 + y1) * 0.5f;
    const float bx = (x1 + x2) * 0.5f, by = (y1 + y2) * 0.5f;
    const float cx = (x2 + x3) * 0.5f, cy = (y2 + y3) * 0.5f;
    const float abx = (ax + bx) * 0.5f, aby = (ay + by) * 0.5f;
    const float bcx = (bx + cx) * 0.5f, bcy = (by + cy) * 0.5f;
    const float mx = (abx + bcx) * 0.5f, my = (aby + bcy) * 0.5f;
    addCubic(collector, x0, y0, ax, ay, abx, aby, mx, my, depth + 1);
    addCubic(collector, mx, my, bcx, bcy, cx, cy, x3, y3, depth + 1);
}

int collectCubic(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto* collector = static_cast<OutlineCollector*>(user);
    addCubic(*collector, collector->x, collector->y, float(control1->x), float(control1->y),
             float(control2->x), float(control2->y), float(to->x), float(to->y), 0);
    collector->x = float(to->x);
    collector->y = float(to->y);
    return 0;
}

}  // namespace

FontEngineFont::FontEngineFont(FontEngineFile* file, bool oblique) : m_file(file), m_oblique(oblique) {
    FT_Select_Charmap(m_file->face(), FT_ENCODING_UNICODE);
    m_file->context()->addFont(this);
}

FontEngineFont::~FontEngineFont() {
    m_file->context()->removeFont(this);
}

int FontEngineFont::glyphOfCode(uint32_t code, uint16_t* glyph) const {
    const FT_UInt index = FT_Get_Char_Index(m_file->face(), code);
    *glyph = index <= 0xFFFF ? uint16_t(index) : 0;
    return kFontEngineOk;
}

int32_t FontEngineFont::unitsPerEm() const {
    return m_file->face()->units_per_EM;
}

uint32_t FontEngineFont::glyphCount() const {
    return uint32_t(m_file->face()->num_glyphs);
}

int32_t FontEngineFont::advance(uint16_t glyph) const {
    FT_Face face = m_file->face();
    if (glyph >= face->num_glyphs || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return 0;
    return int32_t(face->glyph->advance.x);
}

const std::vector<EngineOutlinePoint>* FontEngineFont::glyphOutline(uint16_t glyph, int* error) {
    auto found = m_outlines.find(glyph);
    if (found != m_outlines.end()) {
        *error = kFontEngineOk;
        return &found->second;
    }
    FT_Face face = m_file->face();
    if (glyph >= face->num_glyphs) {
        *error = kFontEngineNoGlyph;
        return nullptr;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        *error = kFontEngineBadFont;
        return nullptr;
    }
    std::vector<EngineOutlinePoint> points;
    OutlineCollector collector{&points};
    collector.tolerance = float(face->units_per_EM) / 2048.0f;
    const FT_Outline_Funcs funcs{&collectMove, &collectLine, &collectConic, &collectCubic, 0, 0};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &collector) != 0) {
        *error = kFontEngineBadFont;
        return nullptr;
    }
    *error = kFontEngineOk;
    return &m_outlines.emplace(glyph, std::move(points)).first->second;
}

void FontEngineFont::releaseCachedTables() {
    m_outlines.clear();
}
