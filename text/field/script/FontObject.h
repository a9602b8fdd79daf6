// The class object and engine side of zarvo.text.Font: a font's name,
// style and type, read from the embedded font character it stands for, the
// glyph check against that font, and the fonts script registered by class
// (the registered-font tables of the class object's toplevel).
#pragma once

#include <cstdint>
#include <string>

#include "memory/GCMember.h"
#include "memory/RCList.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class FontCharacter;
class ScriptPlayer;

namespace Nerith {
class ArrayObject;
class String;
}  // namespace Nerith

namespace PlayerScript {

class FontObject;
class PlayerToplevel;

// The content whose code runs, else the root content: where text natives
// find embedded fonts.
ScriptPlayer* runningContentOrRoot(PlayerToplevel* toplevel);

class FontClass final : public Nerith::ClassClosure {
public:
    explicit FontClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The font character of the font registered under "name style" in
    // the toplevel's table of DefineFont4 fonts (`cff`) or of the others;
    // null when none is (or no Font class was made yet).
    static FontCharacter* registeredCharacter(PlayerToplevel* toplevel, const std::string& key, bool cff);

    // ---- Natives ----
    // The embedded fonts of the running content (its other fonts, then its
    // DefineFont4 fonts), the registered ones, then on request the device's
    // families.
    Nerith::ScriptInstance* enumerateFonts(bool enumerateDeviceFonts);
    // Makes the font of a class known to every text of the toplevel; a
    // class registered again moves to the end. TypeError 2007 for null,
    // ArgumentError 1508 for a class without a font character.
    void registerFont(Nerith::ScriptInstance* font);

private:
    TXgc::RCList<FontObject>& table(bool cff) { return cff ? m_registeredCFF : m_registered; }

    TXgc::RCList<FontObject> m_registered;
    TXgc::RCList<FontObject> m_registeredCFF;
};

class FontObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // Name, style, type and key from the character: DefineFont4 only with
    // a font program ("Builtin-Notdef" without a name), the others only
    // with layout.
    void initFromCharacter(FontCharacter* font);
    // A family of the platform's fonts.
    void initDevice(const std::string& family);
    bool hasName() const { return m_hasName; }
    bool isCFF() const { return m_fontType == "embeddedCFF"; }
    // fontName + " " + fontStyle; empty while the name is unknown.
    const std::string& key() const { return m_key; }
    FontCharacter* character() const { return m_character.get(); }

    // ---- Natives ----
    Nerith::String* get_fontName();
    Nerith::String* get_fontStyle();
    Nerith::String* get_fontType();
    // TypeError 2007 for null; true for the empty string.
    bool hasGlyphs(Nerith::String* str);

private:
    // The character bound to the object's class, read in when the object
    // knows nothing yet.
    FontCharacter* boundCharacter();
    // The glyph character: the bound one, else the running content's font
    // of the key.
    FontCharacter* glyphCharacter();
    Nerith::String* known(const std::string& value);

    TXgc::GCMember<FontCharacter> m_character;
    bool m_known = false;
    bool m_hasName = false;
    std::string m_key;
    std::string m_fontName;
    std::string m_fontStyle;
    std::string m_fontType;
    uint8_t m_styleBits = 0;
};

}  // namespace PlayerScript
