// The compiled bodies of GameManager: the one instance and its board, a move
// in each direction (every square visited from the far edge inward, a new
// tile when anything moved or merged), the sliding test and the end-of-move
// test, the start of a game, the score texts, the best score kept in a local
// shared object (at the end of a game with its last points, on a restart, and
// when the application resigns or exits), the win and the loss, and the sound
// switch.
#include "GameGlue.h"
#include "game/GameBodySupport.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/collections/ArrayObject.h"

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;
namespace ManagerNames = Abc::GameManager::Instance::Name;
namespace GridNames = Abc::Grid::Instance::Name;

ScriptInstance* boardOf(ScriptInstance* self, MethodEnv* env) {
    ScriptInstance* board = manager::grid.get(self);
    if (board == nullptr)
        Nerith::aotThrowNullReference(env);
    return board;
}

// Every tile of the board's list, as the typed walk of the script.
template <class Visit>
void forEachTile(CompiledFrame& frame, ScriptInstance* board, Visit&& visit) {
    Nerith::ClassClosure* cellClass = classOf(frame, Abc::Cell::kName)->asClassClosure();
    frame.forEachValue(frame.value(grid::cells.get(board)), [&](TaggedValue element) {
        if (Nerith::isNullOrUndefined(element))
            Nerith::aotThrowNullOrUndefined(frame.env(), element);
        visit(Nerith::scriptObjectOf(cellClass->coerce(element)));
    });
}

enum class Direction { Left, Right, Up, Down };

// The step of a move for every square, each line from its far edge inward:
// columns outside and rows inside, except down (rows outside).
void moveAll(CompiledFrame& frame, ScriptInstance* self, Direction direction) {
    if (manager::isPause.get(self))
        return;
    if (frame.callMethod<bool(ScriptInstance*)>(ManagerNames::hasMovableCells, self))
        return;
    manager::numMoves.set(self, 0);
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::SoundManager::Instance::Name::playMove,
                                                   soundManager(frame));
    const bool backward = direction == Direction::Right || direction == Direction::Down;
    const uint32_t stepName = direction == Direction::Left    ? GridNames::moveLeft
                              : direction == Direction::Right ? GridNames::moveRight
                              : direction == Direction::Up    ? GridNames::moveUp
                                                              : GridNames::moveDown;
    for (int32_t outer = 0; outer < 4; outer++) {
        for (int32_t inner = 0; inner < 4; inner++) {
            frame.checkInterrupt();
            const int32_t first = backward ? 3 - outer : outer;
            const int32_t second = backward ? 3 - inner : inner;
            // Down walks rows outside: (column, row) = (second, first).
            const int32_t column = direction == Direction::Down ? second : first;
            const int32_t row = direction == Direction::Down ? first : second;
            ScriptInstance* board = boardOf(self, frame.env());
            frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(
                stepName, board, tileAt(frame, board, column, row));
        }
    }
    ScriptInstance* board = boardOf(self, frame.env());
    if (manager::numMoves.get(self) > 0)
        frame.callMethod<TaggedValue(ScriptInstance*)>(GridNames::createRandomCell, board);
    frame.callMethod<TaggedValue(ScriptInstance*)>(GridNames::unstackAll, board);
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::checkWin, self);
}

}  // namespace

TaggedValue GameManager::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    manager::score.set(self, 0);
    manager::maxscore.set(self, 0);
    manager::numMoves.set(self, 0);
    manager::isPause.set(self, false);
    manager::grade.set(self, 2);
    frame.constructSuper(self);
    ScriptInstance* cls = classOf(frame, Abc::GameManager::kName);
    if (manager::_instance.get(cls) != nullptr)
        frame.throwValue(frame.value(frame.text("Error: GameManager now exist")));
    manager::_instance.set(cls, self);
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::init, self);
    return kUndefinedValue;
}

ScriptInstance* GameManager::static_getInstance(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* instance = manager::_instance.get(cls))
        return instance;
    return construct(frame, Abc::GameManager::kName);
}

TaggedValue GameManager::init(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    manager::grid.set(self, construct(frame, Abc::Grid::kName));
    return kUndefinedValue;
}

TaggedValue GameManager::upPressed(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    moveAll(frame, self, Direction::Up);
    return kUndefinedValue;
}

TaggedValue GameManager::downPressed(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    moveAll(frame, self, Direction::Down);
    return kUndefinedValue;
}

TaggedValue GameManager::rightPressed(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    moveAll(frame, self, Direction::Right);
    return kUndefinedValue;
}

TaggedValue GameManager::leftPressed(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    moveAll(frame, self, Direction::Left);
    return kUndefinedValue;
}

bool GameManager::hasMovableCells(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    bool moving = false;
    forEachTile(frame, boardOf(self, env),
                [&](ScriptInstance* tile) { moving = moving || truthy(cell::isMoving.get(tile)); });
    return moving;
}

