#include "tests/game/GameSceneSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameConstants.h"
#include "content/ScriptPlayer.h"
#include "extensions/ExtensionLoader.h"
#include "game/extensions/libraries/ExtensionLibraryBlocks.h"
#include "storage/files/ios/PosixFileManager.h"
#include "display/DisplayList.h"
#include "game/GameBodySupport.h"
#include "media/audio/SoundMix.h"
#include "net/SecurityContextTable.h"
#include "player/runtime/QORRuntime.h"
#include "player/script/PlayerCodeContext.h"
#include "tests/game/GameBundleLocation.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/numbers/MathClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/strings/StringText.h"
#include "vm/types/DispatchTable.h"

namespace game_testing {

namespace {

namespace Abc = Game::GameAbc;

// The extensions the bundle's descriptor lists.
const std::vector<std::string> kGameExtensionIds = {
    "com.promoboard.plugin.qor", "com.lanternplay.extensions.RatePrompt",
    "com.lanternplay.extensions.AdNet", "com.courtside.nativeExtensions.GameService"};

}  // namespace

std::vector<uint8_t> rootSwfBytes() {
    std::ifstream in(gameRootSwfPath(), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The host gives the application's domain its toplevel first, as the
// runtime does; the root content then binds its classes and starts. Its
// document class is not built yet: its Error 1001 is not this scene's.
ScriptPlayer* GameSceneTest::loadRoot(CTPlayer& player, PlayerAvmCore& core,
                                      const std::vector<uint8_t>& file) {
    ScriptPlayer* host = ScriptPlayer::create(&player);
    host->setSecurityContext(player.securityContexts().getApplicationContext(player.gc()));
    raised(core, [&] {
        core.getToplevelForScriptPlayer(host);
        // The application object the runtime makes, which the extensions'
        // wrappers listen to.
        core.createNativeApplication(host->getToplevel(), QORRuntime::kRuntimeVersion,
                                     QORRuntime::kRuntimeBuildNumber, false);
    });
    // The extensions' script libraries load into the host's domain, as the
    // start-up loads them, before the root's code runs.
    const Nerith::AotAbcDescriptorTable* contentBlocks = core.compiledBlocks();
    core.setCompiledBlocks(&extensionLibraryBlocks());
    PosixFileManager files("/tmp", gameBundleDir().c_str());
    raised(core, [&] {
        loadDescriptorExtensions(host->getToplevel(), files,
                                 gameBundleDir(), kGameExtensionIds);
    });
    core.setCompiledBlocks(contentBlocks);
    ScriptPlayer* root = player.rootPlayer();
    root->parseSwfHeader(file.data(), int32_t(file.size()), nullptr, false);
    root->checkLoadedFrames();
    player.traceLog.clear();
    return root;
}

void GameSceneTest::TearDown() {
    if (SoundMix* mix = globals.soundMixIfMade())
        mix->close(false);
    PlayerScriptTest::TearDown();
}

Nerith::CodeContext* GameSceneTest::contentCodeContext(PlayerAvmCore& core, ScriptPlayer* root) {
    return PlayerScript::PlayerCodeContext::create(&core, root->domainEnv(), kTestContentLevel, root,
                                                   root->securityContext());
}

// The main object on the stage (the one the document class made, or a new
// one), which shows the menu, and the screen manager with its pieces.
void GameSceneTest::installScreens(GameScene& scene) {
    const TaggedValue main = scene.callOn(scene.classNamed("Main")->toValue(), "getInstance");
    if (Nerith::isNullOrUndefined(scene.get(main, "stage")))
        scene.callOn(scene.stage(), "addChild", {main});
    scene.callOn(scene.classNamed("ScreenManager")->toValue(), "getInstance");
}

void GameSceneTest::seedRandom(GameScene& scene, uint32_t seed) {
    static_cast<Nerith::MathClass*>(scene.classNamed("Math"))->seedRandom(seed);
}

TaggedValue GameScene::stage() {
    return player.displayList()->stageObject()->toValue();
}

Nerith::ClassClosure* GameScene::classNamed(const char* name) {
    Nerith::ClassClosure* found = nullptr;
    const Raised error = raised(core, [&] {
        found =
            root->getToplevel()->getClassByNameInDomainOrThrow(root->domainEnv(), core.internCString(name));
    });
    EXPECT_EQ(error.name, "") << name << ": " << error.message;
    return found;
}

TaggedValue GameScene::get(TaggedValue object, const char* name) {
    return root->getToplevel()->getPublicProperty(object, core.internCString(name));
}

TaggedValue GameScene::callOn(TaggedValue receiver, const char* name,
                              std::initializer_list<TaggedValue> args) {
    TaggedValue argv[8] = {receiver};
    uint32_t count = 0;
    for (TaggedValue arg : args)
        argv[++count] = arg;
    return root->getToplevel()->callValue(get(receiver, name), count, argv);
}

ScriptInstance* GameScene::grid() {
    const TaggedValue manager = callOn(classNamed("GameManager")->toValue(), "getInstance");
    return Nerith::scriptObjectOf(get(manager, "grid"));
}

ScriptInstance* GameScene::tile(int32_t value, double x, double y) {
    Nerith::ClassClosure* cell = classNamed("Cell");
    TaggedValue argv[] = {cell->toValue(), core.intToValue(value), num(x), num(y)};
    return Nerith::scriptObjectOf(cell->construct(3, argv));
}

void GameScene::step(const char* stepName, std::initializer_list<std::pair<int32_t, int32_t>> squares) {
    const TaggedValue board = grid()->toValue();
    for (const auto& [x, y] : squares)
        callOn(board, stepName, {callOn(board, "getCellAt", {num(x), num(y)})});
}

std::vector<std::string> GameScene::board() {
    std::vector<std::string> tiles;
    Nerith::ArrayObject* cells = Game::bodies::grid::cells.get(grid())->asArrayObject();
    for (uint32_t i = 0; i < cells->getLength(); i++) {
        ScriptInstance* tile = Nerith::scriptObjectOf(cells->getIndexedProperty(i));
        namespace cell = Game::bodies::cell;
        tiles.push_back(std::to_string(cell::value.get(tile)) + "@" + std::to_string(cell::posX.get(tile)) +
                        "," + std::to_string(cell::posY.get(tile)));
    }
    return tiles;
}

ScriptInstance* GameScene::gameManager() {
    return Nerith::scriptObjectOf(callOn(classNamed("GameManager")->toValue(), "getInstance"));
}

ScriptInstance* GameScene::screenManager() {
    return Nerith::scriptObjectOf(callOn(classNamed("ScreenManager")->toValue(), "getInstance"));
}

TaggedValue GameScene::text(const char* characters) {
    return Nerith::stringValue(core.newStringUTF8(characters));
}

std::string GameScene::textOf(TaggedValue field) {
    return Nerith::UTF8Text(core.valueToString(get(field, "text"))).c_str();
}

bool GameScene::onStage(ScriptInstance* object) {
    return Nerith::aotToBoolean(callOn(stage(), "contains", {object->toValue()}));
}

void GameStoreTest::SetUp() {
    GameSceneTest::SetUp();
    char pattern[] = "/tmp/game-store-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    storageRoot = pattern;
    globals.storageRoot = storageRoot;
}

void GameStoreTest::TearDown() {
    std::filesystem::remove_all(storageRoot);
    GameSceneTest::TearDown();
}

int32_t GameScene::numMoves() {
    const TaggedValue manager = callOn(classNamed("GameManager")->toValue(), "getInstance");
    return Nerith::aotToInt(get(manager, "numMoves"));
}

}  // namespace game_testing
