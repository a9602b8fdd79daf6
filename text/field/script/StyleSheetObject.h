// The class object and instances of zarvo.text.StyleSheet. The script side
// keeps the styles; the natives here parse CSS text, font-family lists and
// colours, re-read the text fields that show a sheet, and answer the
// TextFormat of a style to those fields (StyleSheetRef).
#pragma once

#include "memory/RCMember.h"
#include "player/script/events/EventDispatcherObject.h"
#include "text/field/style/StyleSheetImpl.h"
#include "vm/objects/ClassClosure.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class StyleSheetClass final : public Nerith::ClassClosure {
public:
    explicit StyleSheetClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class StyleSheetObject final : public EventDispatcherObject {
public:
    using EventDispatcherObject::EventDispatcherObject;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    // The TextFormat of the style named `name` (any case), or null. What a
    // broken style raises is reported, not passed on to the field.
    const TextFormatData* lookupStyleFormat(const char* name);
    // The styles transformed into TextFormats, by lower-cased name.
    Nerith::ScriptInstance* styles() const { return m_styles.value(); }
    // The styles as given, by lower-cased name.
    Nerith::ScriptInstance* css() const { return m_css.value(); }
    void setCss(Nerith::ScriptInstance* css) { m_css = css; }

    // ---- Natives ----
    Nerith::TaggedValue get__styles();
    // ArgumentError 2005 for anything but an object.
    void set__styles(Nerith::TaggedValue value);
    // Every text field on the player's timelines that shows this sheet reads
    // its text again and is redrawn.
    void _update();
    // An object of style objects by lower-cased selector, or null for null
    // or malformed text.
    Nerith::TaggedValue _parseCSSInternal(Nerith::String* cssText);
    Nerith::String* _parseCSSFontFamily(Nerith::String* fontFamily);
    uint32_t _parseColor(Nerith::String* color);

private:
    TXgc::RCMember<Nerith::ScriptInstance> m_styles;
    TXgc::RCMember<Nerith::ScriptInstance> m_css;
};

// The field's reach to a script StyleSheet.
class StyleSheetRef final : public StyleSheetImpl {
public:
    static StyleSheetRef* create(TXgc::GC* gc, StyleSheetObject* sheet);
    StyleSheetObject* sheet() const { return m_sheet.value(); }
    const TextFormatData* lookup(const char* key) override;

private:
    explicit StyleSheetRef(StyleSheetObject* sheet) : m_sheet(sheet) {}

    TXgc::RCMember<StyleSheetObject> m_sheet;
};

}  // namespace PlayerScript
