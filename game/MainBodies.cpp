// The compiled bodies of Main: the main object on the stage. It shows the
// main menu and slides its help pages, starts the first game and restarts
// the later ones, wires the keys and swipes of a game on the stage, turns a
// swipe below the top 200 units into a move, and puts objects on the stage
// and takes them off for the other classes.
#include "GameGlue.h"
#include "game/GameBodySupport.h"

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;
namespace MainNames = Abc::Main::Instance::Name;
namespace ManagerNames = Abc::GameManager::Instance::Name;

constexpr double kPageWidth = 768;
constexpr double kPageSlideSeconds = 0.2;
// Strokes that start higher than this do not move tiles.
constexpr double kSwipeTop = 200;

TaggedValue stageOf(CompiledFrame& frame, ScriptInstance* self) {
    return get(frame, frame.value(self), "stage");
}

void callManager(CompiledFrame& frame, uint32_t name) {
    frame.callMethod<TaggedValue(ScriptInstance*)>(name, gameManager(frame));
}

struct MenuButton {
    const char* child;
    uint32_t handler;
};
constexpr MenuButton kMenuButtons[] = {
    {"share_btn", MainNames::shareGame},         {"leaderboard_btn", MainNames::showLeaderboard},
    {"howtoplay_btn", MainNames::howtoplayGame}, {"next_btn", MainNames::nextHelp},
    {"prev2_btn", MainNames::prev2Help},         {"next2_btn", MainNames::next2Help},
    {"play_btn", MainNames::startGame},          {"play2_btn", MainNames::startGame},
};

struct MenuTitle {
    const char* child;
    const char* chinese;
    const char* english;
};
constexpr MenuTitle kMenuTitles[] = {
    {"title1", "欢迎来到", "WELCOME TO"},
    {"title2", "滑动屏幕来移动方块", "SWIPE TO MOVE BLOCK"},
    {"title3", "组合相同的朝代为下一个朝代", "ADD SMAE CHARACTER"},
    {"title4", "一起来玩Tilvarro吧", "LET'S PLAY"},
    {"title5", "当方块都已经填满时，游戏结束", "IT'S OVER WHEN THE BOARD FILLS UP"},
    {"title6", "Ostrevel", "DRAVIN"},
    {"title7", "Ostrevel", "DRAVIN"},
};

// The in-game listeners on the stage, in order: keys to the controller,
// swipes to the main object.
template <class Wire>
void forEachInGameListener(CompiledFrame& frame, ScriptInstance* self, Wire&& wire) {
    const TaggedValue stage = stageOf(frame, self);
    ScriptInstance* keys = controllerObject(frame);
    wire(stage, "keyDown", frame.getProperty(Abc::Controller::Instance::Name::keyPressed, keys));
    wire(stage, "keyUp", frame.getProperty(Abc::Controller::Instance::Name::keyReleased, keys));
    wire(stage, "gestureSwipe", frame.getProperty(MainNames::swipeHandler, self));
}

}  // namespace

TaggedValue Main::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    mainscreen::_instance.set(classOf(frame, Abc::Main::kName), self);
    if (!Nerith::isNullOrUndefined(stageOf(frame, self)))
        frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(MainNames::init, self, nullptr);
    else
        listen(frame, frame.value(self), "addedToStage", frame.getProperty(MainNames::init, self));
    return kUndefinedValue;
}

ScriptInstance* Main::static_getInstance(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* instance = mainscreen::_instance.get(cls))
        return instance;
    return construct(frame, Abc::Main::kName);
}

TaggedValue Main::init(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    unlisten(frame, frame.value(self), "addedToStage", frame.getProperty(MainNames::init, self));
    frame.callMethod<TaggedValue(ScriptInstance*)>(MainNames::showMainmenu, self);
    return kUndefinedValue;
}

TaggedValue Main::addInGameListeners(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    forEachInGameListener(frame, self, [&](TaggedValue stage, const char* type, TaggedValue listener) {
        listen(frame, stage, type, listener);
    });
    return kUndefinedValue;
}

TaggedValue Main::removeInGameListeners(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    forEachInGameListener(frame, self, [&](TaggedValue stage, const char* type, TaggedValue listener) {
        unlisten(frame, stage, type, listener);
    });
    return kUndefinedValue;
}

// One axis per swipe from the recogniser; an event with both would run both
// moves, the second dropped while the first one's tiles slide.
TaggedValue Main::swipeHandler(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue swipe = frame.value(event);
    if (toNumber(get(frame, swipe, "stageY")) < kSwipeTop)
        return kUndefinedValue;
    const double offsetX = toNumber(get(frame, swipe, "offsetX"));
    if (offsetX == -1)
        callManager(frame, ManagerNames::leftPressed);
    else if (offsetX == 1)
        callManager(frame, ManagerNames::rightPressed);
    const double offsetY = toNumber(get(frame, swipe, "offsetY"));
    if (offsetY == -1)
        callManager(frame, ManagerNames::upPressed);
    else if (offsetY == 1)
        callManager(frame, ManagerNames::downPressed);
    return kUndefinedValue;
}

