// Text fields laying out their text: a six-digit score set as plain text in
// a single-line field, and a 2 KB HTML paragraph read into a word-wrapped
// field, each with the layout queries a frame asks (text width and height,
// line positions). Beside each, the floor of any layout: a plain loop that
// sums the same glyph advances (glyph lookup, advance, scaling).
//
// The fields draw with DejaVu Sans as the build writes it (tools/fontgen).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TextBenchSupport.h"
#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "display/SObject.h"
#include "memory/GC.h"
#include "memory/GCEntryGuard.h"
#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "memory/SystemMalloc.h"
#include "platform/ios/player/CTGlobals.h"
#include "platform/ios/player/CTPlayer.h"
#include "text/field/RichEdit.h"

namespace {

constexpr const char* kFace = "DejaVu Sans";
constexpr int32_t kHeight = -240;

// body(player, font) with a player whose root movie (SWF 10) defines the
// font.
template <class Body>
void withPlayer(benchmark::State& state, Body&& body) {
    benchsupport::withFontPlayer(state, [&](CorePlayer& player, FontCharacter& font) { body(player, &font); });
}

RichEdit* makeField(CorePlayer& player, uint32_t flags, int32_t width) {
    SObject* node = SObject::create(player.gc());
    node->setThread(player.rootPlayer());
    ECharFormat format;
    format.set(kFace, kHeight, 0, 0xFF000000, 10);
    RichEdit* field = RichEdit::create(&player, node, format);
    field->setFlags(field->flags() | RichEdit::kHtml | flags);
    field->setBounds(SRECT{0, width, 0, 20000});
    return field;
}

std::string scoreText(int64_t iteration) {
    return std::to_string(100000 + iteration % 900000);
}

// About 2 KB of one paragraph: words in a few formats.
std::string htmlParagraph(int variant) {
    const char* words[] = {"tile", "merge", "score", "slide", "grid", "best", "move", "two"};
    std::string html = "<p align=\"left\">";
    for (int i = 0; html.size() < 2048; i++) {
        if (i % 17 == 5)
            html += "<b>bold words</b> ";
        else if (i % 23 == 11)
            html += "<font color=\"#FF8800\">coloured</font> ";
        html += words[(i + variant) % 8];
        html += ' ';
    }
    return html + "</p>";
}

// The text a paragraph's HTML holds, for the floor.
std::string plainOf(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (char c : html) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            text += c;
    }
    return text;
}

int64_t sumAdvances(const FontCharacter& font, const std::string& text) {
    int64_t width = 0;
    for (char c : text) {
        const uint16_t glyph = font.glyphIndex(uint8_t(c));
        if (glyph != FontCharacter::kNoGlyph)
            width += int64_t(font.advance(glyph)) * -kHeight / font.emSize();
    }
    return width;
}

void scoreLayout(benchmark::State& state) {
    withPlayer(state, [&](CorePlayer& player, FontCharacter*) {
        RichEdit* field = makeField(player, 0, 4000);
        int64_t iteration = 0;
        for (auto _ : state) {
            const std::string score = scoreText(iteration++);
            field->setText(score.c_str(), false);
            int32_t end;
            benchmark::DoNotOptimize(field->charX(0, 0, false, &end));
            benchmark::DoNotOptimize(field->textWidth());
            benchmark::DoNotOptimize(field->textHeight());
        }
    });
}

void scoreAdvanceFloor(benchmark::State& state) {
    withPlayer(state, [&](CorePlayer&, FontCharacter* font) {
        int64_t iteration = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(sumAdvances(*font, scoreText(iteration++)));
    });
}

void htmlParagraphLayout(benchmark::State& state) {
    withPlayer(state, [&](CorePlayer& player, FontCharacter*) {
        RichEdit* field = makeField(player, RichEdit::kWordWrap | RichEdit::kMultiline, 6000);
        const std::string html[2] = {htmlParagraph(0), htmlParagraph(1)};
        int64_t iteration = 0;
        for (auto _ : state) {
            field->setText(html[iteration++ & 1].c_str(), true);
            benchmark::DoNotOptimize(field->textHeight());
            benchmark::DoNotOptimize(field->textWidth());
            benchmark::DoNotOptimize(field->maxScrollV());
        }
        state.counters["lines"] = field->lineCount();
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(html[0].size()));
    });
}

void htmlParagraphAdvanceFloor(benchmark::State& state) {
    withPlayer(state, [&](CorePlayer&, FontCharacter* font) {
        const std::string text[2] = {plainOf(htmlParagraph(0)), plainOf(htmlParagraph(1))};
        int64_t iteration = 0;
        for (auto _ : state)
            benchmark::DoNotOptimize(sumAdvances(*font, text[iteration++ & 1]));
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(htmlParagraph(0).size()));
    });
}

BENCHMARK(scoreLayout);
BENCHMARK(scoreAdvanceFloor);
BENCHMARK(htmlParagraphLayout);
BENCHMARK(htmlParagraphAdvanceFloor);

}  // namespace
