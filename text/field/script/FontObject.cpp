#include "text/field/script/FontObject.h"

#include "content/FontCharacter.h"
#include "content/ScriptPlayer.h"
#include "player/CorePlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerCodeContext.h"
#include "player/script/PlayerToplevel.h"
#include "text/field/device/DeviceFont.h"
#include "text/field/script/FontGlyphs.h"
#include "vm/core/AvmCore.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/strings/StringText.h"
#include "vm/types/Traits.h"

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
    : ClassClosure(classTable, Nerith::createNativeInstance<FontObject>),
      m_registered(core()->gc(), 0),
      m_registeredCFF(core()->gc(), 0) {}

Nerith::ClassClosure* FontClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FontClass>(classTable);
}

bool FontClass::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ClassClosure::traceExact(gc, cursor);
    if (cursor == 0) {
        m_registered.traceExact(gc);
        m_registeredCFF.traceExact(gc);
    }
    return more;
}

FontCharacter* FontClass::registeredCharacter(PlayerToplevel* toplevel, const std::string& key, bool cff) {
    auto* fonts = static_cast<FontClass*>(toplevel->playerClasses()->peekClass(PlayerLibraryAbc::Font::kClassId));
    if (fonts == nullptr)
        return nullptr;
    const TXgc::RCList<FontObject>& table = fonts->table(cff);
    for (uint32_t i = 0; i < table.length(); i++) {
        if (table.get(i)->key() == key)
            return table.get(i)->character();
    }
    return nullptr;
}

Nerith::ScriptInstance* FontClass::enumerateFonts(bool withDeviceFonts) {
    PlayerToplevel* top = PlayerToplevel::of(this);
    Nerith::ArrayObject* fonts = Nerith::ArrayClass::ofToplevel(top)->newArray();
    auto append = [&](FontObject* object) {
        const Nerith::TaggedValue value = object->toValue();
        fonts->push(&value, 1);
    };
    auto made = [&](auto&& init) {
        Nerith::TaggedValue argv[] = {toValue()};
        auto* object = static_cast<FontObject*>(Nerith::scriptObjectOf(construct(0, argv)));
        init(*object);
        return object;
    };
    ScriptPlayer* movie = runningContentOrRoot(top);
    if (movie != nullptr) {
        // The content's other fonts, then its DefineFont4 fonts.
        for (const bool cff : {false, true}) {
            for (FontCharacter* font = movie->fonts().first(); font != nullptr; font = font->nextFont()) {
                if ((font->tagCode() == FontCharacter::kDefineFont4) != cff)
                    continue;
                FontObject* object = made([&](FontObject& o) { o.initFromCharacter(font); });
                if (object->hasName())
                    append(object);
            }
        }
    }
    for (const bool cff : {false, true}) {
        for (uint32_t i = 0; i < table(cff).length(); i++)
            append(table(cff).get(i));
    }
    if (!withDeviceFonts || movie == nullptr)
        return fonts;
    PlayerCodeContext* running = top->currentPlayerContext();
    SecurityContext* context = running != nullptr ? running->securityContext() : movie->securityContext();
    CorePlayer* player = static_cast<PlayerAvmCore*>(core())->player();
    if (player == nullptr || player->isDeviceFontEnumerationDisabled(context))
        return fonts;
    for (const std::string& family : DeviceFont::familyNames())
        append(made([&](FontObject& object) { object.initDevice(family); }));
    return fonts;
}

