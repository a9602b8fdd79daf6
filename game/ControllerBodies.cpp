// The compiled bodies of Controller: the keys of a game. A move happens when
// its arrow key is released, once per release; R restarts.
#include "GameGlue.h"
#include "game/GameBodySupport.h"

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;
namespace ManagerNames = Abc::GameManager::Instance::Name;

// The key codes and what their release does; each is its own test.
struct KeyAction {
    int32_t keyCode;
    uint32_t managerMethod;
};
constexpr KeyAction kKeyActions[] = {
    {82, ManagerNames::restart},       // R
    {38, ManagerNames::upPressed},     // up arrow
    {39, ManagerNames::rightPressed},  // right arrow
    {40, ManagerNames::downPressed},   // down arrow
    {37, ManagerNames::leftPressed},   // left arrow
};

}  // namespace

TaggedValue Controller::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    controller::up_pressed.set(self, Nerith::kFalseValue);
    controller::left_pressed.set(self, Nerith::kFalseValue);
    controller::right_pressed.set(self, Nerith::kFalseValue);
    controller::down_pressed.set(self, Nerith::kFalseValue);
    frame.constructSuper(self);
    ScriptInstance* cls = classOf(frame, Abc::Controller::kName);
    if (controller::_instance.get(cls) != nullptr)
        frame.throwValue(frame.value(frame.text("Error: WindowController now exist")));
    controller::_instance.set(cls, self);
    controller::main.set(self, mainObject(frame));
    return kUndefinedValue;
}

ScriptInstance* Controller::static_getInstance(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* instance = controller::_instance.get(cls))
        return instance;
    return construct(frame, Abc::Controller::kName);
}

TaggedValue Controller::keyPressed(ScriptInstance*, ScriptInstance*, MethodEnv*) {
    return kUndefinedValue;
}

TaggedValue Controller::keyReleased(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    const double keyCode = toNumber(get(frame, frame.value(event), "keyCode"));
    for (const KeyAction& action : kKeyActions) {
        if (keyCode == action.keyCode)
            frame.callMethod<TaggedValue(ScriptInstance*)>(action.managerMethod, gameManager(frame));
    }
    return kUndefinedValue;
}

}  // namespace Game::GameAbc::Compiled
