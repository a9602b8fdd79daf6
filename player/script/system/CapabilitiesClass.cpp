#include "player/script/system/CapabilitiesClass.h"

#include "content/ScriptPlayer.h"
#include "legacy/CurrentSecurityContextScope.h"
#include "legacy/ScriptAtom.h"
#include "legacy/ScriptObject.h"
#include "platform/ios/app/PlatformCapabilities.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "player/util/StringRep16.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

// A member of System.capabilities in the legacy world of the calling code,
// read with that code's security context entered; undefined when any link
// is missing.
ScriptAtom capabilityMember(CapabilitiesClass* cls, const char* name) {
    SecurityContext* caller = PlayerToplevel::of(cls)->getCurrentSecurityContext();
    CorePlayer* player = static_cast<PlayerAvmCore*>(cls->core())->player();
    CurrentSecurityContextScope entered(player, caller);
    ScriptAtom system, capabilities, member;
    ScriptObject* global = player->getGlobalObject(true);
    if (global == nullptr || player->getMemberByName(global, "System", &system, 0, nullptr) == 0 ||
        system.objectValue() == nullptr)
        return member;
    if (player->getMemberByName(system.objectValue(), "capabilities", &capabilities, 0, nullptr) == 0 ||
        capabilities.objectValue() == nullptr)
        return member;
    player->getMemberByName(capabilities.objectValue(), name, &member, 0, nullptr);
    return member;
}

Nerith::String* vmStringOf(Nerith::AvmCore* core, ScriptAtom value) {
    StringRep16* record = value.stringRecord();
    if (record == nullptr)
        return nullptr;
    return core->newStringUTF16(record->getUTF16(), record->length());
}

}  // namespace

CapabilitiesClass::CapabilitiesClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, ClassClosure::throwNotInstantiable) {}

Nerith::ClassClosure* CapabilitiesClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<CapabilitiesClass>(classTable);
}

const char* CapabilitiesClass::touchscreenTypeName(int32_t kind) {
    switch (kind) {
        case 1:
            return "finger";
        case 2:
            return "stylus";
        default:
            return "none";
    }
}

bool CapabilitiesClass::readBoolean(const char* name) {
    const ScriptAtom value = capabilityMember(this, name);
    return value.isBoolean() && value.booleanValue();
}

Nerith::String* CapabilitiesClass::readString(const char* name) {
    const ScriptAtom value = capabilityMember(this, name);
    return value.isString() ? vmStringOf(core(), value) : nullptr;
}

double CapabilitiesClass::readNumber(const char* name) {
    const ScriptAtom value = capabilityMember(this, name);
    return value.isNumber() ? value.getNumber() : 0;
}

bool CapabilitiesClass::get_isEmbeddedInPellarin() { return readBoolean("isEmbeddedInPellarin"); }
bool CapabilitiesClass::get_hasEmbeddedVideo() { return readBoolean("hasEmbeddedVideo"); }
bool CapabilitiesClass::get_hasAudio() { return readBoolean("hasAudio"); }
bool CapabilitiesClass::get_avHardwareDisable() { return readBoolean("avHardwareDisable"); }
bool CapabilitiesClass::get_hasAccessibility() { return readBoolean("hasAccessibility"); }
bool CapabilitiesClass::get_hasAudioEncoder() { return readBoolean("hasAudioEncoder"); }
bool CapabilitiesClass::get_hasMP3() { return readBoolean("hasMP3"); }
// The player's own answer is the legacy member's, as for the others.
bool CapabilitiesClass::get_hasPrinting() { return readBoolean("hasPrinting"); }
bool CapabilitiesClass::get_hasScreenBroadcast() { return readBoolean("hasScreenBroadcast"); }
bool CapabilitiesClass::get_hasScreenPlayback() { return readBoolean("hasScreenPlayback"); }
bool CapabilitiesClass::get_hasStreamingAudio() { return readBoolean("hasStreamingAudio"); }
bool CapabilitiesClass::get_hasStreamingVideo() { return readBoolean("hasStreamingVideo"); }
bool CapabilitiesClass::get_hasVideoEncoder() { return readBoolean("hasVideoEncoder"); }
bool CapabilitiesClass::get_isDebugger() { return readBoolean("isDebugger"); }
bool CapabilitiesClass::get_localFileReadDisable() { return readBoolean("localFileReadDisable"); }
Nerith::String* CapabilitiesClass::get_language() { return readString("language"); }
Nerith::String* CapabilitiesClass::get_manufacturer() { return readString("manufacturer"); }
Nerith::String* CapabilitiesClass::get_os() { return readString("os"); }
Nerith::String* CapabilitiesClass::get_cpuArchitecture() { return readString("cpuArchitecture"); }
Nerith::String* CapabilitiesClass::get_playerType() { return readString("playerType"); }
Nerith::String* CapabilitiesClass::get_serverString() { return readString("serverString"); }
Nerith::String* CapabilitiesClass::get_version() { return readString("version"); }
Nerith::String* CapabilitiesClass::get_screenColor() { return readString("screenColor"); }
double CapabilitiesClass::get_pixelAspectRatio() { return readNumber("pixelAspectRatio"); }
double CapabilitiesClass::get_screenDPI() { return readNumber("screenDPI"); }
double CapabilitiesClass::get_screenResolutionX() { return readNumber("screenResolutionX"); }
double CapabilitiesClass::get_screenResolutionY() { return readNumber("screenResolutionY"); }
bool CapabilitiesClass::get_hasIME() { return readBoolean("hasIME"); }
bool CapabilitiesClass::get_hasTLS() { return readBoolean("hasTLS"); }
Nerith::String* CapabilitiesClass::get_maxLevelIDC() { return readString("maxLevelIDC"); }
bool CapabilitiesClass::get_supports32BitProcesses() { return readBoolean("supports32BitProcesses"); }
bool CapabilitiesClass::get_supports64BitProcesses() { return readBoolean("supports64BitProcesses"); }

Nerith::String* CapabilitiesClass::get_touchscreenType() {
    const int32_t kind = getCapabilityValues(ScriptPlayer::kUnknownSwfVersion).touchscreenKind;
    return core()->internCString(touchscreenTypeName(kind));
}

uint32_t CapabilitiesClass::get__internal() {
    return uint32_t(core()->valueToInt32(core()->doubleToValue(readNumber("_internal"))));
}

Nerith::ScriptInstance* CapabilitiesClass::get_languages() {
    const ScriptAtom value = capabilityMember(this, "languages");
    ScriptObject* list = value.objectValue();
    if (list == nullptr || list->kind() != kObjectKindArray)
        return nullptr;
    Nerith::ArrayObject* languages = Nerith::ArrayClass::ofToplevel(toplevel())->newArray();
    const int32_t length = list->getArrayLength();
    for (int32_t index = 0; index < length; index++) {
        ScriptAtom element;
        list->getElement(index, &element);
        if (!element.isString())
            continue;
        const Nerith::TaggedValue text = Nerith::stringValue(vmStringOf(core(), element));
        languages->push(&text, 1);
    }
    return languages;
}

bool CapabilitiesClass::hasMultiChannelAudio(Nerith::String*) {
    return false;
}

}  // namespace PlayerScript
