// The compiled bodies of ScreenManager: the one instance, made once and
// reached through getInstance; the panel, the tile container and the three
// windows with their captions in the language of the system, their buttons'
// handlers, and each piece put on the stage and taken off through the main
// object.
#include "GameGlue.h"
#include "game/GameBodySupport.h"

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;

constexpr auto kInstance = screens::_instance;
constexpr auto kMain = screens::main;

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

namespace {

namespace ScreenNames = Abc::ScreenManager::Instance::Name;

TaggedValue text(CompiledFrame& frame, const char* chinese, const char* english) {
    return frame.value(frame.core()->newStringUTF8(isChinese(frame) ? chinese : english));
}

void caption(CompiledFrame& frame, TaggedValue field, const char* chinese, const char* english) {
    put(frame, field, "text", text(frame, chinese, english));
}

TaggedValue piece(ScriptInstance* object) {
    return valueOf(object);
}

void call(CompiledFrame& frame, uint32_t name, ScriptInstance* receiver) {
    frame.callMethod<TaggedValue(ScriptInstance*)>(name, receiver);
}

// Main.addObject(object, 0, 0) and Main.removeObject(object).
void addObject(CompiledFrame& frame, ScriptInstance* object) {
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*, int32_t, int32_t)>(
        Abc::Main::Instance::Name::addObject, mainObject(frame), object, 0, 0);
}

void removeObject(CompiledFrame& frame, ScriptInstance* object) {
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(Abc::Main::Instance::Name::removeObject,
                                                                    mainObject(frame), object);
}

// child.addEventListener("click", this.handler)
void onClick(CompiledFrame& frame, ScriptInstance* self, TaggedValue owner, const char* child,
             uint32_t handler) {
    listen(frame, get(frame, owner, child), "click", frame.getProperty(handler, self));
}

void setPause(CompiledFrame& frame, bool paused) {
    manager::isPause.set(gameManager(frame), paused);
}

void restartGame(CompiledFrame& frame) {
    call(frame, Abc::GameManager::Instance::Name::restart, gameManager(frame));
}

// The lose caption by the highest tile made, tested from the top.
struct GradeCaption {
    int32_t atLeast;
    const char* text;
};
constexpr GradeCaption kGradeCaptions[] = {
    {1024, "看不到天朝的太阳了 = ="},
    {512, "连辛亥革命的黎明都没等到……"},
    {256, "天地会的弟兄们，反清复明啊！"},
    {128, "还是朱元璋厉害……"},
    {64, "元人铁蹄果然厉害！"},
    {32, "安史之乱亡我大唐……"},
    {16, "曹贼你还我大汉江山！"},
    {8, "都是赵高害得我！"},
};
constexpr const char* kLowestGradeCaption = "连秦始皇都见不到了T.T";

}  // namespace

TaggedValue ScreenManager::init(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    screens::info.set(self, construct(frame, Abc::window_info::kName));
    screens::win.set(self, construct(frame, Abc::window_win::kName));
    screens::lose.set(self, construct(frame, Abc::window_lose::kName));
    screens::grid.set(self, construct(frame, Abc::mcGrid::kName));
    screens::cells.set(
        self, Nerith::scriptObjectOf(frame.construct(definitionNamed(frame, "zarvo.display.Sprite"))));
    const TaggedValue info = piece(screens::info.get(self)), win = piece(screens::win.get(self)),
                      lose = piece(screens::lose.get(self)), panel = piece(screens::grid.get(self));
    caption(frame, get(frame, info, "panel_title"), "暂停", "PAUSE");
    caption(frame, get(frame, win, "score_title"), "分数", "SCORE");
    caption(frame, get(frame, lose, "score_title"), "分数", "SCORE");
    caption(frame, get(frame, panel, "score_title"), "分数", "SCORE");
    caption(frame, get(frame, panel, "maxscore_title"), "最高分", "BEST");
    caption(frame, get(frame, get(frame, panel, "option_btn"), "btn_title"), "暂停", "OPTION");
    caption(frame, get(frame, get(frame, panel, "leaderboard_btn"), "btn_title"), "排行榜", "HIGH SCORE");
    call(frame, ScreenNames::addEventListeners, self);
    return kUndefinedValue;
}

// A listener already present changes nothing, so showGame may wire again.
// The win window's `keepplaying` gets no handler: a won game ends.
TaggedValue ScreenManager::addEventListeners(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* panel = screens::grid.get(self)) {
        const bool sfx = sounds::allowSFX.get(soundManager(frame));
        put(frame, get(frame, piece(panel), "sndOn"), "visible", frame.value(sfx));
        put(frame, get(frame, piece(panel), "sndOff"), "visible", frame.value(!sfx));
        onClick(frame, self, piece(panel), "sndOff", ScreenNames::onSndOff);
        onClick(frame, self, piece(panel), "sndOn", ScreenNames::onSndOn);
        onClick(frame, self, piece(panel), "option_btn", ScreenNames::onOption);
        onClick(frame, self, piece(panel), "leaderboard_btn", ScreenNames::onLeaderboard);
    }
    if (ScriptInstance* info = screens::info.get(self)) {
        onClick(frame, self, piece(info), "resume_btn", ScreenNames::onHideInfo);
        onClick(frame, self, piece(info), "home_btn", ScreenNames::onShowHome);
        onClick(frame, self, piece(info), "tryagain_btn", ScreenNames::onRestartPause);
    }
    if (ScriptInstance* win = screens::win.get(self)) {
        onClick(frame, self, piece(win), "tryagain_btn", ScreenNames::onRestartWin);
        onClick(frame, self, piece(win), "home_btn", ScreenNames::onShowHome);
        onClick(frame, self, piece(win), "share_btn", ScreenNames::onShare);
    }
    if (ScriptInstance* lose = screens::lose.get(self)) {
        onClick(frame, self, piece(lose), "tryagain_btn", ScreenNames::onRestartLose);
        onClick(frame, self, piece(lose), "home_btn", ScreenNames::onShowHome);
        onClick(frame, self, piece(lose), "share_btn", ScreenNames::onShare);
    }
    return kUndefinedValue;
}

