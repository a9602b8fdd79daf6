// The compiled bodies of ScreenManager: the one instance, made once and
// reached through getInstance. Its pieces (the panel, the tile container,
// the windows, their captions and buttons) need the text fields and the
// symbol children of the display classes, which are not built yet: those
// members raise Error 1001 as a pending body does.
#include "GameGlue.h"
#include "game/GameBodySupport.h"
#include "vm/exec/CompiledBodyPending.h"

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;

constexpr auto kInstance = Nerith::slotField<ScriptInstance*>(Abc::ScreenManager::Static::kAnchor,
                                                              Abc::ScreenManager::Static::Offset::_instance);
constexpr auto kMain = Nerith::slotField<ScriptInstance*>(Abc::ScreenManager::Instance::kAnchor,
                                                          Abc::ScreenManager::Instance::Offset::main);

}  // namespace

TaggedValue ScreenManager::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    ScriptInstance* cls = classOf(frame, Abc::ScreenManager::kName);
    if (kInstance.get(cls) != nullptr)
        frame.throwValue(frame.value(frame.text("Error: ScreenManager now exist")));
    kInstance.set(cls, self);
    ScriptInstance* mainClass = classOf(frame, Abc::Main::kName);
    kMain.set(self, frame.callMethod<ScriptInstance*(ScriptInstance*)>(Abc::Main::Static::Name::getInstance,
                                                                       mainClass));
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::ScreenManager::Instance::Name::init, self);
    return kUndefinedValue;
}

ScriptInstance* ScreenManager::static_getInstance(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* instance = kInstance.get(cls))
        return instance;
    return construct(frame, Abc::ScreenManager::kName);
}

// ---- Waiting for text fields and symbol children ----

TaggedValue ScreenManager::init(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/init");
}

TaggedValue ScreenManager::addEventListeners(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/addEventListeners");
}

TaggedValue ScreenManager::showGame(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/showGame");
}

TaggedValue ScreenManager::hideGame(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/hideGame");
}

TaggedValue ScreenManager::showInfo(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/showInfo");
}

TaggedValue ScreenManager::hideInfo(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/hideInfo");
}

TaggedValue ScreenManager::showWin(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/showWin");
}

TaggedValue ScreenManager::hideWin(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/hideWin");
}

TaggedValue ScreenManager::showLose(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/showLose");
}

TaggedValue ScreenManager::hideLose(ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/hideLose");
}

TaggedValue ScreenManager::onOption(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onOption");
}

TaggedValue ScreenManager::onLeaderboard(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onLeaderboard");
}

TaggedValue ScreenManager::onShowHome(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onShowHome");
}

TaggedValue ScreenManager::onShare(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onShare");
}

TaggedValue ScreenManager::onRestartLose(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onRestartLose");
}

TaggedValue ScreenManager::onSndOn(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onSndOn");
}

TaggedValue ScreenManager::onSndOff(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onSndOff");
}

TaggedValue ScreenManager::onRestartWin(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onRestartWin");
}

TaggedValue ScreenManager::onRestartPause(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onRestartPause");
}

TaggedValue ScreenManager::onKeepPlaying(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onKeepPlaying");
}

TaggedValue ScreenManager::onHideInfo(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    Nerith::compiledBodyPending(env, "ScreenManager/onHideInfo");
}

}  // namespace Game::GameAbc::Compiled
