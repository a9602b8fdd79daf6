#include "text/field/script/StyleSheetObject.h"

#include <string>

#include "PlayerLibraryConstants.h"
#include "content/ScriptThread.h"
#include "display/SObject.h"
#include "player/CorePlayer.h"
#include "player/TimelineTable.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "player/script/events/DispatchErrors.h"
#include "text/field/RichEdit.h"
#include "text/field/script/TextFormatObject.h"
#include "text/field/style/CssText.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript {

namespace {


std::string utf8Of(Nerith::String* text) {
    const Nerith::UTF8Text bytes(text);
    return std::string(bytes.c_str(), size_t(bytes.length()));
}

Nerith::String* stringOf(Nerith::AvmCore* core, const std::string& utf8) {
    return core->newStringUTF8(utf8.data(), int32_t(utf8.size()));
}

// Children before their parent.
template <class Visit>
void visitTree(SObject* node, Visit& visit) {
    for (SObject* child = node->firstChild(); child != nullptr; child = child->nextSibling())
        visitTree(child, visit);
    visit(node);
}

}  // namespace

StyleSheetClass::StyleSheetClass(Nerith::DispatchTable* classTable)
    : ClassClosure(classTable, Nerith::createNativeInstance<StyleSheetObject>) {}

Nerith::ClassClosure* StyleSheetClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<StyleSheetClass>(classTable);
}

bool StyleSheetObject::traceExact(TXgc::GCBase* gc, size_t cursor) {
    const bool more = EventDispatcherObject::traceExact(gc, cursor);
    if (cursor == 0) {
        gc->markReachable(m_styles.value());
        gc->markReachable(m_css.value());
    }
    return more;
}

Nerith::TaggedValue StyleSheetObject::get__styles() {
    return m_styles != nullptr ? m_styles->toValue() : Nerith::kNullObjectValue;
}

void StyleSheetObject::set__styles(Nerith::TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNull(value)) {
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        toplevel->throwArgumentError(kErrorParameterOfWrongType, toplevel->errorArg("0"),
                                     toplevel->errorArg("Object"));
    }
    m_styles = Nerith::scriptObjectOf(value);
}

void StyleSheetObject::_update() {
    CorePlayer* player = playerCore()->player();
    const auto refresh = [this](SObject* node) {
        RichEdit* field = node->editText();
        if (field == nullptr)
            return;
        auto* ref = static_cast<StyleSheetRef*>(field->getStyleSheet());
        if (ref == nullptr || ref->sheet() != this)
            return;
        field->refreshStyles();
        node->setDirty(SObject::kNeedsRedraw);
    };
    TimelineTableIterator walk;
    walk.start(player->timelineTable());
    while (ScriptThread* timeline = walk.next()) {
        if (timeline->rootNode() != nullptr)
            visitTree(timeline->rootNode(), refresh);
    }
}

Nerith::TaggedValue StyleSheetObject::_parseCSSInternal(Nerith::String* cssText) {
    if (cssText == nullptr)
        return Nerith::kNullObjectValue;
    const std::optional<csstext::CssRules> rules = csstext::parseRules(utf8Of(cssText));
    if (!rules)
        return Nerith::kNullObjectValue;
    Nerith::AvmCore* host = core();
    Nerith::ClassClosure* objectClass = toplevel()->objectClass();
    Nerith::ScriptInstance* result = objectClass->constructNoArguments();
    for (const csstext::CssStyle& rule : *rules) {
        Nerith::ScriptInstance* style = objectClass->constructNoArguments();
        for (const auto& [name, value] : rule.properties)
            style->setNamedProperty(Nerith::stringValue(host->internString(stringOf(host, name))),
                                    Nerith::stringValue(stringOf(host, value)));
        result->setNamedProperty(Nerith::stringValue(host->internString(stringOf(host, rule.selector))),
                                 style->toValue());
    }
    return result->toValue();
}

Nerith::String* StyleSheetObject::_parseCSSFontFamily(Nerith::String* fontFamily) {
    if (fontFamily == nullptr)
        return nullptr;
    const std::optional<std::string> families = csstext::parseFontFamily(utf8Of(fontFamily));
    return families ? stringOf(core(), *families) : nullptr;
}

uint32_t StyleSheetObject::_parseColor(Nerith::String* color) {
    return color == nullptr ? 0 : csstext::parseColor(utf8Of(color));
}

const TextFormatData* StyleSheetObject::lookupStyleFormat(const char* name) {
    if (m_styles == nullptr)
        return nullptr;
    const TextFormatData* found = nullptr;
    reportingErrors(this, [&] {
        Nerith::AvmCore* host = core();
        std::string lowered(name);
        for (char& c : lowered)
            c = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
        const Nerith::TaggedValue style =
            m_styles->getNamedProperty(Nerith::stringValue(host->internString(stringOf(host, lowered))));
        if (Nerith::isNullOrUndefined(style))
            return true;
        PlayerToplevel* toplevel = PlayerToplevel::of(this);
        if (!toplevel->playerClass(PlayerLibraryAbc::TextFormat::kClassId)->isInstance(style))
            toplevel->throwArgumentError(kErrorParameterOfWrongType, toplevel->errorArg("0"),
                                         toplevel->errorArg("TextFormat"));
        found = &static_cast<TextFormatObject*>(Nerith::scriptObjectOf(style))->data();
        return true;
    });
    return found;
}

StyleSheetRef* StyleSheetRef::create(TXgc::GC* gc, StyleSheetObject* sheet) {
    return new (gc, kAllocFlags) StyleSheetRef(sheet);
}

const TextFormatData* StyleSheetRef::lookup(const char* key) {
    return m_sheet != nullptr ? m_sheet->lookupStyleFormat(key) : nullptr;
}

}  // namespace PlayerScript
