// fontgen: writes an embedded-font tag (DefineFont2 or DefineFont3) from a
// font file read with FreeType, for the test and game content; or a
// DefineFont4 tag holding an OpenType font with CFF or TrueType outlines
// whole, after checking that it has a glyph for every code asked for. Outlines,
// advances, bounds, metrics and kerning pairs are taken in the file's own
// units and scaled to the tag's em square (1024 units for DefineFont2,
// 20480 for DefineFont3), y pointing down; bold and italic come from the
// face's style.
//
// Usage: fontgen <font file> <output> <2|3|4> <id> <name> <codes>
//   codes: comma-separated code points and ranges, such as 32-126,160, and
//          @<file> for every character of a UTF-8 text file
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/swfgen/SwfBuffer.h"
#include "tools/swfgen/SwfFontWriter.h"

namespace {

using namespace SwfGen;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "fontgen: %s\n", message.c_str());
    std::exit(1);
}

// The characters of a UTF-8 text file, lines starting with '#' and line
// ends left out.
void addCodesOfFile(const std::string& path, std::vector<uint16_t>& codes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '#')
            continue;
        for (size_t i = 0; i < line.size();) {
            const uint8_t lead = uint8_t(line[i]);
            const int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
            if (length == 0 || i + size_t(length) > line.size())
                fail(path + " holds a character outside the basic plane or bad UTF-8");
            uint32_t code = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
            for (int k = 1; k < length; k++)
                code = (code << 6) | (uint8_t(line[i + size_t(k)]) & 0x3F);
            if (code != '\r')
                codes.push_back(uint16_t(code));
            i += size_t(length);
        }
    }
}

// Ranges such as 32-126, single codes, and @file for the characters of a
// text file; the result is sorted without repeats, as the tag needs.
std::vector<uint16_t> parseCodes(const std::string& text) {
    std::vector<uint16_t> codes;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        if (!item.empty() && item[0] == '@') {
            addCodesOfFile(item.substr(1), codes);
            continue;
        }
        const size_t dash = item.find('-');
        const unsigned long first = std::stoul(item.substr(0, dash));
        const unsigned long last = dash == std::string::npos ? first : std::stoul(item.substr(dash + 1));
        if (last < first || last > 0xFFFF)
            fail("bad code range " + item);
        for (unsigned long code = first; code <= last; code++)
            codes.push_back(uint16_t(code));
    }
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

// Outline coordinates in the file's units become the tag's: scaled to its
// em square, y flipped.
struct Scale {
    double factor;
    int32_t x(FT_Pos value) const { return int32_t(std::lround(double(value) * factor)); }
    int32_t y(FT_Pos value) const { return int32_t(std::lround(-double(value) * factor)); }
};

struct OutlineSink {
    const Scale* scale;
    std::vector<GlyphContour>* contours;
};

int moveTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    sink->contours->push_back({sink->scale->x(to->x), sink->scale->y(to->y), {}});
    return 0;
}

int lineTo(const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    sink->contours->back().segments.push_back({false, 0, 0, sink->scale->x(to->x), sink->scale->y(to->y)});
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* sink = static_cast<OutlineSink*>(user);
    const Scale& s = *sink->scale;
    sink->contours->back().segments.push_back(
        {true, s.x(control->x), s.y(control->y), s.x(to->x), s.y(to->y)});
    return 0;
}

int cubicTo(const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) {
    // TrueType outlines are quadratic; a cubic outline needs a converter.
    return 1;
}

FontGlyph readGlyph(FT_Face face, uint16_t code, const Scale& scale) {
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0)
        fail("the font has no glyph for code " + std::to_string(code));
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        fail("cannot load the glyph of code " + std::to_string(code));
    FontGlyph glyph;
    glyph.code = code;
    glyph.advance = scale.x(face->glyph->metrics.horiAdvance);
    FT_Outline& outline = face->glyph->outline;
    if (outline.n_points > 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&outline, &box);
        glyph.bounds = {scale.x(box.xMin), scale.x(box.xMax), scale.y(box.yMax), scale.y(box.yMin)};
    }
    static const FT_Outline_Funcs functions = {moveTo, lineTo, conicTo, cubicTo, 0, 0};
    OutlineSink sink{&scale, &glyph.contours};
    if (FT_Outline_Decompose(&outline, &functions, &sink) != 0)
        fail("the glyph of code " + std::to_string(code) + " is not a quadratic outline");
    return glyph;
}

