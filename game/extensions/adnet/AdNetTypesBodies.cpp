// The compiled bodies of AdNet's constants, its ad sizes, its two event
// classes and the library's root class, and the argument checks AdNet
// shares.
#include "AdNetLibraryConstants.h"
#include "AdNetLibraryGlue.h"
#include "game/extensions/adnet/AdNetChecks.h"
#include "game/extensions/support/ExtensionScripts.h"
#include "player/script/events/ClassDefinition.h"
#include "player/script/events/EventObject.h"
#include "player/script/events/TextEventObject.h"
#include "vm/core/Toplevel.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace AdNetExtension::checks {

using namespace scriptbodies;

bool assertThat(CompiledFrame& frame, bool condition, Nerith::String* reason) {
    if (!condition)
        extensionscripts::throwError(frame, reason);
    return true;
}

bool oneOf(CompiledFrame& frame, Nerith::String* value, Nerith::ScriptInstance* options) {
    const std::string wanted = utf8(frame, frame.value(value));
    const uint32_t length = options->getLengthValue();
    for (uint32_t i = 0; i < length; i++) {
        if (utf8(frame, options->getIndexedProperty(i)) == wanted)
            return true;
    }
    return false;
}

bool assertArgs(CompiledFrame& frame, Nerith::String* value, Nerith::ScriptInstance* options,
                Nerith::String* reason) {
    if (options == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    if (!oneOf(frame, value, options))
        extensionscripts::throwArgumentError(frame, reason);
    return true;
}

Nerith::String* quoted(CompiledFrame& frame, Nerith::String* value, const char* rest) {
    const std::string text = "'" + utf8(frame, frame.value(value)) + "'" + rest;
    return frame.core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

}  // namespace AdNetExtension::checks

namespace AdNetExtension::AdNetLibraryAbc::Compiled {

namespace {

namespace Abc = AdNetExtension::AdNetLibraryAbc;
using namespace scriptbodies;
using extensionscripts::storeTexts;

namespace AdTypeStatic = Abc::AdNetAdType::Static;
namespace RectStatic = Abc::BaseAdRect::Static;
namespace EventSlots = Abc::AdNetEvent::Instance;
namespace ErrorSlots = Abc::AdNetErrorEvent::Instance;

constexpr auto kDimensions = Nerith::slotField<ScriptInstance*, PlayerScript::EventObject>(
    EventSlots::kAnchor, EventSlots::Offset::_dimensions);

// The four ad types, in the order the checks list them.
ScriptInstance* adTypes(CompiledFrame& frame, ScriptInstance* adTypeClass) {
    TaggedValue names[] = {
        frame.value(
            Nerith::slotField<String*>(AdTypeStatic::kAnchor, AdTypeStatic::Offset::BANNER).get(adTypeClass)),
        frame.value(Nerith::slotField<String*>(AdTypeStatic::kAnchor, AdTypeStatic::Offset::IAB_BANNER)
                        .get(adTypeClass)),
        frame.value(Nerith::slotField<String*>(AdTypeStatic::kAnchor, AdTypeStatic::Offset::IAB_LEADERBOARD)
                        .get(adTypeClass)),
        frame.value(Nerith::slotField<String*>(AdTypeStatic::kAnchor, AdTypeStatic::Offset::IAB_MRECT)
                        .get(adTypeClass)),
    };
    return Nerith::aotNewArray(frame.rec(), 4, names);
}

// The multiplier of an iOS screen from its shorter side.
double iosMultiplier(double shorterSide) {
    if (shorterSide <= 320)
        return 1;
    if (shorterSide <= 640)
        return 2;
    if (shorterSide <= 768)
        return 1;
    return 2;
}

TaggedValue newRectangle(CompiledFrame& frame, int32_t width, int32_t height) {
    return frame.construct(frame.getDefinition(Abc::Referenced::Rectangle), 0, 0, width, height);
}

TaggedValue eventProperty(CompiledFrame& frame, ScriptInstance* self, const char* name) {
    return get(frame, self->toValue(), name);
}

}  // namespace

// ---- AdNetAlignment ----

TaggedValue AdNetAlignment::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue AdNetAlignment::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::AdNetAlignment::Static;
    storeTexts<Static::kAnchor>(frame, cls,
                                {{Static::Offset::TOP, "TOP"},
                                 {Static::Offset::BOTTOM, "BOTTOM"},
                                 {Static::Offset::LEFT, "LEFT"},
                                 {Static::Offset::RIGHT, "RIGHT"},
                                 {Static::Offset::CENTER, "CENTER"}});
    return kUndefinedValue;
}

TaggedValue Script_AdNetAlignment::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::AdNetAlignment::kClassId,
                                                     Abc::Script_AdNetAlignment::Global::Name::AdNetAlignment,
                                                     {Abc::Referenced::Object}, env);
}

