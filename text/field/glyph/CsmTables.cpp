#include "text/field/glyph/CsmTables.h"

#include <algorithm>

#include "text/field/glyph/NodeTextSettings.h"

namespace {

// A built-in row as the table writes it: size in points, then the
// cut-offs outside first.
struct BuiltinRow {
    float points;
    int32_t colorType;
    float outside;
    float inside;
    float weight;
};

constexpr BuiltinRow kDefaultRows[] = {
    {16, 1, -0.56f, 0.5f, 1}, {32, 1, -0.8f, 0.8f, 1},  {16, 1, -0.56f, 0.5f, 1},
    {32, 1, -0.8f, 0.8f, 1},  {16, 0, -0.56f, 0.5f, 1}, {32, 0, -0.8f, 0.8f, 1},
    {16, 0, -0.56f, 0.5f, 1}, {32, 0, -0.8f, 0.8f, 1},  {0, 0, 0, 0, 0},
};
constexpr BuiltinRow kArialRows[] = {
    {6, 0, -0.44f, 0.436f, 1},  {8, 0, -0.43f, 0.494f, 1},
    {9, 0, -0.42f, 0.56f, 1},   {13, 0, -0.42f, 0.56f, 1},
    {20, 0, -0.47f, 0.61f, 1},  {6, 1, -0.675f, 0.075f, 1},
    {9, 1, -0.545f, 0.305f, 1}, {12, 1, -0.5f, 0.44f, 1},
    {20, 1, -0.55f, 0.65f, 1},  {0, 0, 0, 0, 0},
};
constexpr BuiltinRow kCourierRows[] = {
    {6, 0, -0.53f, 0.25f, 1},  {9, 0, -0.44f, 0.2f, 1},    {10, 0, -0.438f, 0.238f, 1},
    {20, 0, -0.6f, 0.4f, 1},   {6, 1, -0.825f, 0.075f, 1}, {9, 1, -0.825f, 0.025f, 1},
    {12, 1, -0.82f, 0.12f, 1}, {20, 1, -0.86f, 0.34f, 1},  {0, 0, 0, 0, 0},
};
constexpr BuiltinRow kImpactRows[] = {
    {6, 0, -0.29f, 0.77f, 1},  {20, 0, -0.29f, 0.77f, 1}, {6, 1, -0.675f, 0.075f, 1},
    {9, 1, -0.405f, 0.45f, 1}, {12, 1, -0.37f, 0.57f, 1}, {20, 1, -0.5f, 0.7f, 1},
    {0, 0, 0, 0, 0},
};

struct BuiltinTable {
    const BuiltinRow* rows;
    const char* name;
    int32_t style;
};

// The tuned faces; those whose own rows are not known here take the
// default rows.
constexpr BuiltinTable kBuiltinTables[] = {
    {kDefaultRows, "default", 0},
    {kDefaultRows, "Andale Mono IPA", 0},
    {kArialRows, "Arial", 0},
    {kDefaultRows, "Arial Italic", 0},
    {kDefaultRows, "Arial", 2},
    {kDefaultRows, "Arial Black", 0},
    {kDefaultRows, "Bell MT", 0},
    {kDefaultRows, "Bernard MT Condensed", 0},
    {kDefaultRows, "Bodoni MT", 0},
    {kDefaultRows, "Bookman OS", 0},
    {kDefaultRows, "Calisto MT", 0},
    {kDefaultRows, "Castellar", 0},
    {kDefaultRows, "Centaur", 0},
    {kDefaultRows, "Century Gothic", 0},
    {kDefaultRows, "Century Schoolbook", 0},
    {kDefaultRows, "Colona MT", 0},
    {kDefaultRows, "Comic Sans MS", 0},
    {kCourierRows, "Courier New", 0},
    {kDefaultRows, "Curlz MT", 0},
    {kDefaultRows, "Engravers MT", 0},
    {kDefaultRows, "Felix Titling", 0},
    {kDefaultRows, "Footlight MT Light", 0},
    {kDefaultRows, "Forte", 0},
    {kDefaultRows, "Garamond", 0},
    {kDefaultRows, "Georgia", 0},
    {kDefaultRows, "Georgia", 2},
    {kDefaultRows, "Gill Sans MT", 0},
    {kDefaultRows, "Helvetica", 0},
    {kImpactRows, "Impact", 0},
    {kDefaultRows, "Imprint MT Shadow", 0},
    {kDefaultRows, "Lucida Console", 0},
    {kDefaultRows, "Lucida Sans Regular", 0},
    {kDefaultRows, "Matura MT Script Capitals", 0},
    {kDefaultRows, "OCR A Extended", 0},
    {kDefaultRows, "Old English Text MT", 0},
    {kDefaultRows, "Onyx", 0},
    {kDefaultRows, "Palace Script MT", 0},
    {kDefaultRows, "Perpetua", 0},
    {kDefaultRows, "Perpetua Titling MT Light", 0},
    {kDefaultRows, "Rockwell", 0},
    {kDefaultRows, "Script MT Bold", 0},
    {kDefaultRows, "Tahoma", 0},
    {kDefaultRows, "Times New Roman", 0},
    {kDefaultRows, "Times New Roman", 2},
    {kDefaultRows, "Trebuchet MS", 0},
    {kDefaultRows, "Tw Cen MT", 0},
    {kDefaultRows, "Verdana", 0},
    {kDefaultRows, "Webdings", 0},
    {kDefaultRows, "Windgdings", 0},
};

constexpr float kPointsToPixels = 1.3333334f;

const char* genericClassName(int32_t genericClass) {
    switch (genericClass) {
        case 0:
            return "Courier New";
        case 1:
            return "Arial";
        case 2:
            return "Arial Black";
        default:
            return "default";
    }
}

void findRows(const CsmTable& table, float size, int32_t colorType, const CsmTableRow** lower,
              const CsmTableRow** upper) {
    *lower = nullptr;
    *upper = nullptr;
    for (const CsmTableRow& row : table.rows) {
        if (row.colorType != colorType)
            continue;
        if (row.fontSize <= size) {
            if (*lower == nullptr || row.fontSize >= (*lower)->fontSize)
                *lower = &row;
        } else if (*upper == nullptr || row.fontSize < (*upper)->fontSize) {
            *upper = &row;
        }
    }
}

}  // namespace

