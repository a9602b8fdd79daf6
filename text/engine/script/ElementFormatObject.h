// The engine side of zarvo.text.engine.ElementFormat: the values the line
// layout reads for a run, stored as numbers and codes, the description it
// uses, and the lock that freezes them once an element uses the format.
#pragma once

#include <cstdint>

#include "memory/RCMember.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"

struct LanguageRecord;

namespace Nerith {
class String;
}

namespace PlayerScript {

class FontDescriptionObject;

class ElementFormatClass final : public Nerith::ClassClosure {
public:
    explicit ElementFormatClass(Nerith::DispatchTable* classTable);
    static Nerith::ClassClosure* createClassClosure(Nerith::DispatchTable* classTable);
};

class ElementFormatObject final : public Nerith::ScriptInstance {
public:
    using Nerith::ScriptInstance::ScriptInstance;
    bool traceExact(TXgc::GCBase* gc, size_t cursor) override;

    bool isLocked() const { return m_locked; }
    void lock() { m_locked = true; }
    FontDescriptionObject* description() const { return m_fontDescription.value(); }
    double fontSizeValue() const { return m_fontSize; }
    uint32_t colorValue() const { return m_color; }
    double alphaValue() const { return m_alpha; }
    double baselineShiftValue() const { return m_baselineShift; }
    double trackingLeftValue() const { return m_trackingLeft; }
    double trackingRightValue() const { return m_trackingRight; }
    int32_t alignmentBaselineCode() const { return m_alignmentBaseline; }
    int32_t dominantBaselineCode() const { return m_dominantBaseline; }
    int32_t textRotationCode() const { return m_textRotation; }
    int32_t kerningCode() const { return m_kerning; }
    int32_t breakOpportunityCode() const { return m_breakOpportunity; }
    int32_t digitCaseCode() const { return m_digitCase; }
    int32_t digitWidthCode() const { return m_digitWidth; }
    int32_t ligatureLevelMask() const { return m_ligatureLevel; }
    int32_t typographicCaseCode() const { return m_typographicCase; }
    // The font engine's record for the locale ("en" when the engine knows
    // no record for it), made on first use and kept: a locked format's
    // locale cannot change.
    const LanguageRecord* languageRecord();

    // ---- Natives: every setter raises IllegalOperationError 2184 first
    // when the format is locked ----
    Nerith::ScriptInstance* get_fontDescription();
    void set_fontDescription(Nerith::ScriptInstance* value);
    double get_fontSize() { return m_fontSize; }
    void set_fontSize(double value);
    uint32_t get_color() { return m_color; }
    void set_color(uint32_t value);
    double get_alpha() { return m_alpha; }
    void set_alpha(double value);
    Nerith::String* get_textRotation();
    void set_textRotation(Nerith::String* value);
    Nerith::String* get_dominantBaseline();
    void set_dominantBaseline(Nerith::String* value);
    Nerith::String* get_alignmentBaseline();
    void set_alignmentBaseline(Nerith::String* value);
    double get_baselineShift() { return m_baselineShift; }
    void set_baselineShift(double value);
    Nerith::String* get_kerning();
    void set_kerning(Nerith::String* value);
    double get_trackingRight() { return m_trackingRight; }
    void set_trackingRight(double value);
    double get_trackingLeft() { return m_trackingLeft; }
    void set_trackingLeft(double value);
    Nerith::String* get_locale() { return m_locale.value(); }
    void set_locale(Nerith::String* value);
    Nerith::String* get_breakOpportunity();
    void set_breakOpportunity(Nerith::String* value);
    Nerith::String* get_digitCase();
    void set_digitCase(Nerith::String* value);
    Nerith::String* get_digitWidth();
    void set_digitWidth(Nerith::String* value);
    Nerith::String* get_ligatureLevel();
    void set_ligatureLevel(Nerith::String* value);
    Nerith::String* get_typographicCase();
    void set_typographicCase(Nerith::String* value);
    bool get_locked() { return m_locked; }
    void set_locked(bool value);
    // The metrics of the description's font at the format's size.
    Nerith::ScriptInstance* getFontMetrics();

private:
    void checkUnlocked();

    int32_t m_alignmentBaseline = 6;
    double m_alpha = 1;
    double m_baselineShift = 0;
    uint32_t m_color = 0;
    int32_t m_dominantBaseline = 3;
    TXgc::RCMember<FontDescriptionObject> m_fontDescription;
    double m_fontSize = 12;
    TXgc::RCMember<Nerith::String> m_locale;
    double m_trackingRight = 0;
    double m_trackingLeft = 0;
    int32_t m_typographicCase = 0;
    int32_t m_breakOpportunity = 0;
    int32_t m_digitCase = 0;
    int32_t m_digitWidth = 0;
    int32_t m_ligatureLevel = 3;
    int32_t m_kerning = 1;
    int32_t m_textRotation = 4;
    const LanguageRecord* m_languageRecord = nullptr;
    bool m_locked = false;
};

}  // namespace PlayerScript