// The tiles above the panel.
TaggedValue ScreenManager::showGame(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    addObject(frame, screens::grid.get(self));
    addObject(frame, screens::cells.get(self));
    call(frame, ScreenNames::addEventListeners, self);
    return kUndefinedValue;
}

TaggedValue ScreenManager::hideGame(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    removeObject(frame, screens::grid.get(self));
    removeObject(frame, screens::cells.get(self));
    screens::grid.set(self, construct(frame, Abc::mcGrid::kName));
    screens::cells.set(
        self, Nerith::scriptObjectOf(frame.construct(definitionNamed(frame, "zarvo.display.Sprite"))));
    return kUndefinedValue;
}

TaggedValue ScreenManager::showInfo(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    setPause(frame, true);
    addObject(frame, screens::info.get(self));
    return kUndefinedValue;
}

TaggedValue ScreenManager::hideInfo(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    setPause(frame, false);
    removeObject(frame, screens::info.get(self));
    focusStage(frame);
    return kUndefinedValue;
}

TaggedValue ScreenManager::showWin(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    caption(frame, get(frame, piece(screens::win.get(self)), "panel_title"), "中华人民共和国万岁！",
            "YOU WIN!");
    addObject(frame, screens::win.get(self));
    return kUndefinedValue;
}

TaggedValue ScreenManager::hideWin(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    removeObject(frame, screens::win.get(self));
    return kUndefinedValue;
}

TaggedValue ScreenManager::showLose(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const char* english = "GAME OVER";
    const char* chinese = kLowestGradeCaption;
    if (isChinese(frame)) {
        const int32_t grade = manager::grade.get(gameManager(frame));
        trace(frame, frame.core()->concatStrings(frame.text("showLose -> grade:"), decimal(frame, grade)));
        for (const GradeCaption& row : kGradeCaptions) {
            if (grade >= row.atLeast) {
                chinese = row.text;
                break;
            }
        }
    }
    caption(frame, get(frame, piece(screens::lose.get(self)), "panel_title"), chinese, english);
    addObject(frame, screens::lose.get(self));
    return kUndefinedValue;
}

TaggedValue ScreenManager::hideLose(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    removeObject(frame, screens::lose.get(self));
    return kUndefinedValue;
}

// ---- The buttons ----

TaggedValue ScreenManager::onOption(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, frame.text("onOption"));
    call(frame, ScreenNames::showInfo, self);
    return kUndefinedValue;
}

TaggedValue ScreenManager::onLeaderboard(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, frame.text("onLeaderboard"));
    call(frame, Abc::Preloader::Static::Name::showLeaderboard, classOf(frame, Abc::Preloader::kName));
    return kUndefinedValue;
}

// Every way home clears the pause and gives the stage the keys.
TaggedValue ScreenManager::onShowHome(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, frame.text("onShowHome"));
    call(frame, ScreenNames::hideWin, self);
    call(frame, ScreenNames::hideLose, self);
    call(frame, ScreenNames::hideInfo, self);
    call(frame, ScreenNames::hideGame, self);
    call(frame, Abc::Main::Instance::Name::showMainmenu, mainObject(frame));
    return kUndefinedValue;
}

TaggedValue ScreenManager::onShare(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, frame.text("onShare"));
    call(frame, Abc::AdManager::Static::Name::rateApp, classOf(frame, Abc::AdManager::kName));
    return kUndefinedValue;
}

TaggedValue ScreenManager::onRestartLose(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    call(frame, ScreenNames::hideLose, self);
    restartGame(frame);
    return kUndefinedValue;
}

TaggedValue ScreenManager::onSndOn(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*, bool)>(Abc::GameManager::Instance::Name::switchSounds,
                                                         gameManager(frame), false);
    return kUndefinedValue;
}

TaggedValue ScreenManager::onSndOff(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*, bool)>(Abc::GameManager::Instance::Name::switchSounds,
                                                         gameManager(frame), true);
    return kUndefinedValue;
}

TaggedValue ScreenManager::onRestartWin(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    call(frame, ScreenNames::hideWin, self);
    restartGame(frame);
    return kUndefinedValue;
}

TaggedValue ScreenManager::onRestartPause(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    call(frame, ScreenNames::hideInfo, self);
    restartGame(frame);
    return kUndefinedValue;
}

// No button calls it: the win window offers no way to continue.
TaggedValue ScreenManager::onKeepPlaying(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    call(frame, ScreenNames::hideWin, self);
    call(frame, Abc::Main::Instance::Name::addInGameListeners, mainObject(frame));
    focusStage(frame);
    return kUndefinedValue;
}

TaggedValue ScreenManager::onHideInfo(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    call(frame, ScreenNames::hideInfo, self);
    return kUndefinedValue;
}

}  // namespace Game::GameAbc::Compiled
