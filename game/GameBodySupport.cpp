#include "game/GameBodySupport.h"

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

TaggedValue definitionNamed(CompiledFrame& frame, const char* qualifiedName) {
    return static_cast<PlayerScript::PlayerToplevel*>(frame.toplevel())
        ->getDefinitionByName(frame.text(qualifiedName));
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

void setTimeout(CompiledFrame& frame, TaggedValue closure, double delay, TaggedValue first,
                TaggedValue second) {
    frame.call(definitionNamed(frame, "zarvo.utils.setTimeout"), kNullObjectValue, closure, delay, first,
               second);
}

void tweenTo(CompiledFrame& frame, ScriptInstance* target, double duration, ScriptInstance* vars) {
    const TaggedValue fullTween = definitionNamed(frame, "com.tweening.FullTween");
    callPublic(frame, fullTween, "to", {frame.value(target), frame.value(duration), frame.value(vars)});
}

double random(CompiledFrame& frame) {
    const TaggedValue math =
        frame.toplevel()->builtinClass(Nerith::CoreLibraryAbc::Math::kClassId)->toValue();
    return toNumber(callPublic(frame, math, "random"));
}

TaggedValue callPublic(CompiledFrame& frame, TaggedValue object, const char* name,
                       std::initializer_list<TaggedValue> args) {
    TaggedValue argv[8] = {object};
    uint32_t count = 0;
    for (TaggedValue arg : args)
        argv[++count] = arg;
    const TaggedValue function = get(frame, object, name);
    return frame.toplevel()->callValue(function, count, argv);
}

ScriptInstance* construct(CompiledFrame& frame, uint32_t className) {
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(className)));
}

}  // namespace Game::bodies