void FontClass::registerFont(Nerith::ScriptInstance* font) {
    if (font == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "font");
    PlayerToplevel* top = PlayerToplevel::of(this);
    auto* cls = static_cast<Nerith::ClassClosure*>(font);
    FontCharacter* character = FontCharacter::from(top->findCharacterForClass(cls, FontCharacter::kKind));
    if (character == nullptr)
        toplevel()->throwArgumentErrorName(Nerith::kErrorInvalidArgumentValue, "font");
    Nerith::TaggedValue argv[] = {cls->toValue()};
    const Nerith::TaggedValue made = cls->construct(0, argv);
    if (!Nerith::isObjectValue(made) || Nerith::isNull(made))
        toplevel()->throwArgumentErrorName(Nerith::kErrorClassCannotBeInstantiated, "font");
    Nerith::ScriptInstance* instance = Nerith::scriptObjectOf(made);
    if (!instance->traits()->subtypeof(instanceTraits()))
        toplevel()->throwCoercionError(made, instanceTraits());
    auto* object = static_cast<FontObject*>(instance);
    object->initFromCharacter(character);
    TXgc::RCList<FontObject>& target = table(object->isCFF());
    for (uint32_t i = 0; i < target.length(); i++) {
        if (target.get(i)->key() == object->key()) {
            target.removeAt(i);
            break;
        }
    }
    target.add(object);
}

bool FontObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_character.get());
    return more;
}

void FontObject::initFromCharacter(FontCharacter* font) {
    if (font == nullptr)
        return;
    const bool cff = font->tagCode() == FontCharacter::kDefineFont4;
    if (cff ? (font->fontFlags() & FontCharacter::kHasFontData) == 0
            : (font->fontFlags() & FontCharacter::kHasLayout) == 0)
        return;
    m_known = true;
    m_character.set(TXgc::GCBase::of(this), this, font);
    const bool named = font->hasName() && (!cff || font->name()[0] != 0);
    m_hasName = cff || named;
    m_fontName = named ? font->name() : cff ? "Builtin-Notdef" : "";
    m_styleBits = font->fontFlags() & (FontCharacter::kBold | FontCharacter::kItalic);
    m_fontStyle = kStyleNames[m_styleBits];
    if (m_hasName)
        m_key = m_fontName + " " + m_fontStyle;
    m_fontType = cff ? "embeddedCFF" : "embedded";
}

void FontObject::initDevice(const std::string& family) {
    m_known = true;
    m_hasName = true;
    m_fontName = family;
    m_fontStyle = "regular";
    m_fontType = "device";
}

FontCharacter* FontObject::boundCharacter() {
    PlayerToplevel* top = PlayerToplevel::of(this);
    auto* cls = static_cast<FontClass*>(top->playerClasses()->peekClass(PlayerLibraryAbc::Font::kClassId));
    // Only a script subclass of Font can be bound to a font character.
    if (cls == nullptr || traits() == cls->instanceTraits())
        return nullptr;
    return FontCharacter::from(top->findCharacterForTraits(traits(), FontCharacter::kKind));
}

Nerith::String* FontObject::known(const std::string& value) {
    if (!m_known)
        initFromCharacter(boundCharacter());
    return m_known ? core()->newStringUTF8(value.c_str()) : nullptr;
}

Nerith::String* FontObject::get_fontName() {
    Nerith::String* name = known(m_fontName);
    return m_hasName ? name : nullptr;
}

Nerith::String* FontObject::get_fontStyle() {
    return known(m_fontStyle);
}

Nerith::String* FontObject::get_fontType() {
    return known(m_fontType);
}

FontCharacter* FontObject::glyphCharacter() {
    if (FontCharacter* bound = boundCharacter())
        return bound;
    if (m_character.get() != nullptr)
        return m_character.get();
    ScriptPlayer* movie = m_hasName && m_fontType != "device" ? runningContentOrRoot(PlayerToplevel::of(this)) : nullptr;
    return movie != nullptr ? movie->fonts().findByName(m_fontName.c_str(), m_styleBits, isCFF()) : nullptr;
}

bool FontObject::hasGlyphs(Nerith::String* str) {
    if (str == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "string");
    const Nerith::UTF16Text units(str);
    FontCharacter* font = glyphCharacter();
    for (int32_t i = 0; i < units.length(); i++) {
        if (font == nullptr || !fontHasGlyph(*font, uint16_t(units.units()[i])))
            return false;
    }
    return true;
}

}  // namespace PlayerScript
