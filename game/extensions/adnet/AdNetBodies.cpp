// The compiled bodies of AdNet: the checks in front of every request, the
// context opened on first need, the requests by function name and the
// status listener that turns the extension's answers into AdNet events.
#include <string>

#include "AdNetLibraryConstants.h"
#include "AdNetLibraryGlue.h"
#include "game/extensions/adnet/AdNetChecks.h"
#include "game/extensions/support/ExtensionScripts.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

namespace AdNetExtension::AdNetLibraryAbc::Compiled {

namespace {

namespace Abc = AdNetExtension::AdNetLibraryAbc;
using namespace scriptbodies;

namespace AdNetStatic = Abc::AdNet::Static;
#define ADNET_FIELD(T, name) Nerith::slotField<T>(AdNetStatic::kAnchor, AdNetStatic::Offset::name)
constexpr auto kVersion = ADNET_FIELD(String*, VERSION);
constexpr auto kExtContext = ADNET_FIELD(ScriptInstance*, extContext);
constexpr auto kPublisherId = ADNET_FIELD(String*, publisherId);
constexpr auto kActiveAd = ADNET_FIELD(bool, activeAd);
constexpr auto kInitialized = ADNET_FIELD(bool, initialized);
constexpr auto kTestDevices = ADNET_FIELD(ScriptInstance*, _testDevices);
constexpr auto kEventDispatcher = ADNET_FIELD(ScriptInstance*, eventDispatcher);
constexpr auto kLastSizeRect = ADNET_FIELD(ScriptInstance*, lastSizeRect);
#undef ADNET_FIELD

constexpr const char* kExtensionId = "com.lanternplay.extensions.AdNet";
constexpr const char* kSeparator = "[[SeP]]";

bool check(CompiledFrame& frame, bool condition, const char* reason) {
    return checks::assertThat(frame, condition, frame.text(reason));
}

void checkInitialized(CompiledFrame& frame, ScriptInstance* cls, const char* reason) {
    check(frame, kInitialized.get(cls), reason);
}

// extContext.call(name, args...)
template <class... A>
TaggedValue callExtension(CompiledFrame& frame, ScriptInstance* cls, const char* name, A... args) {
    ScriptInstance* context = kExtContext.get(cls);
    if (context == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return callPublic(frame, context->toValue(), "call", frame.text(name), args...);
}

void initContext(CompiledFrame& frame, ScriptInstance* cls) {
    frame.callProperty(AdNetStatic::Name::initContext, cls->toValue());
}

bool hasActiveAd(CompiledFrame& frame, ScriptInstance* cls) {
    return Nerith::aotToBoolean(frame.callProperty(AdNetStatic::Name::hasActiveAd, cls->toValue()));
}

// new Vector.<String>()
ScriptInstance* newTextVector(CompiledFrame& frame) {
    TaggedValue applied[] = {frame.getDefinition(Abc::Referenced::Vector),
                             frame.getDefinition(Abc::Referenced::String)};
    return Nerith::scriptObjectOf(frame.construct(Nerith::aotApplyType(frame.rec(), 2, applied)));
}

ScriptInstance* testDevicesOrEmpty(CompiledFrame& frame, ScriptInstance* devices) {
    return devices != nullptr ? devices : newTextVector(frame);
}

// [AdNetAlignment[a], AdNetAlignment[b], AdNetAlignment[c]]
ScriptInstance* alignments(CompiledFrame& frame, std::initializer_list<const char*> names) {
    const TaggedValue alignment = frame.getDefinition(Abc::AdNetAlignment::kName);
    TaggedValue values[3];
    uint32_t count = 0;
    for (const char* name : names)
        values[count++] = get(frame, alignment, name);
    return Nerith::aotNewArray(frame.rec(), count, values);
}

ScriptInstance* adTypes(CompiledFrame& frame) {
    const TaggedValue adType = frame.getDefinition(Abc::AdNetAdType::kName);
    TaggedValue values[] = {get(frame, adType, "BANNER"), get(frame, adType, "IAB_BANNER"),
                            get(frame, adType, "IAB_LEADERBOARD"), get(frame, adType, "IAB_MRECT")};
    return Nerith::aotNewArray(frame.rec(), 4, values);
}

void dispatch(CompiledFrame& frame, ScriptInstance* cls, TaggedValue event) {
    callPublic(frame, frame.value(kEventDispatcher.get(cls)), "dispatchEvent", event);
}

}  // namespace

TaggedValue AdNet::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue AdNet::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    kVersion.set(cls, frame.text("2.0.3"));
    return kUndefinedValue;
}

TaggedValue AdNet::static_init(ScriptInstance* cls, String* publisherId, String* secondPublisherId,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    check(frame, !kInitialized.get(cls), "AdNet Already Initialized.");
    kPublisherId.set(cls, publisherId);
    if (secondPublisherId != nullptr && secondPublisherId->length() != 0) {
        const TaggedValue os = extensionscripts::staticProperty(frame, "zarvo.system.Capabilities", "os");
        if (extensionscripts::containsText(frame, os, "iPhone") ||
            extensionscripts::containsText(frame, os, "iPad"))
            kPublisherId.set(cls, secondPublisherId);
    }
    initContext(frame, cls);
    callExtension(frame, cls, "ffiInitAdNet", kPublisherId.get(cls));
    kEventDispatcher.set(
        cls, Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::Referenced::EventDispatcher))));
    kInitialized.set(cls, true);
    return kUndefinedValue;
}

