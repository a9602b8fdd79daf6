// The compiled bodies of Grid: the tiles on the board, found by square; the
// free squares column by column; a new random tile; and the one-tile step
// of a move toward an edge, the four directions one procedure on two axes.
#include "GameGlue.h"
#include "game/GameBodySupport.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/ClassClosure.h"

#include <cmath>

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;
namespace CellNames = Abc::Cell::Instance::Name;

constexpr int32_t kLastSquare = 3;

ScriptInstance* cellsOf(ScriptInstance* self) {
    return grid::cells.get(self);
}

// An element of the list taken as a tile: TypeError 1034 for another
// object, the null-reference error for null or undefined.
ScriptInstance* asTile(CompiledFrame& frame, TaggedValue element) {
    if (Nerith::isNullOrUndefined(element))
        Nerith::aotThrowNullOrUndefined(frame.env(), element);
    Nerith::ClassClosure* cellClass = classOf(frame, Abc::Cell::kName)->asClassClosure();
    return Nerith::scriptObjectOf(cellClass->coerce(element));
}

void setPosition(CompiledFrame& frame, ScriptInstance* tile, TaggedValue x, TaggedValue y) {
    frame.callMethod<TaggedValue(ScriptInstance*, TaggedValue, TaggedValue)>(CellNames::setPosition, tile, x,
                                                                             y);
}

// One move step. `alongX`: the tile slides along its row (the column
// changes); `towardHigh`: toward column or row 3.
void step(CompiledFrame& frame, ScriptInstance* self, ScriptInstance* tile, bool alongX, bool towardHigh) {
    if (tile == nullptr)
        return;
    const int32_t p = alongX ? cell::posX.get(tile) : cell::posY.get(tile);
    const int32_t fixed = alongX ? cell::posY.get(tile) : cell::posX.get(tile);
    const int32_t edge = towardHigh ? kLastSquare : 0;
    const int32_t inward = towardHigh ? -1 : 1;
    if (p == edge)
        return;
    auto at = [&](int32_t along) {
        return alongX ? tileAt(frame, self, along, fixed) : tileAt(frame, self, fixed, along);
    };
    // The first free square from the edge, or the tile's own.
    int32_t i = edge;
    int32_t a = i;
    for (;;) {
        frame.checkInterrupt();
        a = i;
        if (at(i) == nullptr)
            break;
        if (towardHigh ? !(i > p) : !(i < p))
            break;
        i += inward;
    }
    if (alongX)
        setPosition(frame, tile, frame.value(a), frame.value(fixed));
    else
        setPosition(frame, tile, frame.value(fixed), frame.value(a));
    // The partner is the tile just beyond the target, toward the edge.
    const int32_t beyond = a - inward;
    if (!(towardHigh ? a < kLastSquare : a > 0) || cell::isStacked.get(tile))
        return;
    if (tileValue(frame, at(beyond)) != tileValue(frame, tile) || cell::isStacked.get(at(beyond)))
        return;
    frame.callMethod<TaggedValue(ScriptInstance*)>(CellNames::stack, at(beyond));
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(Abc::Grid::Instance::Name::removeCell,
                                                                    self, tile);
}

}  // namespace

TaggedValue Grid::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    grid::cells.set(self, newArray(frame));
    return kUndefinedValue;
}

TaggedValue Grid::generateCells(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::Grid::Instance::Name::createRandomCell, self);
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::Grid::Instance::Name::createRandomCell, self);
    return kUndefinedValue;
}

TaggedValue Grid::createTestCells(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue cellClass = frame.getDefinition(Abc::Cell::kName);
    frame.construct(cellClass, 2, 1, 1);
    frame.construct(cellClass, 2, 1, 0);
    frame.construct(cellClass, 2, 1, 2);
    return kUndefinedValue;
}

