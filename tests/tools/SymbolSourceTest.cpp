// The reader of the game's content description (swfgen): the pieces of a
// symbol in drawing order with nested clips, the sounds, and an error that
// names the file and line for every form it refuses.
#include <gtest/gtest.h>

#include <string>

#include "tools/swfgen/content/SymbolSource.h"

namespace {

using namespace SwfGen::content;

TEST(SymbolSourceTest, SymbolsKeepTheirPiecesInOrderWithNestedClipsAndSounds) {
    const ContentSource source = readContentSource(R"(# the stage
stage 768 1136 60 #FAF8EF
document Preloader
symbol mcGrid
  rect 20 40 320 110 #80EDC22E radius 12 line 2 #000000
  text score 360 84 180 56 latin 40 #FFFFFF center "0"
  clip option_btn 360 170
    text btn_title 0 18 180 36 cjk 26 #F9F6F2 center "OPTION \"A\""
  end
  button sndOn 20 170 150 70 #8F7A66 latin 26 #F9F6F2 ""
end
sound snd_stack tone 660 990 0.16
sound musicingame mp3 music
)",
                                                   "game.symbols");
    EXPECT_EQ(source.stage.width, 768);
    EXPECT_EQ(source.stage.height, 1136);
    EXPECT_EQ(source.stage.rate, 60);
    EXPECT_EQ(source.stage.background, 0xFFFAF8EFu);
    EXPECT_EQ(source.documentClass, "Preloader");
    ASSERT_EQ(source.symbols.size(), 1u);
    const ClipPiece& grid = source.symbols[0];
    EXPECT_EQ(grid.name, "mcGrid");
    ASSERT_EQ(grid.pieces.size(), 4u);
    EXPECT_EQ(grid.pieces[0].kind, Piece::Kind::Rect);
    EXPECT_EQ(grid.pieces[0].rect.color, 0x80EDC22Eu);
    EXPECT_EQ(grid.pieces[0].rect.radius, 12);
    EXPECT_EQ(grid.pieces[0].rect.lineWidth, 2);
    EXPECT_EQ(grid.pieces[1].text.name, "score");
    EXPECT_EQ(grid.pieces[1].text.align, "center");
    ASSERT_EQ(grid.pieces[2].kind, Piece::Kind::Clip);
    const ClipPiece& option = grid.pieces[2].clip.front();
    EXPECT_EQ(option.name, "option_btn");
    ASSERT_EQ(option.pieces.size(), 1u);
    EXPECT_EQ(option.pieces[0].text.text, "OPTION \"A\"");
    EXPECT_EQ(grid.pieces[3].button.name, "sndOn");
    EXPECT_EQ(grid.pieces[3].button.label, "");
    ASSERT_EQ(source.sounds.size(), 2u);
    EXPECT_EQ(source.sounds[0].kind, SoundSource::Kind::Tone);
    EXPECT_DOUBLE_EQ(source.sounds[0].seconds, 0.16);
    EXPECT_EQ(source.sounds[1].kind, SoundSource::Kind::Mp3);
    EXPECT_EQ(source.sounds[1].key, "music");
}

struct RefusedSource {
    const char* text;
    const char* message;
};

const RefusedSource kRefusedSources[] = {
    {"symbol a\nend\n", "a.symbols: no stage line"},
    {"stage 768 1136 60 #FFF\n", "a.symbols:1: '#FFF' is not a colour"},
    {"stage 768 1136 sixty #FFFFFF\n", "a.symbols:1: 'sixty' is not a whole number"},
    {"stage 768 1136 60 #FFFFFF\nsymbol a\n  rect 0 0 10 10 #000000\n",
     "a.symbols:2: no 'end' closes this block"},
    {"stage 768 1136 60 #FFFFFF\nsymbol a\n  circle 1 2 3\nend\n",
     "a.symbols:3: expected rect, text, button, clip or end, not 'circle'"},
    {"stage 768 1136 60 #FFFFFF\nsymbol a\n  text t 0 0 10 10 latin 12 #000000 left unquoted\nend\n",
     "a.symbols:3: expected a text in double quotes"},
    {"stage 768 1136 60 #FFFFFF\nsymbol a\n  text t 0 0 10 10 latin 12 #000000 left \"open\nend\n",
     "a.symbols:3: unterminated text"},
    {"stage 768 1136 60 #FFFFFF\nsound s tone 440 440 0\n", "a.symbols:2: a tone lasts more than 0"},
    {"stage 768 1136 60 #FFFFFF\nsound s wav x\n", "a.symbols:2: a sound is 'tone' or 'mp3'"},
    {"stage 768 1136 60 #FFFFFF\nrect 0 0 1 1 #000000\n",
     "a.symbols:2: expected stage, document, symbol or sound"},
};

TEST(SymbolSourceTest, RefusedFormsNameTheFileAndLine) {
    for (const RefusedSource& refused : kRefusedSources) {
        try {
            readContentSource(refused.text, "a.symbols");
            ADD_FAILURE() << "accepted: " << refused.text;
        } catch (const SourceError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(refused.message, 0), 0u)
                << error.what() << "\nexpected: " << refused.message;
        }
    }
}

}  // namespace
