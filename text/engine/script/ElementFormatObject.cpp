#include "text/engine/script/ElementFormatObject.h"

#include <cmath>

#include "PlayerLibraryConstants.h"
#include "display/geom/ScriptGeometry.h"
#include "player/script/PlayerToplevel.h"
#include "text/engine/layout/LanguageRecords.h"
#include "text/engine/script/EnumerationCodes.h"
#include "text/engine/script/FontDescriptionObject.h"
#include "text/engine/script/FontMetricsValues.h"
#include "text/engine/script/FontResolution.h"
#include "text/engine/script/TextEngineSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

constexpr int32_t kErrorFormatLocked = 2184;
using namespace textengine;

}  // namespace

ElementFormatClass::ElementFormatClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<ElementFormatObject>) {}

Nerith::ClassClosure* ElementFormatClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<ElementFormatClass>(classTable);
}

bool ElementFormatObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_fontDescription.value());
        gc->markReachable(m_locale.value());
    }
    return more;
}

void ElementFormatObject::checkUnlocked() {
    if (m_locked)
        PlayerToplevel::of(this)->throwIllegalOperationError(kErrorFormatLocked);
}

const LanguageRecord* ElementFormatObject::languageRecord() {
    if (m_languageRecord == nullptr) {
        const Nerith::UTF8Text locale(m_locale.value());
        m_languageRecord = locale.length() > 0 ? parseLanguageTag(locale.c_str(), size_t(locale.length())) : nullptr;
        if (m_languageRecord == nullptr || m_languageRecord == defaultLanguageRecord())
            m_languageRecord = parseLanguageTag("en", 2);
    }
    return m_languageRecord;
}

Nerith::ScriptInstance* ElementFormatObject::get_fontDescription() {
    return m_fontDescription.value();
}

void ElementFormatObject::set_fontDescription(Nerith::ScriptInstance* value) {
    checkUnlocked();
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "fontDescription");
    auto* description = static_cast<FontDescriptionObject*>(value);
    m_fontDescription.set(this, description);
    description->lock();
}

void ElementFormatObject::set_fontSize(double value) {
    checkUnlocked();
    if (std::isnan(value))
        value = 0;
    if (value < 0)
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_fontSize = value;
}

void ElementFormatObject::set_color(uint32_t value) {
    checkUnlocked();
    m_color = value;
}

void ElementFormatObject::set_alpha(double value) {
    checkUnlocked();
    m_alpha = std::isnan(value) || value < 0 ? 0 : value > 1 ? 1 : value;
}

void ElementFormatObject::set_baselineShift(double value) {
    checkUnlocked();
    m_baselineShift = value;
}

void ElementFormatObject::set_trackingRight(double value) {
    checkUnlocked();
    m_trackingRight = std::isnan(value) ? 0 : value;
}

void ElementFormatObject::set_trackingLeft(double value) {
    checkUnlocked();
    m_trackingLeft = std::isnan(value) ? 0 : value;
}

void ElementFormatObject::set_locale(Nerith::String* value) {
    checkUnlocked();
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "locale");
    m_locale.set(this, core()->internString(value));
}

void ElementFormatObject::set_locked(bool value) {
    checkUnlocked();
    m_locked = value;
}

#define CODE_PROPERTY(name, field, table)                                        \
    Nerith::String* ElementFormatObject::get_##name() {                          \
        return enumerationName(core(), field, table);                            \
    }                                                                            \
    void ElementFormatObject::set_##name(Nerith::String* value) {                \
        checkUnlocked();                                                         \
        field = requireEnumeration(toplevel(), value, #name, table);             \
    }

CODE_PROPERTY(textRotation, m_textRotation, kRotationNames)
CODE_PROPERTY(dominantBaseline, m_dominantBaseline, kDominantBaselineNames)
CODE_PROPERTY(alignmentBaseline, m_alignmentBaseline, kBaselineNames)
CODE_PROPERTY(kerning, m_kerning, kKerningNames)
CODE_PROPERTY(breakOpportunity, m_breakOpportunity, kBreakOpportunityNames)
CODE_PROPERTY(digitCase, m_digitCase, kDigitCaseNames)
CODE_PROPERTY(digitWidth, m_digitWidth, kDigitWidthNames)
CODE_PROPERTY(ligatureLevel, m_ligatureLevel, kLigatureLevelNames)
CODE_PROPERTY(typographicCase, m_typographicCase, kTypographicCaseNames)

#undef CODE_PROPERTY

Nerith::ScriptInstance* ElementFormatObject::getFontMetrics() {
    PlayerToplevel* top = PlayerToplevel::of(this);
    const FontMetricsValues m = measureFontMetrics(findFontForDescription(top, m_fontDescription.value()), m_fontSize);
    Nerith::ScriptInstance* emBox = newScriptRectangle(top, m.emBoxX, m.emBoxY, m.emBoxWidth, m.emBoxHeight);
    Nerith::ClassClosure* metrics = top->playerClass(PlayerLibraryAbc::FontMetrics::kClassId);
    const auto number = [this](double value) { return core()->doubleToValue(value); };
    Nerith::TaggedValue argv[] = {metrics->toValue(),           emBox->toValue(),
                                  number(m.strikethroughOffset), number(m.strikethroughThickness),
                                  number(m.underlineOffset),     number(m.underlineThickness),
                                  number(m.subscriptOffset),     number(m.subscriptScale),
                                  number(m.superscriptOffset),   number(m.superscriptScale),
                                  number(m.lineGap)};
    return Nerith::scriptObjectOf(metrics->construct(10, argv));
}

}  // namespace PlayerScript