// ---- AdNetAdType and BaseAdRect ----

TaggedValue AdNetAdType::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue AdNetAdType::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    storeTexts<AdTypeStatic::kAnchor>(frame, cls,
                                      {{AdTypeStatic::Offset::BANNER, "BANNER"},
                                       {AdTypeStatic::Offset::IAB_MRECT, "IAB_MRECT"},
                                       {AdTypeStatic::Offset::IAB_BANNER, "IAB_BANNER"},
                                       {AdTypeStatic::Offset::IAB_LEADERBOARD, "IAB_LEADERBOARD"}});
    return kUndefinedValue;
}

// assertArgs(adType, [BANNER, IAB_BANNER, IAB_LEADERBOARD, IAB_MRECT], ...);
// var multiplier:Number = Capabilities.screenDPI / 160;
// var rect:Rectangle = BaseAdRect[adType].clone();
// if (Capabilities.os has "iPhone" or "iPad") multiplier by the shorter side;
// rect.width *= multiplier; rect.height *= multiplier; return rect;
ScriptInstance* AdNetAdType::static_getPixelSize(ScriptInstance* cls, String* adType, MethodEnv* env) {
    CompiledFrame frame(env);
    checks::assertArgs(frame, adType, adTypes(frame, cls),
                       checks::quoted(frame, adType, " is not a valid member of AdNetAdType."));
    constexpr const char* kCapabilities = "zarvo.system.Capabilities";
    double multiplier =
        Nerith::aotToNumber(extensionscripts::staticProperty(frame, kCapabilities, "screenDPI")) / 160;
    const TaggedValue baseRects = frame.getDefinition(Abc::BaseAdRect::kName);
    const TaggedValue base = frame.toplevel()->getPublicProperty(baseRects, adType);
    const TaggedValue rect = callPublic(frame, base, "clone");
    const TaggedValue os = extensionscripts::staticProperty(frame, kCapabilities, "os");
    if (extensionscripts::containsText(frame, os, "iPhone") ||
        extensionscripts::containsText(frame, os, "iPad")) {
        const double x =
            Nerith::aotToNumber(extensionscripts::staticProperty(frame, kCapabilities, "screenResolutionX"));
        const double y =
            Nerith::aotToNumber(extensionscripts::staticProperty(frame, kCapabilities, "screenResolutionY"));
        multiplier = iosMultiplier(x < y ? x : y);
    }
    for (const char* side : {"width", "height"}) {
        const double size = Nerith::aotToNumber(get(frame, rect, side));
        put(frame, rect, side, frame.value(size * multiplier));
    }
    return Nerith::scriptObjectOf(rect);
}

ADNET_CHECK_BODIES(AdNetAdType)

TaggedValue BaseAdRect::constructor(ScriptInstance* self, MethodEnv* env) {
    return constructBase(self, env);
}

TaggedValue BaseAdRect::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    const struct {
        uint32_t offset;
        int32_t width;
        int32_t height;
    } sizes[] = {{RectStatic::Offset::BANNER, 320, 50},
                 {RectStatic::Offset::IAB_MRECT, 300, 250},
                 {RectStatic::Offset::IAB_BANNER, 468, 60},
                 {RectStatic::Offset::IAB_LEADERBOARD, 728, 90}};
    for (const auto& size : sizes)
        Nerith::SlotField<ScriptInstance*>(
            Nerith::slotField<ScriptInstance*>(RectStatic::kAnchor, 0).offset() + size.offset)
            .set(cls, Nerith::scriptObjectOf(newRectangle(frame, size.width, size.height)));
    return kUndefinedValue;
}

TaggedValue Script_AdNetAdType::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::definePlayerClass(frame, global, Abc::AdNetAdType::kClassId,
                                    Abc::Script_AdNetAdType::Global::Name::AdNetAdType,
                                    {Abc::Referenced::Object});
    PlayerScript::definePlayerClass(frame, global, Abc::BaseAdRect::kClassId,
                                    Abc::Script_AdNetAdType::Global::Name::BaseAdRect,
                                    {Abc::Referenced::Object});
    return kUndefinedValue;
}

