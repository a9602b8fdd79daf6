#include "text/field/script/FontObject.h"

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "text/field/device/DeviceFont.h"
#include "vm/strings/StringText.h"

#include "PlayerLibraryConstants.h"

namespace PlayerScript {

namespace {

const char* const kStyleNames[] = {"regular", "bold", "italic", "boldItalic"};

}  // namespace

ScriptPlayer* runningContentOrRoot(PlayerToplevel* toplevel) {
    PlayerCodeContext* running = toplevel->currentPlayerContext();
    return running != nullptr && running->content() != nullptr ? running->content()
                                                               : toplevel->getRootContent();
}

FontClass::FontClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<FontObject>) {}

Nerith::ClassClosure* FontClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FontClass>(classTable);
}

Nerith::ScriptInstance* FontClass::enumerateFonts(bool withDeviceFonts) {
    PlayerToplevel* top = PlayerToplevel::of(this);
    Nerith::ArrayObject* fonts = Nerith::ArrayClass::ofToplevel(top)->newArray();
    ScriptPlayer* movie = runningContentOrRoot(top);
    if (movie == nullptr)
        return fonts;
    auto append = [&](auto&& init) {
        Nerith::TaggedValue argv[] = {toValue()};
        auto* object = static_cast<FontObject*>(Nerith::scriptObjectOf(construct(0, argv)));
        init(*object);
        const Nerith::TaggedValue value = object->toValue();
        fonts->push(&value, 1);
    };
    for (FontCharacter* font = movie->fonts().first(); font != nullptr; font = font->nextFont()) {
        if (font->hasLayout() && font->hasName())
            append([&](FontObject& object) { object.initFromCharacter(*font); });
    }
    if (!withDeviceFonts)
        return fonts;
    PlayerCodeContext* running = top->currentPlayerContext();
    SecurityContext* context = running != nullptr ? running->securityContext() : movie->securityContext();
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    if (player == nullptr || player->isDeviceFontEnumerationDisabled(context))
        return fonts;
    for (const std::string& family : DeviceFont::familyNames())
        append([&](FontObject& object) { object.initDevice(family); });
    return fonts;
}

void FontClass::registerFont(Nerith::ScriptInstance*) {
    toplevel()->throwError(Nerith::kErrorNotImplemented,
                           core()->errorArgFromCString("zarvo.text.Font.registerFont"));
}

void FontObject::initFromCharacter(const FontCharacter& font) {
    if (!font.hasLayout())
        return;
    m_known = true;
    m_fontName = font.name();
    m_styleBits = font.style();
    m_fontStyle = kStyleNames[font.fontFlags() & (FontCharacter::kBold | FontCharacter::kItalic)];
    m_fontType = "embedded";
}

void FontObject::initDevice(const std::string& family) {
    m_known = true;
    m_fontName = family;
    m_fontStyle = "regular";
    m_fontType = "device";
}

Nerith::String* FontObject::known(const std::string& value) {
    return m_known ? core()->internCString(value.c_str()) : nullptr;
}

Nerith::String* FontObject::get_fontName() {
    return m_known ? core()->newStringUTF8(m_fontName.c_str()) : nullptr;
}

Nerith::String* FontObject::get_fontStyle() {
    return known(m_fontStyle);
}

Nerith::String* FontObject::get_fontType() {
    return known(m_fontType);
}

FontCharacter* FontObject::character() {
    ScriptPlayer* movie = m_known ? runningContentOrRoot(PlayerToplevel::of(this)) : nullptr;
    return movie != nullptr ? movie->fonts().findByName(m_fontName.c_str(), m_styleBits) : nullptr;
}

bool FontObject::hasGlyphs(Nerith::String* str) {
    if (str == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "string");
    const Nerith::UTF16Text units(str);
    if (units.length() == 0)
        return true;
    const FontCharacter* font = character();
    if (font == nullptr || font->glyphCount() == 0)
        return false;
    for (int32_t i = 0; i < units.length(); i++) {
        if (font->glyphIndex(uint16_t(units.units()[i])) == FontCharacter::kNoGlyph)
            return false;
    }
    return true;
}

}  // namespace PlayerScript
