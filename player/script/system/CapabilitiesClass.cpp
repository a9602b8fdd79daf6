#include "player/script/system/CapabilitiesClass.h"

#include <string>

#include "content/ScriptPlayer.h"
#include "platform/ios/app/PlatformCapabilities.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {

// The values for the running code's content; code outside any content
// reads them as the newest content does.
CapabilityValues valuesFor(Nerith::ClassClosure* cls) {
    PlayerCodeContext* context = PlayerCodeContext::from(cls->core()->currentCodeContext());
    const ScriptPlayer* content = context != nullptr ? context->content() : nullptr;
    return getCapabilityValues(content != nullptr ? content->getSwfVersion()
                                                  : ScriptPlayer::kUnknownSwfVersion);
}

Nerith::String* textOf(Nerith::ClassClosure* cls, const std::string& text) {
    return cls->core()->newStringUTF8(text.c_str(), int32_t(text.size()));
}

}  // namespace

CapabilitiesClass::CapabilitiesClass(Nerith::DispatchTable* classTable) : ClassClosure(classTable) {}

Nerith::ClassClosure* CapabilitiesClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::allocateNativeClassObject<CapabilitiesClass>(classTable);
}

Nerith::String* CapabilitiesClass::get_language() {
    return textOf(this, valuesFor(this).language);
}

Nerith::String* CapabilitiesClass::get_manufacturer() {
    return textOf(this, valuesFor(this).manufacturer);
}

Nerith::String* CapabilitiesClass::get_os() {
    return textOf(this, valuesFor(this).os);
}

double CapabilitiesClass::get_screenDPI() {
    return valuesFor(this).screenDPI;
}

double CapabilitiesClass::get_screenResolutionX() {
    return valuesFor(this).screenResolutionX;
}

double CapabilitiesClass::get_screenResolutionY() {
    return valuesFor(this).screenResolutionY;
}

}  // namespace PlayerScript
