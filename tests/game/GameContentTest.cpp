// The game's root SWF as the bundle carries it, loaded through the content
// code with the tweening library's block and the game's: every class the
// game makes by name is bound to a character of its kind, the document class
// to the root, and every child the game's classes find by instance name is
// placed under that name.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/SCharacter.h"
#include "content/ScriptPlayer.h"
#include "content/parsing/SwfStreamParser.h"
#include "content/SwfTagCodes.h"
#include "display/geometry/Matrix.h"
#include "player/script/PlayerToplevel.h"
#include "tests/game/GameSceneSupport.h"
#include "vm/objects/ClassClosure.h"
#include "vm/types/Traits.h"

namespace {

using namespace player_script_testing;

// The instance names a sprite's first frame places, a child sprite's own
// children as "child/grandchild".
void collectPlacedNames(ScriptPlayer* content, SCharacter* sprite, const std::string& prefix,
                        std::set<std::string>& names) {
    SwfStreamParser in;
    in.shareBuffer(content->parser());
    in.position = sprite->dataPosition();
    const int32_t limit = sprite->dataPosition() + sprite->dataLength();
    while (in.position < limit) {
        const int code = in.readTagHeader(limit);
        ASSERT_GE(code, 0) << "a malformed tag in sprite " << sprite->id();
        const int32_t end = in.end;
        if (code == SwfTag::kShowFrame || code == SwfTag::kEnd)
            return;
        ASSERT_EQ(code, SwfTag::kPlaceObject2) << "sprite " << sprite->id();
        const uint8_t flags = in.getUI8();
        in.getUI16();  // depth
        ASSERT_NE(flags & 0x02, 0) << "a placement without a character";
        SCharacter* child = content->findCharacter(in.getUI16());
        ASSERT_NE(child, nullptr);
        if (flags & 0x04) {
            MATRIX matrix;
            in.getMatrix(matrix);
        }
        ASSERT_EQ(flags & ~0x26, 0) << "only characters, matrices and names are placed";
        if (flags & 0x20) {
            const std::string name = in.getStringInPlace();
            names.insert(prefix + name);
            if (child->kind() == SCharacter::kSprite)
                collectPlacedNames(content, child, prefix + name + "/", names);
        }
        in.position = end;
    }
}

using GameContentTest = game_testing::GameSceneTest;

struct BoundSymbol {
    const char* className;
    uint8_t kind;
};

const BoundSymbol kBoundSymbols[] = {
    {"mc2", SCharacter::kSprite},
    {"mc4", SCharacter::kSprite},
    {"mc8", SCharacter::kSprite},
    {"mc16", SCharacter::kSprite},
    {"mc32", SCharacter::kSprite},
    {"mc64", SCharacter::kSprite},
    {"mc128", SCharacter::kSprite},
    {"mc256", SCharacter::kSprite},
    {"mc512", SCharacter::kSprite},
    {"mc1024", SCharacter::kSprite},
    {"mc2048", SCharacter::kSprite},
    {"mcOther", SCharacter::kSprite},
    {"mcGrid", SCharacter::kSprite},
    {"window_info", SCharacter::kSprite},
    {"window_win", SCharacter::kSprite},
    {"window_lose", SCharacter::kSprite},
    {"window_preloader", SCharacter::kSprite},
    {"snd_move1", SCharacter::kSound},
    {"snd_move2", SCharacter::kSound},
    {"snd_stack", SCharacter::kSound},
    {"musicingame", SCharacter::kSound},
};

TEST_F(GameContentTest, EveryAssetClassIsBoundToACharacterOfItsKindAndTheDocumentClassToTheRoot) {
    withRootContent([&](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* root) {
        game_testing::GameScene scene(player, core, root);
        ASSERT_EQ(root->status(), 0);
        EXPECT_TRUE(root->isRootStarted());
        PlayerToplevel* toplevel = root->getToplevel();
        ASSERT_NE(toplevel, nullptr);
        for (const BoundSymbol& symbol : kBoundSymbols) {
            Nerith::ClassClosure* cls = scene.classNamed(symbol.className);
            ASSERT_NE(cls, nullptr) << symbol.className;
            SCharacter* character = nullptr;
            const Raised error =
                raised(core, [&] { character = toplevel->findCharacterForClass(cls, symbol.kind); });
            EXPECT_EQ(error.name, "") << symbol.className;
            EXPECT_NE(character, nullptr) << symbol.className;
        }
        Nerith::ClassClosure* preloader = scene.classNamed("Preloader");
        ASSERT_NE(preloader, nullptr);
        EXPECT_EQ(toplevel->findClassForCharacter(root->rootMovieCharacter()), preloader);
    });
}

// Every child Parts of the game look up by name, in exact case.
const std::map<std::string, std::set<std::string>> kNamedChildren = {
    {"mcOther", {"cifra"}},
    {"mcGrid",
     {"score", "maxscore", "sndOff", "sndOn", "option_btn", "leaderboard_btn", "score_title",
      "maxscore_title", "option_btn/btn_title", "leaderboard_btn/btn_title"}},
    {"window_info", {"resume_btn", "tryagain_btn", "home_btn", "panel_title"}},
    {"window_win",
     {"keepplaying", "score", "maxScore", "tryagain_btn", "home_btn", "share_btn", "panel_title",
      "score_title"}},
    {"window_lose",
     {"score", "maxScore", "tryagain_btn", "home_btn", "share_btn", "panel_title", "score_title"}},
    {"window_preloader",
     {"loadingmc", "playbtn", "share_btn", "leaderboard_btn", "howtoplay_btn", "next_btn", "prev2_btn",
      "next2_btn", "play_btn", "play2_btn", "title1", "title2", "title3", "title4", "title5", "title6",
      "title7"}},
};

TEST_F(GameContentTest, EverySymbolPlacesTheChildrenTheGameFindsByName) {
    withRootContent([&](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* root) {
        game_testing::GameScene scene(player, core, root);
        PlayerToplevel* toplevel = root->getToplevel();
        for (const auto& [className, expected] : kNamedChildren) {
            Nerith::ClassClosure* cls = scene.classNamed(className.c_str());
            ASSERT_NE(cls, nullptr) << className;
            SCharacter* sprite = toplevel->findCharacterForClass(cls, SCharacter::kSprite);
            ASSERT_NE(sprite, nullptr) << className;
            std::set<std::string> names;
            collectPlacedNames(root, sprite, "", names);
            for (const std::string& name : expected)
                EXPECT_EQ(names.count(name), 1u) << className << " places no child named " << name;
        }
        // The tile pictures' children are unnamed: the game finds none of them.
        Nerith::ClassClosure* two = scene.classNamed("mc2");
        std::set<std::string> names;
        collectPlacedNames(root, toplevel->findCharacterForClass(two, SCharacter::kSprite), "", names);
        EXPECT_TRUE(names.empty());
    });
}

}  // namespace

