// The compiled bodies of Cell: a tile's value and the picture that shows it,
// its square, and its animations through the tweening library: appearing
// 500 ms after it is made, sliding 0.1 s plus 0.1 s a square, and the pop of
// a merge, after which the merged value joins the score.
#include <cmath>

#include "GameGlue.h"
#include "game/GameBodySupport.h"
#include "vm/library/collections/ArrayObject.h"

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;
namespace CellNames = Abc::Cell::Instance::Name;

constexpr int32_t kUnplaced = -1;
constexpr int32_t kLargestPicture = 2048;
constexpr double kAppearDelayMs = 500;
constexpr double kPopShift = 5;

// The pictures of the values up to 2048, in the order of `numbers`.
constexpr uint32_t kPictureClasses[] = {Abc::mc2::kName,    Abc::mc4::kName,   Abc::mc8::kName,
                                        Abc::mc16::kName,   Abc::mc32::kName,  Abc::mc64::kName,
                                        Abc::mc128::kName,  Abc::mc256::kName, Abc::mc512::kName,
                                        Abc::mc1024::kName, Abc::mc2048::kName};

TaggedValue numbersArray(CompiledFrame& frame, std::initializer_list<double> numbers) {
    ScriptInstance* array = newArray(frame);
    for (double number : numbers)
        push(arrayOf(array), frame.value(number));
    return frame.value(array);
}

void countMove(CompiledFrame& frame) {
    ScriptInstance* manager = gameManager(frame);
    manager::numMoves.set(manager, manager::numMoves.get(manager) + 1);
}

TaggedValue boundMethod(CompiledFrame& frame, ScriptInstance* self, uint32_t name) {
    return frame.getProperty(name, self);
}

// {x: positions[x], y: positionsY[y], onComplete: handler, onCompleteParams: []}
ScriptInstance* slideVars(CompiledFrame& frame, ScriptInstance* self, TaggedValue x, TaggedValue y,
                          uint32_t handler) {
    ScriptInstance* vars = newObject(frame);
    const TaggedValue v = frame.value(vars);
    put(frame, v, "x", getKey(frame, frame.value(cell::positions.get(self)), x));
    put(frame, v, "y", getKey(frame, frame.value(cell::positionsY.get(self)), y));
    put(frame, v, "onComplete", boundMethod(frame, self, handler));
    put(frame, v, "onCompleteParams", frame.value(newArray(frame)));
    return vars;
}

double slideDuration(ScriptInstance* self, TaggedValue x, TaggedValue y) {
    const double dx = std::fabs(toNumber(x) - cell::posX.get(self));
    const double dy = std::fabs(toNumber(y) - cell::posY.get(self));
    return 0.1 + (dx + dy) * 0.1;
}

// The pop of a merge and its way back: the picture scaled about its origin
// while shifted, so that a picture drawn from its top-left corner grows
// about its centre.
ScriptInstance* popVars(CompiledFrame& frame, ScriptInstance* picture, double shift, double scale) {
    ScriptInstance* vars = newObject(frame);
    const TaggedValue v = frame.value(vars);
    const TaggedValue p = frame.value(picture);
    put(frame, v, "x", frame.value(toNumber(get(frame, p, "x")) + shift));
    put(frame, v, "y", frame.value(toNumber(get(frame, p, "y")) + shift));
    put(frame, v, "scaleX", frame.value(scale));
    put(frame, v, "scaleY", frame.value(scale));
    return vars;
}

void removeFromParent(CompiledFrame& frame, ScriptInstance* child) {
    const TaggedValue parent = get(frame, frame.value(child), "parent");
    if (!Nerith::isNullOrUndefined(parent))
        callPublic(frame, parent, "removeChild", frame.value(child));
}

}  // namespace

