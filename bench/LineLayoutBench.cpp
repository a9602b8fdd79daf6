// The text engine's line layout over a 10,000-character paragraph: Latin
// in Nimbus Sans (with its "kern" and "liga"), Arabic in DejaVu Sans,
// Khmer in Khmer OS and Devanagari in Lohit Devanagari.
// The shaping pass alone (shapeRun) is measured beside HarfBuzz's hb_shape
// alone on the same font bytes: like hb_shape it gets a filled buffer whose
// runs are already itemised, so the text's analysis (paragraphs, bidi,
// clusters, words, scripts) and break finding, which HarfBuzz leaves to its
// caller, are timed apart. The whole layout (filling, analysis, breaks,
// shaping and fitting into 300 px lines) is measured on its own.
#include <benchmark/benchmark.h>
#include <hb.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "text/engine/analysis/TextAnalysis.h"
#include "text/engine/font/SfntFont.h"
#include "text/engine/layout/GlyphRun.h"
#include "text/engine/layout/UnicodeProperties.h"
#include "text/engine/linebreak/BreakOpportunities.h"
#include "text/engine/linebreak/JustifierRules.h"
#include "text/engine/linebreak/LineFitting.h"
#include "text/engine/shaping/ShapeRun.h"

namespace {

constexpr size_t kCharacters = 10000;
constexpr int32_t kPixel = 2048;

struct Paragraph {
    const char* fontPath;
    std::u16string words;
};
const Paragraph kLatin = {"/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf",
                          u"office affinity Wave To AVA fifty flow efficient fjord "};
const Paragraph kArabic = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           u"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645 "
                           u"\u0628\u0644\u0627\u062f \u0645\u062d\u0645\u062f "};
// Khmer syllables with subscript consonants and vowels below, above and
// split around the base, in Khmer OS (fonts-khmeros).
const Paragraph kKhmer = {
    "/usr/share/fonts/truetype/khmeros/KhmerOS.ttf",
    u"\u1798\u17D2\u1796\u17BB \u179F\u17D2\u178F\u17D2\u179A\u17B8 "
    u"\u1780\u1789\u17D2\u1789\u17B6 \u1797\u17B6\u179F\u17B6\u1781\u17D2\u1798\u17C2\u179A "
    u"\u1780\u17C4\u17C7 "};
// Devanagari words with rephs, half forms, rakar conjuncts and pre-base
// matras, in Lohit Devanagari (fonts-lohit-deva).
const Paragraph kDevanagari = {"/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
                               u"\u0915\u093F \u0927\u0930\u094D\u092E "
                               u"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F "
                               u"\u0924\u094D\u0930\u094D\u092F \u0939\u093F\u0928\u094D\u0926\u0940 "
                               u"\u092A\u094D\u0930\u0927\u093E\u0928\u092E\u0902\u0924\u094D\u0930\u0940 "};

std::u16string paragraphText(const Paragraph& p) {
    std::u16string text;
    while (text.size() < kCharacters)
        text += p.words;
    text.resize(kCharacters);
    return text;
}

std::vector<uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int32_t decode(const uint16_t* text, size_t* position, size_t end) { return nextCodePoint(text, position, end); }

struct Engine {
    std::vector<uint8_t> bytes;
    FontError err = 0;
    FontSource* source = nullptr;
    SfntFont* font = nullptr;
    JustifierRules* rules = nullptr;
    explicit Engine(const char* path) : bytes(readFile(path)) {
        source = createMemoryFontSource(mallocFontAllocator(), &err, bytes.data(), bytes.size(), 0, nullptr);
        font = source ? openSfntFont(mallocFontAllocator(), &err, source, 0, nullptr) : nullptr;
        rules = createSpaceRules(mallocFontAllocator(), &err, nullptr);
    }
    ~Engine() {
        destroyJustifierRules(rules);
        if (font)
            closeSfntFont(font);
        if (source)
            destroyFontSource(source);
    }
    GlyphRun* fill(const std::u16string& text) {
        GlyphRun* run = GlyphRun::create(mallocFontAllocator(), &err, -1);
        run->appendText(reinterpret_cast<const uint16_t*>(text.data()), 0, text.size(), decode, 0);
        for (int32_t i = 0; i < run->len; ++i) {
            run->setFont(i, font);
            run->setFontSize(i, 16 * kPixel);
        }
        return run;
    }
    void analyse(GlyphRun* run) {
        analyseRun(run, 0, run->len);
        findBreakOpportunities(run, 0, run->len, rules);
    }
    GlyphRun* shape(const std::u16string& text, int32_t* end) {
        GlyphRun* run = fill(text);
        analyse(run);
        *end = shapeRun(run, 0, run->len, nullptr, 0);
        return run;
    }
};

