#include "text/engine/script/TextJustifierObject.h"

#include <cmath>

#include "player/script/PlayerToplevel.h"
#include "text/engine/FontEngineContext.h"
#include "text/engine/layout/LanguageRecords.h"
#include "text/engine/linebreak/JustifierRules.h"
#include "text/engine/script/EnumerationCodes.h"
#include "text/engine/script/TextEngineSupport.h"
#include "vm/core/AvmCore.h"
#include "vm/strings/VmString.h"
#include "vm/errors/ErrorIds.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"

namespace PlayerScript {

namespace {

// A fraction of a space in the layout engine's 21.11 units.
int32_t spacingUnits(double value) {
    return int32_t(value * 2048 + 0.5);
}

const LanguageRecord* justifierLanguage(Nerith::String* locale) {
    const Nerith::UTF8Text text(locale);
    return parseLanguageTag(text.c_str(), size_t(text.length()));
}

}  // namespace

TextJustifierClass::TextJustifierClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<TextJustifierObject>) {}

Nerith::ClassClosure* TextJustifierClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<TextJustifierClass>(classTable);
}

SpaceJustifierClass::SpaceJustifierClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<SpaceJustifierObject>) {}

Nerith::ClassClosure* SpaceJustifierClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<SpaceJustifierClass>(classTable);
}

EastAsianJustifierClass::EastAsianJustifierClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<EastAsianJustifierObject>) {}

Nerith::ClassClosure* EastAsianJustifierClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<EastAsianJustifierClass>(classTable);
}

TextJustifierObject::~TextJustifierObject() {
    destroyJustifierRules(m_engineRules);
}

bool TextJustifierObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = ScriptInstance::traceExact(gc, cursor);
    if (cursor == 0)
        gc->markReachable(m_locale.value());
    return more;
}

void TextJustifierObject::setLocale(Nerith::String* value) {
    if (value == nullptr)
        toplevel()->throwTypeErrorName(Nerith::kErrorNullParameter, "locale");
    if (value->length() < 2)
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_locale.set(this, core()->internString(value));
}

Nerith::String* TextJustifierObject::get_lineJustification() {
    return textengine::enumerationName(core(), m_lineJustification, textengine::kLineJustificationNames);
}

void TextJustifierObject::set_lineJustification(Nerith::String* value) {
    m_lineJustification = textengine::requireEnumeration(toplevel(), value, "lineJustification",
                                                         textengine::kLineJustificationNames);
}

JustifierRules* TextJustifierObject::createEngineJustifier() {
    if (m_engineRules != nullptr)
        return m_engineRules;
    FontError status = 0;
    JustifierRules* rules = buildRules(&status);
    if (rules == nullptr || status != 0) {
        destroyJustifierRules(rules);
        raiseFontEngineError(status != 0 ? status : FontError(kFontKindOutOfMemory), toplevel());
        return nullptr;
    }
    m_engineRules = rules;
    setLineJustification(rules, m_lineJustification);
    return rules;
}

JustifierRules* TextJustifierObject::buildRules(FontError* status) {
    *status = kFontKindBadArgument;
    return nullptr;
}

void SpaceJustifierObject::set_minimumSpacing(double value) {
    if (value < 0 || value > m_optimumSpacing)
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_minimumSpacing = value;
}

void SpaceJustifierObject::set_optimumSpacing(double value) {
    if (value < m_minimumSpacing || value > m_maximumSpacing)
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_optimumSpacing = value;
}

void SpaceJustifierObject::set_maximumSpacing(double value) {
    if (value < m_optimumSpacing)
        toplevel()->throwArgumentError(Nerith::kErrorInvalidParameter);
    m_maximumSpacing = value;
}

void SpaceJustifierObject::cloneSpacing(double minimum, double optimum, double maximum) {
    m_minimumSpacing = minimum;
    m_optimumSpacing = optimum;
    m_maximumSpacing = maximum;
}

JustifierRules* SpaceJustifierObject::buildRules(FontError* status) {
    FontEngineContext* context = getFontEngineContext();
    JustifierRules* rules = createSpaceRules(context->fontAllocator(), status, justifierLanguage(get_locale()));
    if (rules == nullptr || *status != 0)
        return rules;
    setSpaceSpacing(rules, 0, spacingUnits(m_minimumSpacing), spacingUnits(m_optimumSpacing),
                    spacingUnits(m_maximumSpacing));
    if (m_letterSpacing)
        setLetterSpacing(rules, 0, 0, 2048);
    return rules;
}

Nerith::String* EastAsianJustifierObject::get_justificationStyle() {
    return textengine::enumerationName(core(), m_justificationStyle, textengine::kJustificationStyleNames);
}

void EastAsianJustifierObject::set_justificationStyle(Nerith::String* value) {
    m_justificationStyle = textengine::requireEnumeration(toplevel(), value, "justificationStyle",
                                                          textengine::kJustificationStyleNames);
}

JustifierRules* EastAsianJustifierObject::buildRules(FontError* status) {
    FontEngineContext* context = getFontEngineContext();
    JustifierRules* rules = createEastAsianRules(context->fontAllocator(), status);
    if (rules == nullptr || *status != 0)
        return rules;
    setJustificationStyle(rules, uint8_t(m_justificationStyle));
    setTrailingSpaceOption(rules, m_composeTrailingIdeographicSpaces ? 0 : 1);
    return rules;
}

}  // namespace PlayerScript
