#include "game/GameBodySupport.h"

#include <cstdio>
#include <cstdlib>

#include "CoreLibraryConstants.h"
#include "GameGlue.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/Toplevel.h"
#include "vm/objects/ClassClosure.h"

namespace Game::bodies {

namespace {

ScriptInstance* singletonOf(CompiledFrame& frame, uint32_t className, uint32_t getInstanceName) {
    ScriptInstance* cls = classOf(frame, className);
    return frame.callMethod<ScriptInstance*(ScriptInstance*)>(getInstanceName, cls);
}

}  // namespace

ScriptInstance* gameManager(CompiledFrame& frame) {
    return singletonOf(frame, Abc::GameManager::kName, Abc::GameManager::Static::Name::getInstance);
}

ScriptInstance* screenManager(CompiledFrame& frame) {
    return singletonOf(frame, Abc::ScreenManager::kName, Abc::ScreenManager::Static::Name::getInstance);
}

ScriptInstance* soundManager(CompiledFrame& frame) {
    return singletonOf(frame, Abc::SoundManager::kName, Abc::SoundManager::Static::Name::getInstance);
}

ScriptInstance* mainObject(CompiledFrame& frame) {
    return singletonOf(frame, Abc::Main::kName, Abc::Main::Static::Name::getInstance);
}

ScriptInstance* controllerObject(CompiledFrame& frame) {
    return singletonOf(frame, Abc::Controller::kName, Abc::Controller::Static::Name::getInstance);
}

bool isChinese(CompiledFrame& frame) {
    return preloader::is_cn.get(classOf(frame, Abc::Preloader::kName));
}

namespace {

// Calls pass their arguments in a stack array, where the collector's stack
// scan sees them; a call with more is a fault of the calling body.
constexpr size_t kMaxCallArguments = 16;

void checkArgumentCount(size_t count) {
    if (count > kMaxCallArguments) {
        std::fprintf(stderr, "game: a call passes %zu arguments, more than the %zu a body may pass\n", count,
                     kMaxCallArguments);
        std::abort();
    }
}

}  // namespace

void setTimeout(CompiledFrame& frame, TaggedValue closure, double delay,
                std::initializer_list<TaggedValue> rest) {
    TaggedValue argv[kMaxCallArguments + 3] = {kNullObjectValue, closure, frame.value(delay)};
    checkArgumentCount(rest.size());
    uint32_t count = 2;
    for (TaggedValue arg : rest)
        argv[++count] = arg;
    frame.toplevel()->callValue(definitionNamed(frame, "zarvo.utils.setTimeout"), count, argv);
}

void tweenTo(CompiledFrame& frame, ScriptInstance* target, double duration, ScriptInstance* vars) {
    const TaggedValue fullTween = definitionNamed(frame, "com.tweening.FullTween");
    callPublic(frame, fullTween, "to", frame.value(target), frame.value(duration), frame.value(vars));
}

double random(CompiledFrame& frame) {
    const TaggedValue math =
        frame.toplevel()->builtinClass(Nerith::CoreLibraryAbc::Math::kClassId)->toValue();
    return toNumber(callPublic(frame, math, "random"));
}

ScriptInstance* tileAt(CompiledFrame& frame, ScriptInstance* grid, int32_t x, int32_t y) {
    return frame.callMethod<ScriptInstance*(ScriptInstance*, TaggedValue, TaggedValue)>(
        Abc::Grid::Instance::Name::getCellAt, grid, frame.value(x), frame.value(y));
}

int32_t tileValue(CompiledFrame& frame, ScriptInstance* tile) {
    return frame.callMethod<int32_t(ScriptInstance*)>(Abc::Cell::Instance::Name::getValue, tile);
}

ScriptInstance* construct(CompiledFrame& frame, uint32_t className) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(className)));
}

void setText(CompiledFrame& frame, TaggedValue field, String* text) {
    put(frame, field, "text", frame.value(text));
}

String* decimal(CompiledFrame& frame, int32_t value) {
    return stringOf(frame, frame.value(value));
}

void listen(CompiledFrame& frame, TaggedValue target, const char* type, TaggedValue listener) {
    callPublic(frame, target, "addEventListener", frame.value(frame.text(type)), listener);
}

void unlisten(CompiledFrame& frame, TaggedValue target, const char* type, TaggedValue listener) {
    callPublic(frame, target, "removeEventListener", frame.value(frame.text(type)), listener);
}

TaggedValue mainStage(CompiledFrame& frame) {
    return get(frame, frame.value(mainObject(frame)), "stage");
}

void focusStage(CompiledFrame& frame) {
    const TaggedValue stage = mainStage(frame);
    put(frame, stage, "focus", stage);
}

}  // namespace Game::bodies
