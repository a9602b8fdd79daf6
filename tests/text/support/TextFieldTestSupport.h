// Scaffolding for tests of text fields: a player whose root movie has the
// SWF version a test asks for, fonts defined in it from SWF writer tags
// (hand-made box fonts with round metrics, and DejaVu Sans as the build
// writes it), and fields on display nodes of that movie.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/ScriptPlayer.h"
#include "display/geometry/Rect.h"
#include "player/CorePlayer.h"
#include "tools/swfgen/SwfFontWriter.h"
#include "tests/player/PlayerTestSupport.h"

class FontCharacter;
class RichEdit;

namespace text_testing {

// The box font: DefineFont3 units, so that at height 240 (12 points) a
// line is 240 twips (ascent 192, descent 48) and a character 60 twips.
constexpr int32_t kBoxAscent = 16384;
constexpr int32_t kBoxDescent = 4096;
constexpr int32_t kBoxAdvance = 5120;
constexpr const char* kBoxFace = "Box";
// At height 240.
constexpr int32_t kBoxChar = 60;
// Where the default view starts.
constexpr int32_t kViewLeft = 40;
constexpr int32_t kViewTop = 40;

// Glyphs without outlines for every code of `codes`, one advance each.
SwfGen::FontDefinition boxFont(const std::u16string& codes, int32_t advance = kBoxAdvance,
                               const char* name = kBoxFace);
// The tag bytes of a definition.
std::vector<uint8_t> fontTag(const SwfGen::FontDefinition& font,
                             SwfGen::FontTag tag = SwfGen::FontTag::DefineFont3);
// The DefineFont3 tag of DejaVu Sans (codes 32..126, 160, 8226) the build
// wrote.
std::vector<uint8_t> dejaVuSansTag();
constexpr const char* kDejaVuFace = "DejaVu Sans";
// The DefineFont4 tag of URW's Nimbus Sans (CFF outlines) the build wrote;
// its glyphs cover codes 32..126 at least.
std::vector<uint8_t> nimbusSansTag();
constexpr const char* kNimbusFace = "Nimbus Sans";
// The DefineFont4 tag of DejaVu Sans (TrueType outlines), codes 32..126.
std::vector<uint8_t> dejaVuSansFont4Tag();

// Reads the tag (header included) into the movie through its font handler;
// the font under its name and style (in the DefineFont4 table for that
// tag), or null.
FontCharacter* defineFont(ScriptPlayer* movie, const std::vector<uint8_t>& tag, const char* name,
                          uint8_t style = 0);

struct FieldOptions {
    const char* face = kBoxFace;
    int32_t height = -240;
    uint32_t flags = 0;  // added to kHtml
    // The view rectangle (the bounds less 40 twips on every side).
    SRECT view{40, 2040, 40, 1040};
};

// A field on a new node of the movie, with the options' format and flags.
RichEdit* makeField(CorePlayer& player, ScriptPlayer* movie, const FieldOptions& options = {});

// Inserts the units at the caret as text that is not typed.
void insertText(RichEdit* field, const char16_t* text);

// The whole text of a field as UTF-8 with line feeds and CRs kept.
std::string storedText(const RichEdit& field);
// The lines of a field, "|" after each.
std::string lineTexts(const RichEdit& field);

class TextFieldTest : public player_testing::PlayerTest {
protected:
    // Runs body(player, movie) with a root movie of `swfVersion` that
    // defines the box font (codes 32..126 and U+00A0).
    template <class Body>
    void withMovie(int swfVersion, Body&& body) {
        const bool completed = withPlayer([&](CorePlayer& player, TXgc::GC&) {
            ScriptPlayer* movie = player.rootPlayer();
            movie->setSwfVersion(swfVersion);
            defineBoxFont(movie);
            body(player, movie);
        });
        ASSERT_TRUE(completed) << "the test body was aborted";
    }

private:
    static void defineBoxFont(ScriptPlayer* movie);
};

}  // namespace text_testing