namespace {

// A symbol made by `new` shows its first frame: its declared fields and its
// other named children hold the children of its timeline, nested symbols
// with their own.
TEST_F(GameContentTest, ASymbolMadeByScriptHasItsTimelinesNamedChildren) {
    withGame([](game_testing::GameScene& scene) {
        Nerith::ClassClosure* textField = scene.classNamed("zarvo.text.TextField");
        Nerith::ClassClosure* button = scene.classNamed("zarvo.display.SimpleButton");
        auto made = [&](const char* className) {
            Nerith::ClassClosure* cls = scene.classNamed(className);
            Nerith::TaggedValue receiver[] = {cls->toValue()};
            return cls->construct(0, receiver);
        };
        auto isA = [&](Nerith::TaggedValue value, Nerith::ClassClosure* cls) {
            return !Nerith::isNullOrUndefined(value) && Nerith::isObjectValue(value) &&
                   Nerith::scriptObjectOf(value)->traits()->subtypeof(cls->instanceTraits());
        };
        const Nerith::TaggedValue win = made("window_win");
        for (const char* text : {"score", "maxScore", "panel_title", "score_title"})
            EXPECT_TRUE(isA(scene.get(win, text), textField)) << text;
        for (const char* name : {"tryagain_btn", "home_btn", "share_btn", "keepplaying"})
            EXPECT_TRUE(isA(scene.get(win, name), button)) << name;
        const Nerith::TaggedValue panel = made("mcGrid");
        for (const char* clip : {"option_btn", "leaderboard_btn"})
            EXPECT_TRUE(isA(scene.get(scene.get(panel, clip), "btn_title"), textField)) << clip;
        // Two windows of one symbol: two sets of children.
        EXPECT_NE(scene.get(made("window_win"), "score"), scene.get(win, "score"));
        EXPECT_TRUE(isA(scene.get(made("mcOther"), "cifra"), textField));
    });
}

}  // namespace