TaggedValue GameManager::checkWin(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* free =
        frame.callMethod<ScriptInstance*(ScriptInstance*)>(GridNames::getFreePositions, boardOf(self, env));
    if (lengthOf(arrayOf(free)) == 0 &&
        frame.callMethod<int32_t(ScriptInstance*)>(ManagerNames::checkContacts, self) == 0)
        frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::onLose, self);
    return kUndefinedValue;
}

// Each adjacent equal pair counts twice; only zero matters.
int32_t GameManager::checkContacts(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* board = boardOf(self, env);
    int32_t count = 0;
    auto valueOf = [&](ScriptInstance* tile) {
        return frame.callMethod<int32_t(ScriptInstance*)>(Abc::Cell::Instance::Name::getValue, tile);
    };
    forEachTile(frame, board, [&](ScriptInstance* tile) {
        const int32_t x = cell::posX.get(tile), y = cell::posY.get(tile);
        const int32_t neighbours[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
        for (const auto& square : neighbours) {
            ScriptInstance* other = tileAt(frame, board, square[0], square[1]);
            if (other != nullptr && valueOf(other) == valueOf(tile))
                count++;
        }
    });
    return count;
}

// ---- A game's start and end ----

// The best on the screen outlives the run: once the stored best is loaded
// (before that a save could only write over it), resigning or exiting the
// application keeps it.
TaggedValue GameManager::startGame(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    manager::isPause.set(self, false);
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::LoadLSO, self);
    const TaggedValue application =
        get(frame, definitionNamed(frame, "zarvo.desktop.NativeApplication"), "nativeApplication");
    listen(frame, application, "deactivate", frame.getProperty(ManagerNames::keepBest, self));
    listen(frame, application, "exiting", frame.getProperty(ManagerNames::keepBest, self));
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::ScreenManager::Instance::Name::showGame,
                                                   screenManager(frame));
    frame.callMethod<TaggedValue(ScriptInstance*, double)>(Abc::SoundManager::Instance::Name::playMusic,
                                                           soundManager(frame), 0.5);
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::onHideInfo, self);
    return kUndefinedValue;
}

// The old tiles go with the tile container that hideGame drops.
TaggedValue GameManager::restart(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    manager::isPause.set(self, false);
    manager::score.set(self, 0);
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::SaveLSO, self);
    manager::grid.set(self, construct(frame, Abc::Grid::kName));
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::Main::Instance::Name::removeInGameListeners,
                                                   mainObject(frame));
    ScriptInstance* screens = screenManager(frame);
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::ScreenManager::Instance::Name::hideGame, screens);
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::ScreenManager::Instance::Name::showGame, screens);
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::onHideInfo, self);
    return kUndefinedValue;
}

TaggedValue GameManager::onHideInfo(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::Main::Instance::Name::addInGameListeners,
                                                   mainObject(frame));
    focusStage(frame);
    frame.callMethod<TaggedValue(ScriptInstance*)>(GridNames::generateCells, boardOf(self, env));
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::updateScore, self);
    return kUndefinedValue;
}

// The panel's texts carry no label; the end windows' best score does, in
// the language of the moment.
TaggedValue GameManager::updateScore(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* screens = screenManager(frame);
    const TaggedValue panel = valueOf(screens::grid.get(screens));
    setText(frame, get(frame, panel, "score"), decimal(frame, manager::score.get(self)));
    if (manager::score.get(self) > manager::maxscore.get(self))
        manager::maxscore.set(self, manager::score.get(self));
    setText(frame, get(frame, panel, "maxscore"), decimal(frame, manager::maxscore.get(self)));
    const TaggedValue windows[] = {valueOf(screens::win.get(screens)), valueOf(screens::lose.get(screens))};
    for (TaggedValue window : windows) {
        setText(frame, get(frame, window, "score"), decimal(frame, manager::score.get(self)));
        String* label = frame.core()->newStringUTF8(isChinese(frame) ? "最高分：" : "BEST: ");
        setText(frame, get(frame, window, "maxScore"),
                frame.core()->concatStrings(label, decimal(frame, manager::maxscore.get(self))));
    }
    return kUndefinedValue;
}