const CsmTable* CsmTableList::find(const std::string& name, int32_t style) const {
    const CsmTable* boldItalic = nullptr;
    for (const CsmTable& table : m_tables) {
        if (table.fontName != name)
            continue;
        if (table.style == style)
            return &table;
        if (table.style == kCsmBoldItalic)
            boldItalic = &table;
    }
    return style != kCsmNormal ? boldItalic : nullptr;
}

CsmTable& CsmTableList::replace(const std::string& name, int32_t style) {
    for (CsmTable& table : m_tables) {
        if (table.fontName == name && table.style == style) {
            table.rows.clear();
            return table;
        }
    }
    m_tables.push_back(CsmTable{name, style, {}});
    return m_tables.back();
}

void CsmTableList::loadBuiltin() {
    if (!m_tables.empty())
        return;
    for (const BuiltinTable& builtin : kBuiltinTables) {
        CsmTable table{builtin.name, builtin.style, {}};
        for (const BuiltinRow* row = builtin.rows; row->points > 0; row++) {
            table.rows.push_back(CsmTableRow{row->points * kPointsToPixels, row->colorType, row->inside,
                                             row->outside, row->weight, 0, 0});
        }
        m_tables.push_back(std::move(table));
    }
}

int32_t csmColorType(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF;
    const uint32_t g = (argb >> 8) & 0xFF;
    const uint32_t b = argb & 0xFF;
    return 30 * r + 59 * g + 11 * b > 20000 ? kCsmLight : kCsmDark;
}

const CsmTable* csmTableForFont(const CsmTableList& builtin, const CsmTableList* movie,
                                const CsmFontQuery& font) {
    if (font.fontEngineFont)
        return builtin.find("Arial", kCsmNormal);
    const std::string name = font.name ? font.name : "";
    for (int32_t style : {font.style, int32_t(kCsmNormal)}) {
        if (movie != nullptr) {
            if (const CsmTable* table = movie->find(name, style))
                return table;
        }
        if (const CsmTable* table = builtin.find(name, style))
            return table;
    }
    return builtin.find(genericClassName(font.genericClass), kCsmNormal);
}

void csmLookupRows(const CsmTable* table, bool fromMovie, const CsmTableList& builtin, bool overrideSet,
                   float pixelSize, int32_t colorType, const CsmTableRow** lower, const CsmTableRow** upper) {
    *lower = nullptr;
    *upper = nullptr;
    if (table == nullptr)
        return;
    if (overrideSet && fromMovie) {
        table = builtin.find(table->fontName, table->style);
        fromMovie = false;
        if (table == nullptr)
            return;
    }
    findRows(*table, pixelSize, colorType, lower, upper);
    if (*lower == nullptr && *upper == nullptr && fromMovie) {
        if (const CsmTable* own = builtin.find(table->fontName, table->style))
            findRows(*own, pixelSize, colorType, lower, upper);
    }
}

CsmTableRow csmInterpolateRow(const NodeTextSettings& node, float pixelSize, const CsmTableRow* lower,
                              const CsmTableRow* upper) {
    CsmTableRow row = lower ? *lower : upper ? *upper : kDefaultCsmRow;
    if (lower && upper) {
        const float t = (pixelSize - lower->fontSize) / (upper->fontSize - lower->fontSize);
        row.insideCutoff = lower->insideCutoff + t * (upper->insideCutoff - lower->insideCutoff);
        row.outsideCutoff = lower->outsideCutoff + t * (upper->outsideCutoff - lower->outsideCutoff);
    }
    const float sharp = std::clamp(node.sharpness / 10000.0f, -0.04f, 0.04f);
    const float thick = std::clamp(node.thickness / 10000.0f, -0.02f, 0.02f);
    row.adjustedInside = row.insideCutoff + pixelSize * (-sharp / 2 - thick);
    row.adjustedOutside = row.outsideCutoff + pixelSize * (sharp / 2 - thick);
    return row;
}
