// The compiled bodies of AdManager: the banner network opened and its
// banner shown at the bottom, the interstitial network asked first with the
// banner network's interstitial as its one fallback, dismissed interstitials
// counted for the rating prompt, and the platform read from the capability
// strings. The store links are logged, never opened: their hosts are ours,
// under ".invalid". The extension wrappers are reached by name, from the
// libraries loaded beside the content.
#include "GameGlue.h"
#include "game/GameBodySupport.h"
#include "game/GameClassDefinition.h"
#include "vm/strings/StringText.h"

#include <string_view>

namespace Game::GameAbc::Compiled {

namespace {

using namespace Game::bodies;
namespace AdNames = Abc::AdManager::Static::Name;

constexpr const char* kAdNet = "com.lanternplay.nativeextensions.AdNet";
constexpr const char* kAdNetAdType = "com.lanternplay.nativeextensions.AdNetAdType";
constexpr const char* kAdNetAlignment = "com.lanternplay.nativeextensions.AdNetAlignment";
constexpr const char* kAdNetEvent = "com.lanternplay.nativeextensions.events.AdNetEvent";
constexpr const char* kAdNetErrorEvent = "com.lanternplay.nativeextensions.events.AdNetErrorEvent";
constexpr const char* kPromoboard = "com.promoboard.plugin.qor.Promoboard";
constexpr const char* kPromoboardEvent = "com.promoboard.plugin.qor.PromoboardEvent";
constexpr const char* kRatePrompt = "com.lanternplay.nativeextensions.RatePrompt";

// The stores' hosts: ours, never reachable.
constexpr const char* kStoreAppHost = "apps.store.invalid";
constexpr const char* kStoreReviewHost = "reviews.store.invalid";
constexpr const char* kStoreWebHost = "www.store.invalid";
constexpr const char* kOtherStoreHost = "play.store.invalid";

TaggedValue constantOf(CompiledFrame& frame, const char* className, const char* name) {
    return get(frame, definitionNamed(frame, className), name);
}

String* capability(CompiledFrame& frame, const char* name) {
    return stringOf(frame, get(frame, definitionNamed(frame, "zarvo.system.Capabilities"), name));
}

// Capabilities[name].indexOf(part) != -1, the body of a platform getter.
bool capabilityContains(MethodEnv* env, const char* name, const char* part) {
    CompiledFrame frame(env);
    const TaggedValue text = frame.value(capability(frame, name));
    return toNumber(callPublic(frame, text, "indexOf", frame.value(frame.text(part)))) != -1;
}

TaggedValue orNull(CompiledFrame& frame, String* text) {
    return text != nullptr ? frame.value(text) : kNullObjectValue;
}

void addListener(CompiledFrame& frame, TaggedValue target, TaggedValue type, TaggedValue listener) {
    callPublic(frame, target, "addEventListener", type, listener);
}

ScriptInstance* adsClass(CompiledFrame& frame) {
    return classOf(frame, Abc::AdManager::kName);
}

bool isiOS(CompiledFrame& frame) {
    return frame.callGetter<bool>(AdNames::isiOS, adsClass(frame));
}

void callStatic(CompiledFrame& frame, uint32_t name) {
    frame.callMethod<TaggedValue(ScriptInstance*)>(name, adsClass(frame));
}

// The banner: a leaderboard-sized ad on a pad, else a banner, centred.
void placeBanner(CompiledFrame& frame, const char* vertical) {
    const bool pad = frame.callGetter<bool>(AdNames::isiPad, adsClass(frame));
    callPublic(frame, definitionNamed(frame, kAdNet), "showAd",
               constantOf(frame, kAdNetAdType, pad ? "IAB_LEADERBOARD" : "BANNER"),
               constantOf(frame, kAdNetAlignment, "CENTER"), constantOf(frame, kAdNetAlignment, vertical),
               kNullObjectValue, frame.value(0), frame.value(0));
}

// trace(name); if (isAdnetInit) AdNet.setVisibility(visible);
TaggedValue setAdnetVisibility(MethodEnv* env, ScriptInstance* cls, const char* name, bool visible) {
    CompiledFrame frame(env);
    trace(frame, frame.text(name));
    if (ads::isAdnetInit.get(cls))
        callPublic(frame, definitionNamed(frame, kAdNet), "setVisibility", frame.value(visible));
    return kUndefinedValue;
}

// trace(name); the banner moved to the other edge when it is shown at the
// one it leaves.
TaggedValue moveAdnet(MethodEnv* env, ScriptInstance* cls, const char* name, bool toBottom) {
    CompiledFrame frame(env);
    trace(frame, frame.text(name));
    if (ads::isAdnetInit.get(cls) && ads::isAdnetBottom.get(cls) != toBottom) {
        ads::isAdnetBottom.set(cls, toBottom);
        placeBanner(frame, toBottom ? "BOTTOM" : "TOP");
    }
    return kUndefinedValue;
}

// Calls the fallback of the last request once, then forgets it.
void runFailCallback(CompiledFrame& frame, ScriptInstance* cls) {
    if (ScriptInstance* callback = ads::failCallback.get(cls)) {
        frame.call(frame.value(callback), kNullObjectValue);
        ads::failCallback.set(cls, nullptr);
    }
}

void logLink(CompiledFrame& frame, const char* what, String* link) {
    trace(frame, frame.core()->concatStrings(frame.text(what), link));
}

String* concat(CompiledFrame& frame, std::initializer_list<String*> parts) {
    String* joined = frame.text("");
    for (String* part : parts)
        joined = frame.core()->concatStrings(joined, part != nullptr ? part : frame.text("null"));
    return joined;
}

}  // namespace

TaggedValue AdManager::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue AdManager::static_init(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*)>(AdNames::initAdnet, cls);
    frame.callMethod<TaggedValue(ScriptInstance*)>(AdNames::initPromoboard, cls);
    frame.callMethod<TaggedValue(ScriptInstance*)>(AdNames::initRatePrompt, cls);
    return kUndefinedValue;
}

