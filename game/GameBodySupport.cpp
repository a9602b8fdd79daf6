#include "game/GameBodySupport.h"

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

void tweenTo(CompiledFrame& frame, ScriptInstance* target, double duration, ScriptInstance* vars) {
    const TaggedValue fullTween = definitionNamed(frame, "com.tweening.FullTween");
    callPublic(frame, fullTween, "to", frame.value(target), frame.value(duration), frame.value(vars));
}

ScriptInstance* tileAt(CompiledFrame& frame, ScriptInstance* grid, int32_t x, int32_t y) {
    return frame.callMethod<ScriptInstance*(ScriptInstance*, TaggedValue, TaggedValue)>(
        Abc::Grid::Instance::Name::getCellAt, grid, frame.value(x), frame.value(y));
}

int32_t tileValue(CompiledFrame& frame, ScriptInstance* tile) {
    return frame.callMethod<int32_t(ScriptInstance*)>(Abc::Cell::Instance::Name::getValue, tile);
}

void setText(CompiledFrame& frame, TaggedValue field, String* text) {
    put(frame, field, "text", frame.value(text));
}

TaggedValue mainStage(CompiledFrame& frame) {
    return get(frame, frame.value(mainObject(frame)), "stage");
}

void focusStage(CompiledFrame& frame) {
    const TaggedValue stage = mainStage(frame);
    put(frame, stage, "focus", stage);
}

}  // namespace Game::bodies
