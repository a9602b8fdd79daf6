// The scene of the game's tests: the bundle's root SWF loaded as the
// player's root content with the tweening library's block and the game's
// (every asset class bound to its symbol), in a headless player on the
// virtual clock; game objects made and read through the script side.
//
// The document class stops before it makes the main object while the
// stage's display state and the capability strings are missing: the scene
// puts the main object on the stage itself, which shows the menu, and makes
// the screen manager, whose tile container the tiles join.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "game/GameBlocks.h"
#include "tests/player/script/PlayerScriptTestSupport.h"
#include "vm/exec/CallFrameRecord.h"

class ScriptPlayer;

namespace game_testing {

using namespace player_script_testing;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;


std::vector<uint8_t> rootSwfBytes();

class GameScene {
public:
    GameScene(CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* root)
        : player(player), core(core), root(root) {}

    // A class of the content's domain by qualified name (null and a test
    // failure when there is none).
    Nerith::ClassClosure* classNamed(const char* name);
    TaggedValue num(double value) const { return core.doubleToValue(value); }

    // The game manager's board.
    ScriptInstance* grid();
    // new Cell(value, x, y)
    ScriptInstance* tile(int32_t value, double x, double y);
    // grid.<step>(grid.getCellAt(x, y)) for each square of the list, in order.
    void step(const char* stepName, std::initializer_list<std::pair<int32_t, int32_t>> squares);
    TaggedValue callOn(TaggedValue receiver, const char* name, std::initializer_list<TaggedValue> args = {});
    TaggedValue get(TaggedValue object, const char* name);
    // The stage's script object.
    TaggedValue stage();
    // C.getInstance() of the game's singletons.
    ScriptInstance* gameManager();
    ScriptInstance* screenManager();
    // A string's value, and the text of a text field.
    TaggedValue text(const char* characters);
    std::string textOf(TaggedValue field);
    // stage.contains(object)
    bool onStage(ScriptInstance* object);
    // "value@x,y" for every tile of the board, in list order.
    std::vector<std::string> board();
    int32_t numMoves();

    CTPlayer& player;
    PlayerAvmCore& core;
    ScriptPlayer* root;
};

class GameSceneTest : public PlayerScriptTest {
protected:
    // Math.random of the content restarts from the seed.
    static void seedRandom(GameScene& scene, uint32_t seed);
    // The mixer lives as long as the globals: its output goes with the test.
    void TearDown() override;

    // body(player, core, root) once the player's root content has taken the
    // bundle's whole root SWF.
    template <class Body>
    void withRootContent(Body&& body) {
        const std::vector<uint8_t> file = rootSwfBytes();
        ASSERT_FALSE(file.empty()) << "no root SWF in the game's bundle";
        withCore(Debugger::kAttached, [&](CTPlayer& player, PlayerAvmCore& core) {
            core.setCompiledBlocks(&game::gameContentBlocks());
            ScriptPlayer* root = loadRoot(player, core, file);
            body(player, core, root);
            core.setCompiledBlocks(nullptr);
        });
    }

    // body(scene) with the game's screens standing in: no error may escape.
    template <class Body>
    void withGame(Body&& body) {
        withRootContent([&](CTPlayer& player, PlayerAvmCore& core, ScriptPlayer* root) {
            GameScene scene(player, core, root);
            const Raised escaped = raised(core, [&] {
                // The test's calls run as the content's own code would.
                Nerith::CallFrameScope running(&core, contentCodeContext(core, root));
                seedRandom(scene, kSceneSeed);
                installScreens(scene);
                body(scene);
                // The process's mixer outlives the player: no channel of
                // this player may stay in it.
                scene.callOn(scene.classNamed("zarvo.media.SoundMixer")->toValue(), "stopAll");
            });
            EXPECT_EQ(escaped.name, "") << "the test raised " << escaped.id << " " << escaped.message;
        });
    }

private:
    static ScriptPlayer* loadRoot(CTPlayer& player, PlayerAvmCore& core, const std::vector<uint8_t>& file);
    static void installScreens(GameScene& scene);
    static constexpr uint32_t kSceneSeed = 52;
    static Nerith::CodeContext* contentCodeContext(PlayerAvmCore& core, ScriptPlayer* root);
};

// A game scene whose shared objects live under a temporary storage root.
class GameStoreTest : public GameSceneTest {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string storageRoot;
};

}  // namespace game_testing