namespace {

constexpr const char* kStoreName = "gam204";

TaggedValue openStore(CompiledFrame& frame) {
    return callPublic(frame, definitionNamed(frame, "zarvo.net.SharedObject"), "getLocal",
                      frame.value(frame.text(kStoreName)));
}

TaggedValue storeData(CompiledFrame& frame, ScriptInstance* store) {
    if (store == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return get(frame, frame.value(store), "data");
}

ScriptInstance* storeOf(TaggedValue value) {
    return Nerith::scriptObjectOf(objectSlotValue(value));
}

// so = SharedObject.getLocal("gam204"); an error there leaves `so` as it
// was and answers false.
bool openStoreInto(CompiledFrame& frame, ScriptInstance* self) {
    return Nerith::tryCatch(
        frame.core(), Nerith::TryFrame::kCatchAll,
        [&] {
            manager::so.set(self, storeOf(openStore(frame)));
            return manager::so.get(self) != nullptr;
        },
        [](Nerith::Exception*) { return false; });
}

}  // namespace

// A stored best at least as high stays; an absent one compares false. A
// store that cannot be opened is not written: the game runs on.
TaggedValue GameManager::SaveLSO(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* opened = manager::so.get(self);
    const TaggedValue stored =
        opened != nullptr ? get(frame, storeData(frame, opened), "maxscore") : kUndefinedValue;
    const TaggedValue best = frame.value(manager::maxscore.get(self));
    if (Nerith::aotGreaterOrEqual(stored, best))
        return kUndefinedValue;
    if (!openStoreInto(frame, self))
        return kUndefinedValue;
    const TaggedValue store = frame.value(manager::so.get(self));
    put(frame, get(frame, store, "data"), "maxscore", best);
    callPublic(frame, store, "flush", frame.value(0));
    callPublic(frame, store, "close");
    return kUndefinedValue;
}

// A store that cannot be opened leaves the best at 0 for the run: the save
// and the close need an open store, so both are skipped.
TaggedValue GameManager::LoadLSO(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    openStoreInto(frame, self);
    ScriptInstance* store = manager::so.get(self);
    if (store == nullptr)
        return kUndefinedValue;
    if (Nerith::isNullOrUndefined(get(frame, frame.value(store), "data"))) {
        frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::SaveLSO, self);
    } else {
        manager::maxscore.set(self, Nerith::aotToInt(get(frame, storeData(frame, store), "maxscore")));
        frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::updateScore, self);
    }
    callPublic(frame, frame.value(manager::so.get(self)), "close");
    return kUndefinedValue;
}

namespace {

// The end of a game: the best saved, input stopped, the window shown, an
// interstitial asked for, the score reported half a second later.
void endGame(CompiledFrame& frame, ScriptInstance* self, uint32_t showWindow, bool isWin) {
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::SaveLSO, self);
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::Main::Instance::Name::removeInGameListeners,
                                                   mainObject(frame));
    frame.callMethod<TaggedValue(ScriptInstance*)>(showWindow, screenManager(frame));
    ScriptInstance* ads = classOf(frame, Abc::AdManager::kName);
    const TaggedValue fallback = frame.getProperty(Abc::AdManager::Static::Name::showAdnetIntesrtitial, ads);
    frame.callProperty(Abc::AdManager::Static::Name::showPromoboard, frame.value(ads), fallback);
    setTimeout(frame, frame.getProperty(ManagerNames::submitScore, self), 500, {frame.value(isWin)});
}

}  // namespace

TaggedValue GameManager::onWin(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    endGame(frame, self, Abc::ScreenManager::Instance::Name::showWin, true);
    return kUndefinedValue;
}

TaggedValue GameManager::onLose(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    endGame(frame, self, Abc::ScreenManager::Instance::Name::showLose, false);
    return kUndefinedValue;
}

// The number the end window shows, which the last pop has updated: the best
// is kept again with those points (the save at the end came before them).
TaggedValue GameManager::submitScore(ScriptInstance* self, bool isWin, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::SaveLSO, self);
    ScriptInstance* screens = screenManager(frame);
    const TaggedValue window = valueOf(isWin ? screens::win.get(screens) : screens::lose.get(screens));
    const double shown = toNumber(get(frame, get(frame, window, "score"), "text"));
    frame.callMethod<TaggedValue(ScriptInstance*, double)>(Abc::Preloader::Static::Name::submitScore,
                                                           classOf(frame, Abc::Preloader::kName), shown);
    return kUndefinedValue;
}

TaggedValue GameManager::keepBest(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*)>(ManagerNames::SaveLSO, self);
    return kUndefinedValue;
}

// The button shown is the one that switches to the other state.
TaggedValue GameManager::switchSounds(ScriptInstance*, bool on, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* sounds = soundManager(frame);
    sounds::allowSFX.set(sounds, on);
    sounds::allowSounds.set(sounds, on);
    frame.callMethod<TaggedValue(ScriptInstance*, double)>(Abc::SoundManager::Instance::Name::playMusic,
                                                           soundManager(frame), 0.5);
    ScriptInstance* screens = screenManager(frame);
    const TaggedValue panel = valueOf(screens::grid.get(screens));
    put(frame, get(frame, panel, "sndOff"), "visible", frame.value(!on));
    put(frame, get(frame, panel, "sndOn"), "visible", frame.value(on));
    return kUndefinedValue;
}

}  // namespace Game::GameAbc::Compiled
