#include "text/engine/script/FontDescriptionObject.h"

#include <string>

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/layout/DeviceFonts.h"
#include "text/engine/script/EnumerationCodes.h"
#include "text/field/script/FontObject.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorDescriptionLocked = 2185;

// Weight and posture checked as the two queries share them: the style bits
// (bold 1, italic 2).
uint8_t styleBits(Nerith::Toplevel* toplevel, Nerith::String* weight, Nerith::String* posture) {
    const int32_t bold = textengine::requireEnumeration(toplevel, weight, "fontWeight", textengine::kFontWeightNames);
    const int32_t italic =
        textengine::requireEnumeration(toplevel, posture, "fontPosture", textengine::kFontPostureNames);
    return uint8_t(bold | italic << 1);
}

}  // namespace

FontDescriptionClass::FontDescriptionClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<FontDescriptionObject>) {}

Nerith::ClassClosure* FontDescriptionClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FontDescriptionClass>(classTable);
}

bool FontDescriptionClass::isFontCompatible(Nerith::String* fontName, Nerith::String* fontWeight,
                                            Nerith::String* fontPosture) {
    if (fontName == nullptr || fontName->length() == 0)
        return false;
    if (fontWeight == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "fontWeight");
    if (fontPosture == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "fontPosture");
    const uint8_t style = styleBits(toplevel(), fontWeight, fontPosture);
    const Nerith::UTF8Text name(fontName);
    if (name.length() == 0)
        return false;
    ScriptPlayer* content = runningContentOrRoot(PlayerToplevel::of(this));
    if (content == nullptr)
        return false;
    FontCharacter* font = content->findFontCharacter(name.c_str(), style, false, true);
    return font != nullptr && font->fontEngineFont() != nullptr;
}

bool FontDescriptionClass::isDeviceFontCompatible(Nerith::String* fontName, Nerith::String* fontWeight,
                                                  Nerith::String* fontPosture) {
    if (fontName == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "fontName");
    if (fontWeight == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "fontWeight");
    if (fontPosture == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "fontPosture");
    const uint8_t style = styleBits(toplevel(), fontWeight, fontPosture);
    const Nerith::UTF16Text name(fontName);
    const DeviceFontRequest request{reinterpret_cast<const uint16_t*>(name.units()), uint32_t(name.length()),
                                    style & 1, style >> 1};
    FontError status = 0;
    return findDeviceFont(&status, getFontEngineContext()->deviceFontCache(), &request) != nullptr;
}

bool FontDescriptionObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_fontName.value());
    return more;
}

void FontDescriptionObject::checkUnlocked() {
    if (m_locked)
        PlayerToplevel::of(this)->throwIllegalOperationError(kErrorDescriptionLocked);
}

void FontDescriptionObject::set_fontName(Nerith::String* value) {
    checkUnlocked();
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "fontName");
    m_fontName.set(this, value);
}

Nerith::String* FontDescriptionObject::get_fontWeight() {
    return textengine::enumerationName(core(), m_fontWeight, textengine::kFontWeightNames);
}

void FontDescriptionObject::set_fontWeight(Nerith::String* value) {
    checkUnlocked();
    m_fontWeight = uint8_t(textengine::requireEnumeration(toplevel(), value, "fontWeight", textengine::kFontWeightNames));
}

Nerith::String* FontDescriptionObject::get_fontPosture() {
    return textengine::enumerationName(core(), m_fontPosture, textengine::kFontPostureNames);
}

void FontDescriptionObject::set_fontPosture(Nerith::String* value) {
    checkUnlocked();
    m_fontPosture =
        uint8_t(textengine::requireEnumeration(toplevel(), value, "fontPosture", textengine::kFontPostureNames));
}

Nerith::String* FontDescriptionObject::get_fontLookup() {
    return textengine::enumerationName(core(), m_fontLookup, textengine::kFontLookupNames);
}

void FontDescriptionObject::set_fontLookup(Nerith::String* value) {
    checkUnlocked();
    m_fontLookup = uint8_t(textengine::requireEnumeration(toplevel(), value, "fontLookup", textengine::kFontLookupNames));
}

Nerith::String* FontDescriptionObject::get_renderingMode() {
    return textengine::enumerationName(core(), m_renderingMode, textengine::kRenderingModeNames);
}

void FontDescriptionObject::set_renderingMode(Nerith::String* value) {
    checkUnlocked();
    m_renderingMode = textengine::requireEnumeration(toplevel(), value, "renderingMode", textengine::kRenderingModeNames);
}

Nerith::String* FontDescriptionObject::get_cffHinting() {
    return textengine::enumerationName(core(), m_cffHinting, textengine::kCFFHintingNames);
}

void FontDescriptionObject::set_cffHinting(Nerith::String* value) {
    checkUnlocked();
    m_cffHinting = textengine::requireEnumeration(toplevel(), value, "cffHinting", textengine::kCFFHintingNames);
}

void FontDescriptionObject::set_locked(bool value) {
    checkUnlocked();
    m_locked = value;
}

}  // namespace PlayerScript