TaggedValue Cell::constructor(ScriptInstance* self, TaggedValue value, TaggedValue x, TaggedValue y,
                              MethodEnv* env) {
    CompiledFrame frame(env);
    cell::posX.set(self, kUnplaced);
    cell::posY.set(self, kUnplaced);
    cell::isMoving.set(self, Nerith::booleanValue(false));
    cell::value.set(self, 2);
    cell::positions.set(self, Nerith::scriptObjectOf(numbersArray(frame, {204, 324, 444, 564})));
    cell::positionsY.set(self, Nerith::scriptObjectOf(numbersArray(frame, {444, 604, 764, 924})));
    ScriptInstance* clips = newArray(frame);
    for (uint32_t picture : kPictureClasses)
        push(arrayOf(clips), frame.value(construct(frame, picture)));
    cell::clips.set(self, clips);
    cell::numbers.set(
        self, Nerith::scriptObjectOf(numbersArray(frame, {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048})));
    frame.constructSuper(self);

    frame.callMethod<TaggedValue(ScriptInstance*, int32_t)>(CellNames::setValue, self,
                                                            Nerith::aotToInt(value));
    frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, TaggedValue)>(CellNames::setPosition, self, x,
                                                                             y);
    callPublic(frame, frame.value(screens::cells.get(screenManager(frame))), "addChild", frame.value(self));
    push(arrayOf(grid::cells.get(manager::grid.get(gameManager(frame)))), frame.value(self));
    return kUndefinedValue;
}

TaggedValue Cell::setValue(ScriptInstance* self, int32_t v, MethodEnv* env) {
    CompiledFrame frame(env);
    cell::value.set(self, v);
    if (ScriptInstance* shown = cell::mc.get(self))
        removeFromParent(frame, shown);
    ScriptInstance* picture = nullptr;
    if (v > kLargestPicture) {
        picture = construct(frame, Abc::mcOther::kName);
        cell::mc.set(self, picture);
        const TaggedValue digits = frame.value(stringOf(frame, frame.value(v)));
        put(frame, get(frame, frame.value(picture), "cifra"), "text", digits);
    } else {
        Nerith::ArrayObject* numbers = arrayOf(cell::numbers.get(self));
        int32_t index = -1;
        for (uint32_t i = 0; i < lengthOf(numbers) && index < 0; i++) {
            if (Nerith::aotStrictEquals(at(numbers, i), frame.value(v)))
                index = int32_t(i);
        }
        const TaggedValue found =
            index >= 0 ? at(arrayOf(cell::clips.get(self)), uint32_t(index)) : kUndefinedValue;
        Nerith::ClassClosure* clipClass =
            Nerith::scriptObjectOf(frame.getDefinition(Abc::Referenced::MovieClip))->asClassClosure();
        picture = Nerith::scriptObjectOf(objectSlotValue(clipClass->coerce(found)));
        cell::mc.set(self, picture);
    }
    callPublic(frame, frame.value(self), "addChild", frame.value(picture));
    return kUndefinedValue;
}

int32_t Cell::getValue(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return cell::value.get(self);
}

TaggedValue Cell::setPosition(ScriptInstance* self, TaggedValue x, TaggedValue y, MethodEnv* env) {
    CompiledFrame frame(env);
    const bool sameSquare = Nerith::aotEquals(frame.rec(), frame.value(cell::posX.get(self)), x) &&
                            Nerith::aotEquals(frame.rec(), frame.value(cell::posY.get(self)), y);
    if (!sameSquare)
        countMove(frame);
    if (cell::posX.get(self) != kUnplaced && cell::posY.get(self) != kUnplaced) {
        frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, TaggedValue)>(CellNames::move, self, x, y);
    } else {
        const TaggedValue tile = frame.value(self);
        put(frame, tile, "x", getKey(frame, frame.value(cell::positions.get(self)), x));
        put(frame, tile, "y", getKey(frame, frame.value(cell::positionsY.get(self)), y));
        ScriptInstance* picture = cell::mc.get(self);
        if (picture == nullptr)
            Nerith::aotThrowNullReference(env);
        const TaggedValue p = frame.value(picture);
        put(frame, p, "scaleY", frame.value(0.5));
        put(frame, p, "scaleX", frame.value(0.5));
        put(frame, p, "visible", Nerith::booleanValue(false));
        setTimeout(frame, boundMethod(frame, self, CellNames::create), kAppearDelayMs, {x, y});
    }
    cell::posX.set(self, Nerith::aotToInt(x));
    cell::posY.set(self, Nerith::aotToInt(y));
    return kUndefinedValue;
}

