// libFuzzer target: UTF-16 text from outside (embeddings, controls, marks,
// surrogates, tabs, soft hyphens among letters of several scripts) with
// formats and widths drawn from the input, through the whole line layout:
// analysis, break opportunities, shaping with the installed test fonts,
// line fitting with tabs and justification, baselines, and line output
// into a draw stream that is then replayed. The first bytes choose the
// paragraph direction, the line width, the justification and the emergency
// break; then each pair of bytes is a code unit (or, below 0x100, an index
// into a palette of interesting ones) and every eighth byte a format.
//
// Some 260 inputs a second: shaping with the installed fonts' features takes a
// third of an input, libFuzzer's bookkeeping of the many edges it passes two
// fifths.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/linebreak/BreakOpportunities.h"
#include "text/engine/linebreak/JustifierRules.h"
#include "text/engine/linebreak/LineFitting.h"
#include "text/engine/lineoutput/Baselines.h"
#include "text/engine/lineoutput/LineOutput.h"
#include "text/engine/shaping/ShapeRun.h"

namespace {

const uint16_t kPalette[] = {
    'a', 'f', 'i', 'W', ' ', '1', '.', ',', '(', ')', '!', '\t', '\n', '\r', 0x00AD, 0x00A0, 0x2009, 0x200B,
    0x200C, 0x200D, 0x2028, 0x2029, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x0301, 0x05D0, 0x05D1, 0x05B8,
    0x0627, 0x0644, 0x0628, 0x064E, 0x0660, 0x0915, 0x0930, 0x094D, 0x093F, 0x0947, 0x0E01, 0x0E48, 0x0E33,
    0x0F40, 0x0F77, 0x1780, 0x17D2, 0x65E5, 0x3001, 0xFF08, 0xD800, 0xDC00, 0xFB01, 0x0DDD, 0x09CB};

struct Fonts {
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<FontSource*> sources;
    std::vector<SfntFont*> fonts;
    Fonts() {
        for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                 "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
                                 "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
                                 "/usr/share/fonts/truetype/tlwg/Loma.ttf"}) {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                continue;
            bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            FontError err = 0;
            FontSource* source = createMemoryFontSource(mallocFontAllocator(), &err, bytes.back().data(),
                                                        bytes.back().size(), 0, nullptr);
            SfntFont* font = source ? openSfntFont(mallocFontAllocator(), &err, source, 0, nullptr) : nullptr;
            if (font) {
                sources.push_back(source);
                fonts.push_back(font);
            }
        }
    }
};

Fonts& fonts() {
    static Fonts* all = new Fonts;
    return *all;
}

int32_t decode(const uint16_t* text, size_t* position, size_t end) { return nextCodePoint(text, position, end); }

struct Stops {
    TabStopProvider base{next, true};
    static bool next(TabStopProvider*, int32_t width, TabStop* stop) {
        constexpr int32_t every = 48 * 2048;
        *stop = {(width / every + 1) * every - width, kTabStart, nullptr, 0};
        return true;
    }
};

void ignoreGlyph(LineSink*, SfntFont*, uint32_t, int32_t, const uint8_t*, int32_t, int32_t, uint32_t) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    Fonts& all = fonts();
    int32_t baseLevel = int32_t(data[0] % 3) - 1;
    int32_t width = data[1] ? int32_t(data[1]) * 4 * 2048 : INT_MAX;
    int32_t justification = data[2] & 3;
    bool fitSomething = data[2] & 4;
    uint8_t formatSeed = data[3];
    std::vector<uint16_t> text;
    for (size_t i = 4; i + 1 < size && text.size() < 2000; i += 2) {
        uint16_t unit = uint16_t(data[i] | data[i + 1] << 8);
        text.push_back(data[i + 1] == 0 ? kPalette[data[i] % (sizeof(kPalette) / sizeof(kPalette[0]))] : unit);
    }
    // Lone surrogates make the text malformed: the run refuses it whole.
    FontError err = 0;
    GlyphRun* run = GlyphRun::create(mallocFontAllocator(), &err, baseLevel);
    if (!run)
        return 0;
    run->appendText(text.data(), 0, text.size(), decode, 0);
    for (int32_t i = 0; i < run->len; ++i) {
        uint8_t format = data[4 + (size_t(i) * 2) % (size - 4)] ^ formatSeed;
        run->setFont(i, all.fonts.empty() ? nullptr : all.fonts[format % all.fonts.size()]);
        run->setFontSize(i, (8 + (format >> 3) % 24) * 2048);
        run->setLigatureMask(i, format & 0xF);
        run->setKerning(i, (format >> 4) % 3);
        if ((format & 0xC0) == 0xC0)
            run->setRotation(i, 4);
    }
    JustifierRules* rules = createSpaceRules(mallocFontAllocator(), &err, nullptr);
    setLineJustification(rules, justification);
    analyseRun(run, 0, run->len);
    applyAutoRotation(run, 0, run->len, 1, 0);
    findBreakOpportunities(run, 0, run->len, rules);
    int32_t end = shapeRun(run, 0, run->len, nullptr, 0);
    Stops stops;
    const int32_t table[6] = {0, 0, 0, 0, 0, 0};
    for (int32_t start = 0, lines = 0; start < end && !run->status && lines < 500; ++lines) {
        LineResult line;
        end = fitLine(run, start, end, width, fitSomething || lines % 7 == 6, true, rules, &stops.base, nullptr,
                      nullptr, &line);
        if (run->status || line.nextStart <= start)
            break;
        alignBaselines(run, start, line.nextStart, table);
        DrawStream* stream = buildDrawStream(run, start, line.visibleEnd, line.nextStart, 0, 0);
        if (stream) {
            LineSink sink{ignoreGlyph, nullptr, nullptr, nullptr, nullptr, nullptr};
            playDrawStream(stream, &sink);
            releaseDrawStream(stream);
        }
        start = line.nextStart;
    }
    destroyJustifierRules(rules);
    run->destroy();
    return 0;
}