TaggedValue AdNet::static_addEventListener(ScriptInstance* cls, String* type, ScriptInstance* listener,
                                           bool useCapture, int32_t priority, bool useWeakReference,
                                           MethodEnv* env) {
    CompiledFrame frame(env);
    checkInitialized(frame, cls, "Call AdNet.init before AdNet.addEventListener.");
    callPublic(frame, frame.value(kEventDispatcher.get(cls)), "addEventListener", type, listener, useCapture,
               priority, useWeakReference);
    return kUndefinedValue;
}

ScriptInstance* AdNet::static_getTestDeviceIDs(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* devices = newTextVector(frame);
    checkInitialized(frame, cls, "Call AdNet.init() before AdNet.getTestDeviceIDs().");
    initContext(frame, cls);
    const TaggedValue id = callExtension(frame, cls, "ffiGetTestDeviceID");
    callPublic(frame, devices->toValue(), "push", Nerith::isStringValue(id) ? id : Nerith::kNullStringValue);
    return devices;
}

TaggedValue AdNet::static_removeEventListener(ScriptInstance* cls, String* type, ScriptInstance* listener,
                                              bool useCapture, MethodEnv* env) {
    CompiledFrame frame(env);
    checkInitialized(frame, cls, "Call AdNet.init before AdNet.removeEventListener.");
    callPublic(frame, frame.value(kEventDispatcher.get(cls)), "removeEventListener", type, listener,
               useCapture);
    return kUndefinedValue;
}

TaggedValue AdNet::static_refreshAd(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    checkInitialized(frame, cls, "Call AdNet.init before AdNet.refreshAd.");
    if (hasActiveAd(frame, cls)) {
        initContext(frame, cls);
        callExtension(frame, cls, "ffiRefreshAd", testDevicesOrEmpty(frame, kTestDevices.get(cls)));
    }
    return kUndefinedValue;
}

TaggedValue AdNet::static_destroyAd(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    checkInitialized(frame, cls, "Call AdNet.init before AdNet.destroyAd.");
    if (!hasActiveAd(frame, cls))
        return kUndefinedValue;
    check(frame, hasActiveAd(frame, cls), "No ad to destroy.");
    initContext(frame, cls);
    callExtension(frame, cls, "ffiDestroyAd");
    kActiveAd.set(cls, false);
    return kUndefinedValue;
}

TaggedValue AdNet::static_showAd(ScriptInstance* cls, String* type, String* horizontalAlign,
                                 String* verticalAlign, ScriptInstance* testDevices, int32_t offsetX,
                                 int32_t offsetY, MethodEnv* env) {
    CompiledFrame frame(env);
    checkInitialized(frame, cls, "Call AdNet.init before AdNet.showAd.");
    if (hasActiveAd(frame, cls))
        frame.callProperty(AdNetStatic::Name::destroyAd, cls->toValue());
    checks::assertArgs(frame, type, adTypes(frame),
                       checks::quoted(frame, type, " is not a valid adType: see AdNetAdType."));
    checks::assertArgs(
        frame, horizontalAlign, alignments(frame, {"LEFT", "RIGHT", "CENTER"}),
        checks::quoted(frame, horizontalAlign, " is not a valid horizontalAlign: see AdNetAlignment."));
    checks::assertArgs(
        frame, verticalAlign, alignments(frame, {"TOP", "BOTTOM", "CENTER"}),
        checks::quoted(frame, verticalAlign, " is not a valid verticalAlign: see AdNetAlignment."));
    ScriptInstance* devices = testDevicesOrEmpty(frame, testDevices);
    kTestDevices.set(cls, devices);
    initContext(frame, cls);
    const TaggedValue rect =
        callPublic(frame, frame.getDefinition(Abc::AdNetAdType::kName), "getPixelSize", type);
    kLastSizeRect.set(cls, Nerith::isObjectValue(rect) ? Nerith::scriptObjectOf(rect) : nullptr);
    put(frame, rect, "x", frame.value(offsetX));
    put(frame, rect, "y", frame.value(offsetY));
    callExtension(frame, cls, "ffiShowAd", type, horizontalAlign, verticalAlign, devices, offsetX, offsetY);
    kActiveAd.set(cls, true);
    return kUndefinedValue;
}