TaggedValue Cell::free(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    removeFromParent(frame, self);
    ScriptInstance* picture = cell::mc.get(self);
    if (picture == nullptr)
        Nerith::aotThrowNullReference(env);
    removeFromParent(frame, picture);
    cell::mc.set(self, nullptr);
    return kUndefinedValue;
}

TaggedValue Cell::move(ScriptInstance* self, TaggedValue x, TaggedValue y, MethodEnv* env) {
    CompiledFrame frame(env);
    cell::isMoving.set(self, Nerith::booleanValue(true));
    tweenTo(frame, self, slideDuration(self, x, y), slideVars(frame, self, x, y, CellNames::onMoved));
    return kUndefinedValue;
}

TaggedValue Cell::onMoved(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    cell::isMoving.set(self, Nerith::booleanValue(false));
    return kUndefinedValue;
}

// A tile freed before it appeared has no picture: nothing to show.
TaggedValue Cell::create(ScriptInstance* self, TaggedValue, TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* picture = cell::mc.get(self);
    if (picture == nullptr)
        return kUndefinedValue;
    put(frame, frame.value(picture), "visible", Nerith::booleanValue(true));
    ScriptInstance* vars = newObject(frame);
    put(frame, frame.value(vars), "scaleX", frame.value(1.0));
    put(frame, frame.value(vars), "scaleY", frame.value(1.0));
    tweenTo(frame, picture, 0.1, vars);
    return kUndefinedValue;
}

TaggedValue Cell::moveAndDestroy(ScriptInstance* self, TaggedValue x, TaggedValue y, MethodEnv* env) {
    CompiledFrame frame(env);
    tweenTo(frame, self, slideDuration(self, x, y), slideVars(frame, self, x, y, CellNames::animDestroy));
    return kUndefinedValue;
}

TaggedValue Cell::animDestroy(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(
        Abc::Grid::Instance::Name::removeCell, manager::grid.get(gameManager(frame)), self);
    return kUndefinedValue;
}

TaggedValue Cell::stack(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    countMove(frame);
    cell::isStacked.set(self, true);
    frame.callMethod<TaggedValue(ScriptInstance*, int32_t)>(CellNames::setValue, self,
                                                            cell::value.get(self) * 2);
    if (ScriptInstance* picture = cell::mc.get(self)) {
        ScriptInstance* vars = popVars(frame, picture, -kPopShift, 1.1);
        put(frame, frame.value(vars), "onComplete", boundMethod(frame, self, CellNames::animateBack));
        put(frame, frame.value(vars), "onCompleteParams", frame.value(newArray(frame)));
        tweenTo(frame, picture, 0.2, vars);
    }
    frame.callMethod<TaggedValue(ScriptInstance*, String*, double)>(
        Abc::SoundManager::Instance::Name::playSFX, soundManager(frame), frame.text("stack"), 0.15);
    if (tileValue(frame, self) == kLargestPicture)
        frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::GameManager::Instance::Name::onWin,
                                                       gameManager(frame));
    ScriptInstance* manager = gameManager(frame);
    if (tileValue(frame, self) >= manager::grade.get(manager))
        manager::grade.set(manager, tileValue(frame, self));
    return kUndefinedValue;
}

TaggedValue Cell::animateBack(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* picture = cell::mc.get(self))
        tweenTo(frame, picture, 0.1, popVars(frame, picture, kPopShift, 1));
    ScriptInstance* manager = gameManager(frame);
    manager::score.set(manager, manager::score.get(manager) + tileValue(frame, self));
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::GameManager::Instance::Name::updateScore, manager);
    return kUndefinedValue;
}

}  // namespace Game::GameAbc::Compiled