// ---- AdNetEvent ----

TaggedValue AdNetEvent::constructor(ScriptInstance* self, String* type, ScriptInstance* dimensions,
                                    bool bubbles, bool cancelable, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<bool, PlayerScript::EventObject>(EventSlots::kAnchor,
                                                       EventSlots::Offset::isInterstitial)
        .set(self, false);
    frame.constructSuper(self, type, bubbles, cancelable);
    kDimensions.set(self, dimensions);
    return kUndefinedValue;
}

TaggedValue AdNetEvent::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::AdNetEvent::Static;
    storeTexts<Static::kAnchor>(frame, cls,
                                {{Static::Offset::RECEIVED_AD, "RECEIVED_AD"},
                                 {Static::Offset::SCREEN_PRESENTED, "SCREEN_PRESENTED"},
                                 {Static::Offset::SCREEN_DISMISSED, "SCREEN_DISMISSED"},
                                 {Static::Offset::LEAVE_APPLICATION, "LEAVE_APPLICATION"}});
    return kUndefinedValue;
}

ScriptInstance* AdNetEvent::get_dimensions(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kDimensions.get(self);
}

// return new AdNetEvent(type, dimensions, bubbles, cancelable);
ScriptInstance* AdNetEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(frame.construct(frame.getDefinition(Abc::AdNetEvent::kName),
                                                  eventProperty(frame, self, "type"), kDimensions.get(self),
                                                  eventProperty(frame, self, "bubbles"),
                                                  eventProperty(frame, self, "cancelable")));
}

String* AdNetEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotCoerceToString(
        frame.rec(), extensionscripts::formatEvent(frame, self, "AdNetEvent",
                                                   {"type", "bubbles", "cancelable", "eventPhase"}));
}

TaggedValue Script_AdNetEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClass(global, Abc::AdNetEvent::kClassId,
                                                     Abc::Script_AdNetEvent::Global::Name::AdNetEvent,
                                                     {Abc::Referenced::Object, Abc::Referenced::Event}, env);
}

// ---- AdNetErrorEvent ----

TaggedValue AdNetErrorEvent::constructor(ScriptInstance* self, String* type, bool bubbles, bool cancelable,
                                         String* text, int32_t id, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::slotField<bool, PlayerScript::TextEventObject>(ErrorSlots::kAnchor,
                                                           ErrorSlots::Offset::isInterstitial)
        .set(self, false);
    frame.constructSuper(self, type, bubbles, cancelable, text, id);
    return kUndefinedValue;
}

TaggedValue AdNetErrorEvent::classInitializer(ScriptInstance* cls, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace Static = Abc::AdNetErrorEvent::Static;
    storeTexts<Static::kAnchor>(frame, cls, {{Static::Offset::FAILED_TO_RECEIVE_AD, "FAILED_TO_RECEIVE_AD"}});
    return kUndefinedValue;
}

// return new AdNetErrorEvent(type, bubbles, cancelable, text);
ScriptInstance* AdNetErrorEvent::clone(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::scriptObjectOf(
        frame.construct(frame.getDefinition(Abc::AdNetErrorEvent::kName), eventProperty(frame, self, "type"),
                        eventProperty(frame, self, "bubbles"), eventProperty(frame, self, "cancelable"),
                        eventProperty(frame, self, "text")));
}

String* AdNetErrorEvent::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return Nerith::aotCoerceToString(
        frame.rec(), extensionscripts::formatEvent(frame, self, "AdNetErrorEvent",
                                                   {"type", "bubbles", "cancelable", "text", "eventPhase"}));
}

TaggedValue Script_AdNetErrorEvent::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return PlayerScript::classbodies::defineOneClassByNames(
        global, Abc::AdNetErrorEvent::kClassId, Abc::Script_AdNetErrorEvent::Global::Name::AdNetErrorEvent,
        {"zarvo.events.Event", "zarvo.events.TextEvent", "zarvo.events.ErrorEvent"}, env);
}

// ---- The library's root class ----

EXTENSION_LIBRARY_ROOT_BODIES(
    _d1cc0ea7c6473c5eac8ac967c3a706595800f12f857643de419188cb2d94eb28_zarvo_display_Sprite, Script_AdNetRoot)

}  // namespace AdNetExtension::AdNetLibraryAbc::Compiled