TaggedValue AdNet::static_showInterstitial(ScriptInstance* cls, ScriptInstance* testDevices, String* adUnitId,
                                           MethodEnv* env) {
    CompiledFrame frame(env);
    checkInitialized(frame, cls, "Call AdNet.init before AdNet.showInterstitialAd.");
    initContext(frame, cls);
    ScriptInstance* devices = testDevicesOrEmpty(frame, testDevices);
    kTestDevices.set(cls, devices);
    const bool ownUnit = adUnitId != nullptr && adUnitId->length() != 0;
    callExtension(frame, cls, "ffiShowInterstitial", ownUnit ? adUnitId : kPublisherId.get(cls), devices);
    return kUndefinedValue;
}

TaggedValue AdNet::static_setVisibility(ScriptInstance* cls, bool visible, MethodEnv* env) {
    CompiledFrame frame(env);
    checkInitialized(frame, cls, "Call AdNet.init before AdNet.setVisibility.");
    check(frame, kActiveAd.get(cls), "No active ad to set visibility on; showAd() first.");
    initContext(frame, cls);
    callExtension(frame, cls, "ffiSetVisibility", visible);
    return kUndefinedValue;
}

bool AdNet::static_get_isSupported(ScriptInstance*, MethodEnv* env) {
    CompiledFrame frame(env);
    return true;
}

bool AdNet::static_hasActiveAd(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotToBoolean(callExtension(frame, cls, "ffiHasActiveAd"));
}

TaggedValue AdNet::static_onExtStatus(ScriptInstance* cls, ScriptInstance* e, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kEventDispatcher.get(cls) == nullptr)
        return kUndefinedValue;
    if (e == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue code = get(frame, e->toValue(), "code");
    const TaggedValue level = get(frame, e->toValue(), "level");
    const std::string levelText = utf8(frame, level);
    if (utf8(frame, code) != "FAILED_TO_RECEIVE_AD") {
        const TaggedValue event =
            frame.construct(frame.getDefinition(Abc::AdNetEvent::kName), code, kLastSizeRect.get(cls));
        put(frame, event, "isInterstitial", frame.value(levelText == "2"));
        dispatch(frame, cls, event);
        return kUndefinedValue;
    }
    // The level is the ad kind, the separator and the message; a level
    // without the separator has no message.
    TaggedValue message = level;
    bool interstitial = false;
    const size_t separator = levelText.find(kSeparator);
    interstitial = levelText.substr(0, separator) == "2";
    if (separator == std::string::npos) {
        message = Nerith::kNullStringValue;
    } else {
        const size_t start = separator + std::string(kSeparator).size();
        const size_t next = levelText.find(kSeparator, start);
        const std::string part =
            levelText.substr(start, next == std::string::npos ? std::string::npos : next - start);
        message = Nerith::stringValue(frame.core()->newStringUTF8(part.c_str(), int32_t(part.size())));
    }
    const TaggedValue event =
        frame.construct(frame.getDefinition(Abc::AdNetErrorEvent::kName), code, false, false, message, 0);
    put(frame, event, "isInterstitial", frame.value(interstitial));
    dispatch(frame, cls, event);
    kActiveAd.set(cls, hasActiveAd(frame, cls));
    return kUndefinedValue;
}

ADNET_CHECK_BODIES(AdNet)

TaggedValue AdNet::static_initContext(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kExtContext.get(cls) != nullptr)
        return kUndefinedValue;
    const TaggedValue context = extensionscripts::createExtensionContext(
        frame, kExtensionId, Nerith::stringValue(frame.core()->emptyString()));
    if (!Nerith::isObjectValue(context))
        extensionscripts::throwError(frame, "Failed creating AdNet Extension Context.");
    kExtContext.set(cls, Nerith::scriptObjectOf(context));
    callExtension(frame, cls, "ffiInit");
    callPublic(frame, context, "addEventListener", frame.text("status"),
               frame.getProperty(AdNetStatic::Name::onExtStatus, cls));
    return kUndefinedValue;
}

TaggedValue Script_AdNet::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(
        global, Abc::AdNet::kClassId, Abc::Script_AdNet::Global::Name::AdNet, {Abc::Referenced::Object}, env);
}

}  // namespace AdNetExtension::AdNetLibraryAbc::Compiled