TaggedValue AdManager::static_initAdnet(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue adNet = definitionNamed(frame, kAdNet);
    if (!truthy(get(frame, adNet, "isSupported")))
        return kUndefinedValue;
    ads::isAdnetInit.set(cls, true);
    ads::isAdnetBottom.set(cls, false);
    String* id = isiOS(frame) ? ads::ios_adnet_id.get(cls) : ads::android_adnet_id.get(cls);
    callPublic(frame, adNet, "init", orNull(frame, id), kNullObjectValue);
    addListener(frame, adNet, constantOf(frame, kAdNetErrorEvent, "FAILED_TO_RECEIVE_AD"),
                frame.getProperty(AdNames::onFailedReceiveAdnet, cls));
    addListener(frame, adNet, constantOf(frame, kAdNetEvent, "SCREEN_DISMISSED"),
                frame.getProperty(AdNames::onDismissedAdnet, cls));
    callStatic(frame, AdNames::showAdnetToBottom);
    return kUndefinedValue;
}

TaggedValue AdManager::static_onFailedReceiveAdnet(ScriptInstance* cls, ScriptInstance* event,
                                                   MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    if (truthy(get(frame, frame.value(event), "isInterstitial")))
        runFailCallback(frame, cls);
    return kUndefinedValue;
}

TaggedValue AdManager::static_onDismissedAdnet(ScriptInstance*, ScriptInstance* event, MethodEnv* env) {
    CompiledFrame frame(env);
    if (event == nullptr)
        Nerith::aotThrowNullReference(env);
    if (truthy(get(frame, frame.value(event), "isInterstitial")))
        callStatic(frame, AdNames::incrementEventCount);
    return kUndefinedValue;
}