// The first and last free squares are each chosen half as often as any
// other: the index is rounded.
TaggedValue Grid::createRandomCell(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* free =
        frame.callMethod<ScriptInstance*(ScriptInstance*)>(Abc::Grid::Instance::Name::getFreePositions, self);
    const uint32_t count = lengthOf(arrayOf(free));
    if (count == 0)
        return kUndefinedValue;
    const double index = std::floor(random(frame) * double(count - 1) + 0.5);
    const TaggedValue position = frame.getIndex(frame.value(free), int32_t(index));
    const int32_t value = random(frame) < 0.9 ? 2 : 4;
    frame.construct(frame.getDefinition(Abc::Cell::kName), value, get(frame, position, "x"),
                    get(frame, position, "y"));
    return kUndefinedValue;
}

ScriptInstance* Grid::getFreePositions(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* free = newArray(frame);
    for (double i = 0; i < 4; i++) {
        for (double j = 0; j < 4; j++) {
            frame.checkInterrupt();
            if (frame.callMethod<ScriptInstance*(ScriptInstance*, TaggedValue, TaggedValue)>(
                    Abc::Grid::Instance::Name::getCellAt, self, frame.value(i), frame.value(j)) != nullptr)
                continue;
            ScriptInstance* position = newObject(frame);
            put(frame, frame.value(position), "x", frame.value(i));
            put(frame, frame.value(position), "y", frame.value(j));
            push(arrayOf(free), frame.value(position));
        }
    }
    return free;
}

TaggedValue Grid::moveUp(ScriptInstance* self, ScriptInstance* cell, MethodEnv* env) {
    CompiledFrame frame(env);
    step(frame, self, cell, false, false);
    return kUndefinedValue;
}

TaggedValue Grid::moveDown(ScriptInstance* self, ScriptInstance* cell, MethodEnv* env) {
    CompiledFrame frame(env);
    step(frame, self, cell, false, true);
    return kUndefinedValue;
}

TaggedValue Grid::moveLeft(ScriptInstance* self, ScriptInstance* cell, MethodEnv* env) {
    CompiledFrame frame(env);
    step(frame, self, cell, true, false);
    return kUndefinedValue;
}

TaggedValue Grid::moveRight(ScriptInstance* self, ScriptInstance* cell, MethodEnv* env) {
    CompiledFrame frame(env);
    step(frame, self, cell, true, true);
    return kUndefinedValue;
}

TaggedValue Grid::removeCell(ScriptInstance* self, ScriptInstance* cell, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* cells = arrayOf(cellsOf(self));
    if (cells == nullptr)
        Nerith::aotThrowNullReference(env);
    // cells.indexOf(cell, 0): the first strictly equal element.
    const TaggedValue wanted = frame.value(cell);
    for (uint32_t k = 0; k < lengthOf(cells); k++) {
        if (Nerith::aotStrictEquals(at(cells, k), wanted)) {
            removeAt(frame, cells, k);
            frame.callMethod<TaggedValue(ScriptInstance*)>(CellNames::free, cell);
            break;
        }
    }
    return kUndefinedValue;
}

// The bounds first, compared as script compares them; then the first tile
// whose square equals (x, y) loosely (the int 2 equals the Number 2).
ScriptInstance* Grid::getCellAt(ScriptInstance* self, TaggedValue x, TaggedValue y, MethodEnv* env) {
    CompiledFrame frame(env);
    const double nx = toNumber(x), ny = toNumber(y);
    if (nx > kLastSquare || nx < 0 || ny > kLastSquare || ny < 0)
        return nullptr;
    ScriptInstance* found = nullptr;
    frame.forEachValue(frame.value(cellsOf(self)), [&](TaggedValue element) {
        if (found != nullptr)
            return;
        ScriptInstance* tile = asTile(frame, element);
        if (Nerith::aotEquals(frame.rec(), frame.value(cell::posX.get(tile)), x) &&
            Nerith::aotEquals(frame.rec(), frame.value(cell::posY.get(tile)), y))
            found = tile;
    });
    return found;
}

TaggedValue Grid::unstackAll(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.forEachValue(frame.value(cellsOf(self)),
                       [&](TaggedValue element) { cell::isStacked.set(asTile(frame, element), false); });
    return kUndefinedValue;
}

TaggedValue Grid::traceGrid(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return kUndefinedValue;
}

}  // namespace Game::GameAbc::Compiled
