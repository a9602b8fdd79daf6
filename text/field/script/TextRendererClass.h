// TextRendererClass: the class object of zarvo.text.TextRenderer, whose
// static natives read and set the root content's anti-alias override and
// quality level and the running content's anti-aliasing tables.
#pragma once

#include <cstdint>

#include "vm/objects/ClassClosure.h"

namespace Nerith {
class ScriptInstance;
class String;
}  // namespace Nerith

namespace PlayerScript {

class TextRendererClass final : public Nerith::ClassClosure {
public:
    explicit TextRendererClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);

    // ---- Natives ----
    // "default" (999), "on" (1), else "off".
    Nerith::String* get_antiAliasType();
    // TypeError 2007 for null; "on" 1, "default" 999, anything else 0; no
    // redraw.
    void set_antiAliasType(Nerith::String* value);
    int32_t get_maxLevel();
    void set_maxLevel(int32_t value);
    Nerith::String* get_displayMode();
    // Only CRT is shown: the value is not kept.
    void set_displayMode(Nerith::String* value);
    // Replaces the rows of the (font, style) table of the content whose code
    // runs (the root content's below SWF 10) for the colour type; every
    // element must be a CSMSettings (ArgumentError 2005, nothing changed).
    void setAdvancedAntiAliasingTable(Nerith::String* fontName, Nerith::String* fontStyle,
                                      Nerith::String* colorType, Nerith::ScriptInstance* table);
};

}  // namespace PlayerScript
