// The compiled bodies of Preloader, the root content's document class: the
// stage set up for a full-screen touch game, the language of the texts, the
// main object, the ads and the game service, the device kept awake, and all
// sound silent while the application is inactive. Its static side is the
// game's door to the leaderboard.
#include "GameGlue.h"
#include "game/GameBodySupport.h"

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;
namespace PreloaderNames = Abc::Preloader::Instance::Name;

constexpr const char* kGameService = "com.courtside.nativeExtensions.gameService.GameService";
constexpr const char* kLeaderboardCategory = "Vantorel";
// zarvo.ui.Keyboard.BACK: the device's back key.
constexpr double kBackKeyCode = 0x01000016;

// The ads manager's identifiers, in the order they are set.
struct AdIdentifier {
    uint32_t field;
    const char* value;
};
constexpr AdIdentifier kAdIdentifiers[] = {
    {Abc::AdManager::Static::Name::ios_adnet_id, "a1f09c4b7e2d6a3"},
    {Abc::AdManager::Static::Name::ios_promoboard_id, "7b0f4ac2e81d5f36b9e0c4a7"},
    {Abc::AdManager::Static::Name::ios_promoboard_signature, "4f8a0b6c2e9d7f1a3c5b8e0d6f4a2c9b7e1d3f05"},
    {Abc::AdManager::Static::Name::ios_rateprompt_id, "513760288"},
};

bool gameServiceSupported(CompiledFrame& frame) {
    return truthy(get(frame, definitionNamed(frame, kGameService), "isSupported"));
}

// SoundMixer.soundTransform = new SoundTransform(volume, 0)
void setMixerVolume(CompiledFrame& frame, double volume) {
    const TaggedValue transform =
        frame.construct(definitionNamed(frame, "zarvo.media.SoundTransform"), volume, 0.0);
    put(frame, definitionNamed(frame, "zarvo.media.SoundMixer"), "soundTransform", transform);
}

bool isLanguage(const TaggedValue language, CompiledFrame& frame, const char* code) {
    return Nerith::aotStrictEquals(language, frame.value(frame.text(code)));
}

}  // namespace

TaggedValue Preloader::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    const TaggedValue stage = get(frame, frame.value(self), "stage");
    put(frame, stage, "scaleMode", frame.value(frame.text("exactFit")));
    put(frame, stage, "displayState", frame.value(frame.text("fullScreen")));
    put(frame, definitionNamed(frame, "zarvo.ui.Multitouch"), "inputMode",
        frame.value(frame.text("gesture")));
    const TaggedValue language = get(frame, definitionNamed(frame, "zarvo.system.Capabilities"), "language");
    ScriptInstance* cls = classOf(frame, Abc::Preloader::kName);
    preloader::is_cn.set(cls, isLanguage(language, frame, "zh-CN") || isLanguage(language, frame, "zh-TW"));
    callPublic(frame, frame.value(self), "addChild", frame.construct(frame.getDefinition(Abc::Main::kName)));
    ScriptInstance* ads = classOf(frame, Abc::AdManager::kName);
    for (const AdIdentifier& identifier : kAdIdentifiers)
        frame.setProperty(identifier.field, ads, frame.text(identifier.value));
    frame.callMethod<TaggedValue(ScriptInstance*)>(Abc::AdManager::Static::Name::init, ads);
    frame.callMethod<TaggedValue(ScriptInstance*)>(PreloaderNames::initGameService, self);
    const TaggedValue application =
        get(frame, definitionNamed(frame, "zarvo.desktop.NativeApplication"), "nativeApplication");
    put(frame, application, "systemIdleMode", frame.value(frame.text("keepAwake")));
    listen(frame, application, "activate", frame.getProperty(PreloaderNames::activeApp, self));
    listen(frame, application, "deactivate", frame.getProperty(PreloaderNames::deactiveApp, self));
    listen(frame, application, "keyDown", frame.getProperty(PreloaderNames::handleKeys, self));
    return kUndefinedValue;
}

// Without the game service the game runs without a leaderboard.
TaggedValue Preloader::initGameService(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    if (gameServiceSupported(frame)) {
        const TaggedValue service = definitionNamed(frame, kGameService);
        callPublic(frame, service, "init");
        callPublic(frame, service, "authenticateLocalPlayer");
    }
    return kUndefinedValue;
}

// Only the global transform changes: the music's own volume and the effect
// switches stay as the sound manager set them.
TaggedValue Preloader::activeApp(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    setMixerVolume(frame, 1);
    return kUndefinedValue;
}

TaggedValue Preloader::deactiveApp(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    setMixerVolume(frame, 0);
    return kUndefinedValue;
}

TaggedValue Preloader::handleKeys(ScriptInstance* self, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    if (toNumber(get(frame, frame.value(event), "keyCode")) == kBackKeyCode)
        frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(PreloaderNames::deactiveApp, self,
                                                                        nullptr);
    return kUndefinedValue;
}

bool Preloader::static_get_isGameServiceSupport(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return gameServiceSupported(frame);
}

TaggedValue Preloader::static_showLeaderboard(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, frame.text("showLeaderboard"));
    if (gameServiceSupported(frame)) {
        callPublic(frame, definitionNamed(frame, kGameService), "showStandardLeaderboard",
                   frame.value(frame.text("")), frame.value(-1));
    }
    return kUndefinedValue;
}

// trace("submitScore", score): one line with the two values.
TaggedValue Preloader::static_submitScore(ScriptInstance*, double score, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame,
          frame.core()->concatStrings(frame.text("submitScore "), stringOf(frame, frame.value(score))));
    if (gameServiceSupported(frame)) {
        callPublic(frame, definitionNamed(frame, kGameService), "reportScore",
                   frame.value(frame.text(kLeaderboardCategory)), frame.value(toInt(score)));
    }
    return kUndefinedValue;
}

}  // namespace Game::GameAbc::Compiled