// A new window each time: the menu opens on the symbol's first page.
TaggedValue Main::showMainmenu(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    mainscreen::ldr.set(self, construct(frame, Abc::window_preloader::kName));
    const TaggedValue menu = valueOf(mainscreen::ldr.get(self));
    for (const MenuButton& button : kMenuButtons)
        listen(frame, get(frame, menu, button.child), "click", frame.getProperty(button.handler, self));
    const bool chinese = isChinese(frame);
    for (const MenuTitle& title : kMenuTitles) {
        setText(frame, get(frame, menu, title.child),
                frame.core()->newStringUTF8(chinese ? title.chinese : title.english));
    }
    callPublic(frame, stageOf(frame, self), "addChild", menu);
    return kUndefinedValue;
}

TaggedValue Main::hideMainmenu(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    if (ScriptInstance* menu = mainscreen::ldr.get(self)) {
        callPublic(frame, stageOf(frame, self), "removeChild", frame.value(menu));
        mainscreen::ldr.set(self, nullptr);
    }
    return kUndefinedValue;
}

TaggedValue Main::shareGame(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, frame.text("shareGame"));
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::AdManager::Static::Name::rateApp,
                                                   classOf(frame, Abc::AdManager::kName));
    return kUndefinedValue;
}

TaggedValue Main::showLeaderboard(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, frame.text("showLeaderboard"));
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::Preloader::Static::Name::showLeaderboard,
                                                   classOf(frame, Abc::Preloader::kName));
    return kUndefinedValue;
}

namespace {

TaggedValue turnPage(ScriptInstance* self, MethodEnv* env, bool forward) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*, bool)>(MainNames::tweenNextHelp, self, forward);
    return kUndefinedValue;
}

}  // namespace

TaggedValue Main::howtoplayGame(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    return turnPage(self, env, true);
}

TaggedValue Main::nextHelp(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    return turnPage(self, env, true);
}

TaggedValue Main::next2Help(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    return turnPage(self, env, true);
}

TaggedValue Main::prev2Help(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    return turnPage(self, env, false);
}

// A press during a page slide is dropped; the pages' buttons decide which
// directions there are.
TaggedValue Main::tweenNextHelp(ScriptInstance* self, bool forward, MethodEnv* env) {
    CompiledFrame frame(env);
    if (mainscreen::isTweening.get(self))
        return kUndefinedValue;
    mainscreen::isTweening.set(self, true);
    ScriptInstance* menu = mainscreen::ldr.get(self);
    if (menu == nullptr)
        Nerith::aotThrowNullReference(env);
    const double x = toNumber(get(frame, frame.value(menu), "x"));
    ScriptInstance* vars = newObject(frame);
    put(frame, frame.value(vars), "x", frame.value(forward ? x - kPageWidth : x + kPageWidth));
    put(frame, frame.value(vars), "onComplete", frame.getProperty(MainNames::completeTween, self));
    tweenTo(frame, menu, kPageSlideSeconds, vars);
    return kUndefinedValue;
}

TaggedValue Main::completeTween(ScriptInstance* self, MethodEnv*) {
    mainscreen::isTweening.set(self, false);
    return kUndefinedValue;
}

// The first game of a run loads the best score; the later ones restart.
TaggedValue Main::startGame(ScriptInstance* self, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*)>(MainNames::hideMainmenu, self);
    if (mainscreen::isFirstClick.get(self)) {
        callManager(frame, ManagerNames::restart);
    } else {
        mainscreen::isFirstClick.set(self, true);
        callManager(frame, ManagerNames::startGame);
    }
    return kUndefinedValue;
}

// An object already on the stage stays where it is.
TaggedValue Main::addObject(ScriptInstance* self, ScriptInstance* object, int32_t x, int32_t y,
                            MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue stage = stageOf(frame, self);
    const TaggedValue target = valueOf(object);
    if (!truthy(callPublic(frame, stage, "contains", target))) {
        callPublic(frame, stage, "addChild", target);
        put(frame, target, "x", frame.value(x));
        put(frame, target, "y", frame.value(y));
    }
    return kUndefinedValue;
}

TaggedValue Main::removeObject(ScriptInstance* self, ScriptInstance* object, MethodEnv* env) {
    CompiledFrame frame(env);
    if (object == nullptr)
        return kUndefinedValue;
    const TaggedValue stage = stageOf(frame, self);
    if (truthy(callPublic(frame, stage, "contains", frame.value(object))))
        callPublic(frame, stage, "removeChild", frame.value(object));
    return kUndefinedValue;
}

}  // namespace Game::GameAbc::Compiled