TaggedValue AdManager::static_showAdnet(ScriptInstance* cls, MethodEnv* env) {
    return setAdnetVisibility(env, cls, "showAdnet", true);
}

TaggedValue AdManager::static_hideAdnet(ScriptInstance* cls, MethodEnv* env) {
    return setAdnetVisibility(env, cls, "hideAdnet", false);
}

TaggedValue AdManager::static_showAdnetToTop(ScriptInstance* cls, MethodEnv* env) {
    return moveAdnet(env, cls, "showAdnetToTop", false);
}

TaggedValue AdManager::static_showAdnetToBottom(ScriptInstance* cls, MethodEnv* env) {
    return moveAdnet(env, cls, "showAdnetToBottom", true);
}

TaggedValue AdManager::static_showAdnetIntesrtitial(ScriptInstance* cls, ScriptInstance* callback,
                                                    MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, frame.text("showIntesrtitialAd"));
    if (ads::isAdnetInit.get(cls)) {
        ads::failCallback.set(cls, callback);
        callPublic(frame, definitionNamed(frame, kAdNet), "showInterstitial", kNullObjectValue,
                   kNullObjectValue);
    }
    return kUndefinedValue;
}

TaggedValue AdManager::static_initPromoboard(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!isiOS(frame) && !frame.callGetter<bool>(AdNames::isAndroid, cls))
        return kUndefinedValue;
    ads::isPromoboardInit.set(cls, true);
    const TaggedValue board = callPublic(frame, definitionNamed(frame, kPromoboard), "getInstance");
    callPublic(frame, board, "init", orNull(frame, ads::ios_promoboard_id.get(cls)),
               orNull(frame, ads::ios_promoboard_signature.get(cls)));
    addListener(frame, board, constantOf(frame, kPromoboardEvent, "INTERSTITIAL_FAILED"),
                frame.getProperty(AdNames::onPromoboardFailed, cls));
    addListener(frame, board, constantOf(frame, kPromoboardEvent, "INTERSTITIAL_DISMISSED"),
                frame.getProperty(AdNames::onPromoboardDismissed, cls));
    return kUndefinedValue;
}

TaggedValue AdManager::static_onPromoboardFailed(ScriptInstance* cls, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    runFailCallback(frame, cls);
    return kUndefinedValue;
}

TaggedValue AdManager::static_onPromoboardDismissed(ScriptInstance*, ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    callStatic(frame, AdNames::incrementEventCount);
    return kUndefinedValue;
}

// Without the interstitial network nothing is shown, and no fallback tried.
TaggedValue AdManager::static_showPromoboard(ScriptInstance* cls, ScriptInstance* callback, MethodEnv* env) {
    CompiledFrame frame(env);
    trace(frame, frame.text("showPromoboard"));
    if (ads::isPromoboardInit.get(cls)) {
        ads::failCallback.set(cls, callback);
        const TaggedValue board = callPublic(frame, definitionNamed(frame, kPromoboard), "getInstance");
        callPublic(frame, board, "showInterstitial", frame.value(frame.text("default")));
    }
    return kUndefinedValue;
}

namespace {

struct PromptTexts {
    const char* language;
    const char* title;
    const char* message;
    const char* rate;
    const char* later;
    const char* never;
};
constexpr PromptTexts kPromptTexts[] = {
    {"zh-CN", "评价", "如果您喜欢本游戏，请给我们一个评价吧！", "立即评价", "以后提醒", "不，谢谢！"},
    {"zh-TW", "評價", "如果您喜歡本遊戲，請給我們一個評價吧！", "立即評價", "以後提醒", "不，謝謝！"},
};
constexpr PromptTexts kEnglishPromptTexts = {
    "", "Rate Me", "If you like this game, please rate it!", "Rate Now", "Remind Me Later", "No, Thanks!"};

}  // namespace