void writeOutput(const char* path, const SwfBuffer& tagBytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(tagBytes.bytes().data()), std::streamsize(tagBytes.size()));
    if (!out)
        fail(std::string("cannot write ") + path);
}

// DefineFont4: the font file itself, which must hold CFF or TrueType
// outlines.
void writeFontProgram(FT_Face face, const char* fontPath, const char* outPath, uint16_t id, const char* name,
                      const std::vector<uint16_t>& codes) {
    const std::string format = FT_Get_Font_Format(face);
    if (format != "CFF" && format != "TrueType")
        fail(std::string(fontPath) + " is not an OpenType font with CFF or TrueType outlines");
    for (uint16_t code : codes) {
        if (FT_Get_Char_Index(face, code) == 0)
            fail("the font has no glyph for code " + std::to_string(code));
    }
    FontProgramDefinition font;
    font.id = id;
    font.name = name;
    font.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    font.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    std::ifstream in(fontPath, std::ios::binary);
    font.program.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (font.program.empty())
        fail(std::string("cannot read the font file ") + fontPath);
    SwfBuffer tagBytes;
    try {
        writeDefineFont4(tagBytes, font);
    } catch (const std::exception& error) {
        fail(error.what());
    }
    writeOutput(outPath, tagBytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7)
        fail("usage: fontgen <font file> <output> <2|3|4> <id> <name> <codes>");
    const std::string tagArgument = argv[3];
    if (tagArgument != "2" && tagArgument != "3" && tagArgument != "4")
        fail("the tag is 2 (DefineFont2), 3 (DefineFont3) or 4 (DefineFont4)");
    const FontTag tag = tagArgument == "3" ? FontTag::DefineFont3 : FontTag::DefineFont2;

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0)
        fail("cannot start FreeType");
    if (FT_New_Face(library, argv[1], 0, &face) != 0)
        fail(std::string("cannot read the font file ") + argv[1]);
    if (!FT_IS_SCALABLE(face))
        fail("the font has no outlines");
    if (tagArgument == "4") {
        writeFontProgram(face, argv[1], argv[2], uint16_t(std::stoul(argv[4])), argv[5], parseCodes(argv[6]));
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return 0;
    }

    FontDefinition font;
    font.id = uint16_t(std::stoul(argv[4]));
    font.name = argv[5];
    const Scale scale{(tag == FontTag::DefineFont3 ? 20480.0 : 1024.0) / face->units_per_EM};
    font.flags = uint8_t((face->style_flags & FT_STYLE_FLAG_BOLD ? kFontBold : 0) |
                         (face->style_flags & FT_STYLE_FLAG_ITALIC ? kFontItalic : 0));
    font.ascent = scale.x(face->ascender);
    font.descent = scale.x(-face->descender);
    font.leading = scale.x(face->height - face->ascender + face->descender);
    const std::vector<uint16_t> codes = parseCodes(argv[6]);
    for (uint16_t code : codes)
        font.glyphs.push_back(readGlyph(face, code, scale));
    if (FT_HAS_KERNING(face)) {
        for (uint16_t first : codes) {
            for (uint16_t second : codes) {
                FT_Vector kerning;
                FT_Get_Kerning(face, FT_Get_Char_Index(face, first), FT_Get_Char_Index(face, second),
                               FT_KERNING_UNSCALED, &kerning);
                if (kerning.x != 0)
                    font.kerning.push_back({first, second, scale.x(kerning.x)});
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    SwfBuffer tagBytes;
    try {
        writeDefineFont(tagBytes, font, tag);
    } catch (const std::exception& error) {
        fail(error.what());
    }
    writeOutput(argv[2], tagBytes);
    return 0;
}
