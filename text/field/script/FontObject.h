// The class object and engine side of zarvo.text.Font: a font's name,
// style and type, read from the embedded font character it stands for,
// and the glyph check against that font's code table.
#pragma once

#include <cstdint>
#include <string>

#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

class FontCharacter;
class ScriptPlayer;

namespace Nerith {
class ArrayObject;
class String;
}  // namespace Nerith

namespace PlayerScript {

class PlayerToplevel;

// The content whose code runs, else the root content: where text natives
// find embedded fonts.
ScriptPlayer* runningContentOrRoot(PlayerToplevel* toplevel);

class FontClass final : public Nerith::ClassClosure {
public:
    explicit FontClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // The embedded fonts of the running content (those with layout), in
    // definition order; device fonts are never listed here.
    Nerith::ScriptInstance* enumerateFonts(bool enumerateDeviceFonts);
    // Registering by class is not built yet: Error 1001.
    void registerFont(Nerith::ScriptInstance* font);
};

class FontObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;

    // Name, style and type from the character; nothing for a font without
    // layout.
    void initFromCharacter(const FontCharacter& font);
    // A family of the platform's fonts.
    void initDevice(const std::string& family);

    // ---- Natives ----
    Nerith::String* get_fontName();
    Nerith::String* get_fontStyle();
    Nerith::String* get_fontType();
    // TypeError 2007 for null; true for the empty string.
    bool hasGlyphs(Nerith::String* str);

private:
    // The running content's font of this name and style.
    FontCharacter* character();
    Nerith::String* known(const std::string& value);

    bool m_known = false;
    std::string m_fontName;
    std::string m_fontStyle;
    std::string m_fontType;
    uint8_t m_styleBits = 0;
};

}  // namespace PlayerScript