TaggedValue AdManager::static_initRatePrompt(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue prompt = definitionNamed(frame, kRatePrompt);
    if (!truthy(callPublic(frame, prompt, "isSupported")))
        return kUndefinedValue;
    String* storeId = isiOS(frame) ? ads::ios_rateprompt_id.get(cls) : frame.text("");
    const Nerith::UTF8Text language(capability(frame, "language"));
    const PromptTexts* texts = &kEnglishPromptTexts;
    for (const PromptTexts& candidate : kPromptTexts) {
        if (std::string_view(language.c_str()) == candidate.language)
            texts = &candidate;
    }
    auto text = [&](const char* characters) { return frame.value(frame.core()->newStringUTF8(characters)); };
    callPublic(frame, prompt, "create", orNull(frame, storeId), text(texts->title), text(texts->message),
               text(texts->rate), text(texts->later), text(texts->never), frame.value(0), frame.value(5),
               frame.value(0), frame.value(1));
    callPublic(frame, get(frame, prompt, "ratePrompt"), "onLaunch");
    return kUndefinedValue;
}

TaggedValue AdManager::static_incrementEventCount(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue prompt = definitionNamed(frame, kRatePrompt);
    if (truthy(callPublic(frame, prompt, "isSupported")))
        callPublic(frame, get(frame, prompt, "ratePrompt"), "incrementEventCount");
    return kUndefinedValue;
}

TaggedValue AdManager::static_rateApp(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    String* id = ads::ios_rateprompt_id.get(cls);
    String* link;
    if (isiOS(frame) && frame.callGetter<bool>(AdNames::isiOS7, cls)) {
        link =
            concat(frame, {frame.text("itms-apps://"), frame.text(kStoreAppHost), frame.text("/app/id"), id});
    } else if (isiOS(frame)) {
        link = concat(frame, {frame.text("itms-apps://"), frame.text(kStoreReviewHost),
                              frame.text("/WebObjects/MZStore.woa/wa/"
                                         "viewContentsUserReviews?type=Purple+Software&id="),
                              id});
    } else {
        link = concat(frame, {frame.text("market://details?id=qor."), ads::android_package_id.get(cls)});
    }
    logLink(frame, "rateApp (not opened): ", link);
    return kUndefinedValue;
}

TaggedValue AdManager::static_showMoreGames(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    String* link = isiOS(frame) ? concat(frame, {frame.text("http://"), frame.text(kStoreWebHost),
                                                 frame.text("/app/id507316092")})
                                : concat(frame, {frame.text("https://"), frame.text(kOtherStoreHost),
                                                 frame.text("/store/apps/developer?id=Velmora")});
    logLink(frame, "showMoreGames (not opened): ", link);
    return kUndefinedValue;
}

bool AdManager::static_get_isiOS(ScriptInstance*, MethodEnv* env) {
    return capabilityContains(env, "manufacturer", "iOS");
}

bool AdManager::static_get_isAndroid(ScriptInstance*, MethodEnv* env) {
    return capabilityContains(env, "manufacturer", "Android");
}

bool AdManager::static_get_isiPhone(ScriptInstance*, MethodEnv* env) {
    return capabilityContains(env, "os", "iPhone");
}

bool AdManager::static_get_isiPad(ScriptInstance*, MethodEnv* env) {
    return capabilityContains(env, "os", "iPad");
}

// The third word of the system string is its version: major 7 only.
bool AdManager::static_get_isiOS7(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue words =
        callPublic(frame, frame.value(capability(frame, "os")), "split", frame.value(frame.text(" ")));
    const TaggedValue version = frame.getIndex(words, 2);
    if (!truthy(version))
        return false;
    const TaggedValue parts = callPublic(frame, version, "split", frame.value(frame.text(".")));
    return toNumber(frame.getIndex(parts, 0)) == 7;
}

GAME_EMPTY_CLASS_INITIALIZER(AdManager)

}  // namespace Game::GameAbc::Compiled