struct Stops {
    TabStopProvider base{next, false};
    static bool next(TabStopProvider*, int32_t width, TabStop* stop) {
        *stop = {(width / (48 * kPixel) + 1) * 48 * kPixel - width, kTabStart, nullptr, 0};
        return true;
    }
};

void ourShaping(benchmark::State& state, const Paragraph& p) {
    Engine engine(p.fontPath);
    if (!engine.font) {
        state.SkipWithError("font not installed");
        return;
    }
    std::u16string text = paragraphText(p);
    for (auto _ : state) {
        state.PauseTiming();
        GlyphRun* run = engine.fill(text);
        engine.analyse(run);
        state.ResumeTiming();
        int32_t end = shapeRun(run, 0, run->len, nullptr, 0);
        benchmark::DoNotOptimize(end);
        state.PauseTiming();
        run->destroy();
        state.ResumeTiming();
    }
}

void ourAnalysis(benchmark::State& state, const Paragraph& p) {
    Engine engine(p.fontPath);
    if (!engine.font) {
        state.SkipWithError("font not installed");
        return;
    }
    std::u16string text = paragraphText(p);
    for (auto _ : state) {
        state.PauseTiming();
        GlyphRun* run = engine.fill(text);
        state.ResumeTiming();
        engine.analyse(run);
        benchmark::DoNotOptimize(run->len);
        state.PauseTiming();
        run->destroy();
        state.ResumeTiming();
    }
}

void ourWholeLayout(benchmark::State& state, const Paragraph& p) {
    Engine engine(p.fontPath);
    if (!engine.font) {
        state.SkipWithError("font not installed");
        return;
    }
    setLineJustification(engine.rules, kJustifyAllButLast);
    std::u16string text = paragraphText(p);
    Stops stops;
    int64_t lines = 0;
    for (auto _ : state) {
        int32_t end = 0;
        GlyphRun* run = engine.shape(text, &end);
        for (int32_t start = 0; start < end;) {
            LineResult line;
            end = fitLine(run, start, end, 300 * kPixel, true, true, engine.rules, &stops.base, nullptr, nullptr,
                          &line);
            if (line.nextStart <= start)
                break;
            start = line.nextStart;
            ++lines;
        }
        run->destroy();
    }
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}

void harfBuzzShaping(benchmark::State& state, const Paragraph& p) {
    std::vector<uint8_t> bytes = readFile(p.fontPath);
    if (bytes.empty()) {
        state.SkipWithError("font not installed");
        return;
    }
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    std::u16string text = paragraphText(p);
    for (auto _ : state) {
        state.PauseTiming();
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0,
                            int(text.size()));
        hb_buffer_guess_segment_properties(buffer);
        state.ResumeTiming();
        hb_shape(font, buffer, nullptr, 0);
        benchmark::DoNotOptimize(hb_buffer_get_length(buffer));
        state.PauseTiming();
        hb_buffer_destroy(buffer);
        state.ResumeTiming();
    }
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

BENCHMARK_CAPTURE(ourShaping, Latin, kLatin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(harfBuzzShaping, Latin, kLatin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ourShaping, Arabic, kArabic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(harfBuzzShaping, Arabic, kArabic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ourShaping, Khmer, kKhmer)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(harfBuzzShaping, Khmer, kKhmer)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ourShaping, Devanagari, kDevanagari)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(harfBuzzShaping, Devanagari, kDevanagari)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ourAnalysis, Latin, kLatin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ourAnalysis, Arabic, kArabic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ourWholeLayout, Latin, kLatin)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ourWholeLayout, Arabic, kArabic)->Unit(benchmark::kMicrosecond);

}  // namespace
