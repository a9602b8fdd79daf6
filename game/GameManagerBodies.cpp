// The compiled bodies of GameManager: the one instance and its board, a move
// in each direction (every square visited from the far edge inward, a new
// tile when anything moved or merged), the sliding test and the end-of-move
// test. The start, the score texts, the stored best score and the win and
// loss windows need the screens, which are not built yet: they raise Error
// 1001 as a pending body does.
#include "GameGlue.h"
#include "game/GameBodySupport.h"
#include "vm/exec/CompiledBodyPending.h"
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

ScriptInstance* tileAt(CompiledFrame& frame, ScriptInstance* board, int32_t x, int32_t y) {
    return frame.callMethod<ScriptInstance*(ScriptInstance*, TaggedValue, TaggedValue)>(
        GridNames::getCellAt, board, frame.value(x), frame.value(y));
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

// ---- Waiting for the screens ----

TaggedValue GameManager::startGame(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/startGame");
}

TaggedValue GameManager::restart(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/restart");
}

TaggedValue GameManager::onHideInfo(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/onHideInfo");
}

TaggedValue GameManager::updateScore(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/updateScore");
}

TaggedValue GameManager::SaveLSO(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/SaveLSO");
}

TaggedValue GameManager::LoadLSO(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/LoadLSO");
}

TaggedValue GameManager::onWin(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/onWin");
}

TaggedValue GameManager::onLose(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/onLose");
}

TaggedValue GameManager::submitScore(ScriptInstance*, bool, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/submitScore");
}

TaggedValue GameManager::switchSounds(ScriptInstance*, bool, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "GameManager/switchSounds");
}

}  // namespace Game::GameAbc::Compiled
