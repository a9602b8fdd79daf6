// The class object and engine side of zarvo.text.TextFormat: a text-format
// record whose natives convert script values and keep its set-bits. Text
// fields fill and read the record (TextFieldObject).
#pragma once

#include "legacy/TextFormatData.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

namespace Nerith {
class String;
}  // namespace Nerith

namespace PlayerScript {

class PlayerToplevel;

class TextFormatClass final : public Nerith::ClassClosure {
public:
    explicit TextFormatClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class TextFormatObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;

    // A new TextFormat (its script constructor runs) with nothing set.
    static TextFormatObject* create(PlayerToplevel* toplevel);
    TextFormatData& data() { return m_data; }

    // ---- Natives ----
    Nerith::String* get_font();
    void set_font(Nerith::String* value);
    Nerith::TaggedValue get_size() { return integer(TextFormatData::kSize, m_data.size); }
    void set_size(Nerith::TaggedValue value) { setRounded(TextFormatData::kSize, m_data.size, value); }
    Nerith::TaggedValue get_color() { return integer(TextFormatData::kColor, m_data.color); }
    void set_color(Nerith::TaggedValue value);
    Nerith::TaggedValue get_bold() { return boolean(TextFormatData::kBold, m_data.bold); }
    void set_bold(Nerith::TaggedValue value) { setBoolean(TextFormatData::kBold, m_data.bold, value); }
    Nerith::TaggedValue get_italic() { return boolean(TextFormatData::kItalic, m_data.italic); }
    void set_italic(Nerith::TaggedValue value) { setBoolean(TextFormatData::kItalic, m_data.italic, value); }
    Nerith::TaggedValue get_underline() { return boolean(TextFormatData::kUnderline, m_data.underline); }
    void set_underline(Nerith::TaggedValue value) {
        setBoolean(TextFormatData::kUnderline, m_data.underline, value);
    }
    Nerith::String* get_url() { return text(TextFormatData::kUrl, m_data.url); }
    void set_url(Nerith::String* value) { setText(TextFormatData::kUrl, m_data.url, value); }
    Nerith::String* get_target() { return text(TextFormatData::kTarget, m_data.target); }
    void set_target(Nerith::String* value) { setText(TextFormatData::kTarget, m_data.target, value); }
    Nerith::String* get_align();
    void set_align(Nerith::String* value);
    Nerith::TaggedValue get_leftMargin() { return integer(TextFormatData::kLeftMargin, m_data.leftMargin); }
    void set_leftMargin(Nerith::TaggedValue value) {
        setRounded(TextFormatData::kLeftMargin, m_data.leftMargin, value);
    }
    Nerith::TaggedValue get_rightMargin() {
        return integer(TextFormatData::kRightMargin, m_data.rightMargin);
    }
    void set_rightMargin(Nerith::TaggedValue value) {
        setRounded(TextFormatData::kRightMargin, m_data.rightMargin, value);
    }
    Nerith::TaggedValue get_indent() { return integer(TextFormatData::kIndent, m_data.indent); }
    void set_indent(Nerith::TaggedValue value) { setRounded(TextFormatData::kIndent, m_data.indent, value); }
    Nerith::TaggedValue get_leading() { return integer(TextFormatData::kLeading, m_data.leading); }
    void set_leading(Nerith::TaggedValue value) {
        setRounded(TextFormatData::kLeading, m_data.leading, value);
    }
    Nerith::TaggedValue get_blockIndent() {
        return integer(TextFormatData::kBlockIndent, m_data.blockIndent);
    }
    void set_blockIndent(Nerith::TaggedValue value) {
        setRounded(TextFormatData::kBlockIndent, m_data.blockIndent, value);
    }
    Nerith::ScriptInstance* get_tabStops();
    void set_tabStops(Nerith::ScriptInstance* value);
    Nerith::TaggedValue get_bullet() { return boolean(TextFormatData::kBullet, m_data.bullet); }
    void set_bullet(Nerith::TaggedValue value) { setBoolean(TextFormatData::kBullet, m_data.bullet, value); }
    Nerith::TaggedValue get_kerning() { return boolean(TextFormatData::kKerning, m_data.kerning); }
    void set_kerning(Nerith::TaggedValue value) {
        setBoolean(TextFormatData::kKerning, m_data.kerning, value);
    }
    Nerith::TaggedValue get_letterSpacing();
    void set_letterSpacing(Nerith::TaggedValue value);
    Nerith::String* get_display();
    void set_display(Nerith::String* value);

private:
    // Null while the property is unset.
    Nerith::TaggedValue integer(uint32_t property, int32_t value);
    Nerith::TaggedValue boolean(uint32_t property, bool value);
    Nerith::String* text(uint32_t property, const std::u16string& value);
    // Null and undefined unset the property and keep its value.
    void setRounded(uint32_t property, int32_t& out, Nerith::TaggedValue value);
    void setBoolean(uint32_t property, bool& out, Nerith::TaggedValue value);
    void setText(uint32_t property, std::u16string& out, Nerith::String* value);

    TextFormatData m_data;
};

}  // namespace PlayerScript
