// StyleSheet's compiled bodies: the styles as given (an object of plain
// copies) and as transformed (the native `_styles` object of
// TextFormats), kept in step; every change re-reads the fields showing the
// sheet.
#include <cmath>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "text/field/script/StyleSheetObject.h"
#include "text/field/script/TextFormatObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/numbers/NumberConversion.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

PlayerScript::StyleSheetObject* sheetOf(ScriptInstance* self) {
    return static_cast<PlayerScript::StyleSheetObject*>(self);
}

ScriptInstance* newPlainObject(ScriptInstance* self) {
    return self->toplevel()->objectClass()->constructNoArguments();
}

// styleName.toLowerCase(), interned: the key of both objects.
TaggedValue styleKey(CompiledFrame& frame, Nerith::String* styleName) {
    if (styleName == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return Nerith::stringValue(frame.core()->internString(styleName->toLowerCase()));
}

// A shallow copy of an object's enumerable properties; null for anything
// whose typeof is not "object".
TaggedValue copyOfStyle(CompiledFrame& frame, ScriptInstance* self, TaggedValue style) {
    if (!Nerith::aotTypeofString(frame.rec(), style)->equalsLatin1("object") || Nerith::isNull(style))
        return Nerith::kNullObjectValue;
    ScriptInstance* copy = newPlainObject(self);
    TaggedValue source = style;
    int32_t index = 0;
    while (frame.hasNext(source, index))
        copy->setNamedProperty(Nerith::aotNextName(frame.rec(), source, index),
                               Nerith::aotNextValue(frame.rec(), source, index));
    return copy->toValue();
}

// parseFloat of the value's string form.
double leadingNumber(CompiledFrame& frame, TaggedValue value) {
    const Nerith::UTF16Text units(frame.core()->valueToString(value));
    double number = 0;
    if (!Nerith::convertStringToDouble(Nerith::TextView(units.units(), uint32_t(units.length())), number,
                                       false, frame.core()->currentCompatibilityFlags()))
        return NAN;
    return number;
}

ScriptInstance* transformStyle(CompiledFrame& frame, ScriptInstance* self, TaggedValue style) {
    if (Nerith::isNullOrUndefined(style))
        return nullptr;
    Nerith::AvmCore* core = frame.core();
    auto* format = PlayerScript::TextFormatObject::create(PlayerScript::PlayerToplevel::of(self));
    ScriptInstance* source = Nerith::isObjectValue(style) ? Nerith::scriptObjectOf(style) : nullptr;
    // The style's property, or null when it has none.
    const auto text = [&](const char* name) -> Nerith::String* {
        if (source == nullptr)
            return nullptr;
        const TaggedValue value = source->getNamedProperty(Nerith::stringValue(core->internCString(name)));
        return Nerith::isNullOrUndefined(value) ? nullptr : core->valueToString(value);
    };
    const auto number = [&](Nerith::String* value) {
        return core->doubleToValue(leadingNumber(frame, Nerith::stringValue(value)));
    };
    const auto is = [](Nerith::String* value, const char* literal) { return value->equalsLatin1(literal); };

    if (Nerith::String* align = text("textAlign"))
        format->set_align(align);
    if (Nerith::String* size = text("fontSize")) {
        const double points = leadingNumber(frame, Nerith::stringValue(size));
        if (points > 0)
            format->set_size(core->doubleToValue(points));
    }
    if (Nerith::String* decoration = text("textDecoration")) {
        if (is(decoration, "none"))
            format->set_underline(Nerith::kFalseValue);
        else if (is(decoration, "underline"))
            format->set_underline(Nerith::kTrueValue);
    }
    if (Nerith::String* margin = text("marginLeft"))
        format->set_leftMargin(number(margin));
    if (Nerith::String* margin = text("marginRight"))
        format->set_rightMargin(number(margin));
    if (Nerith::String* leading = text("leading"))
        format->set_leading(number(leading));
    if (Nerith::String* indent = text("textIndent"))
        format->set_indent(number(indent));
    if (Nerith::String* kerning = text("kerning")) {
        const int32_t on = is(kerning, "true")    ? 1
                           : is(kerning, "false") ? 0
                                                  : Nerith::aotToInt(Nerith::stringValue(kerning));
        format->set_kerning(core->intToValue(on));
    }
    if (Nerith::String* spacing = text("letterSpacing"))
        format->set_letterSpacing(number(spacing));
    if (Nerith::String* family = text("fontFamily"))
        format->set_font(sheetOf(self)->_parseCSSFontFamily(family));
    if (Nerith::String* display = text("display"))
        format->set_display(display);
    if (Nerith::String* weight = text("fontWeight")) {
        if (is(weight, "bold"))
            format->set_bold(Nerith::kTrueValue);
        else if (is(weight, "normal"))
            format->set_bold(Nerith::kFalseValue);
    }
    if (Nerith::String* fontStyle = text("fontStyle")) {
        if (is(fontStyle, "italic"))
            format->set_italic(Nerith::kTrueValue);
        else if (is(fontStyle, "normal"))
            format->set_italic(Nerith::kFalseValue);
    }
    if (Nerith::String* color = text("color"))
        format->set_color(core->uintToValue(sheetOf(self)->_parseColor(color)));
    return format;
}

// _styles[key] = transform(_css[key]).
void transformOne(CompiledFrame& frame, ScriptInstance* self, TaggedValue key) {
    ScriptInstance* css = sheetOf(self)->css();
    ScriptInstance* format = transformStyle(frame, self, css->getNamedProperty(key));
    sheetOf(self)->styles()->setNamedProperty(key, frame.value(format));
}

}  // namespace

// _css = {}; super(); _styles = {};
TaggedValue StyleSheet::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    sheetOf(self)->setCss(newPlainObject(self));
    frame.constructSuper(self);
    sheetOf(self)->set__styles(newPlainObject(self)->toValue());
    return kUndefinedValue;
}

TaggedValue StyleSheet::getStyle(ScriptInstance* self, Nerith::String* styleName, MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue key = styleKey(frame, styleName);
    return copyOfStyle(frame, self, sheetOf(self)->css()->getNamedProperty(key));
}

TaggedValue StyleSheet::setStyle(ScriptInstance* self, Nerith::String* styleName, TaggedValue styleObject,
                                 MethodEnv* env) {
    CompiledFrame frame(env);
    const TaggedValue key = styleKey(frame, styleName);
    sheetOf(self)->css()->setNamedProperty(key, copyOfStyle(frame, self, styleObject));
    transformOne(frame, self, key);
    sheetOf(self)->_update();
    return kUndefinedValue;
}

TaggedValue StyleSheet::clear(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    sheetOf(self)->setCss(newPlainObject(self));
    sheetOf(self)->set__styles(newPlainObject(self)->toValue());
    sheetOf(self)->_update();
    return kUndefinedValue;
}

ScriptInstance* StyleSheet::get_styleNames(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* names = Nerith::ArrayClass::ofToplevel(self->toplevel())->newArray();
    TaggedValue css = sheetOf(self)->css()->toValue();
    int32_t index = 0;
    while (frame.hasNext(css, index)) {
        const TaggedValue name = Nerith::aotNextName(frame.rec(), css, index);
        names->push(&name, 1);
    }
    return names;
}

TaggedValue StyleSheet::parseCSS(ScriptInstance* self, Nerith::String* CSSText, MethodEnv* env) {
    CompiledFrame frame(env);
    TaggedValue rules = sheetOf(self)->_parseCSSInternal(CSSText);
    if (Nerith::isNull(rules))
        return kUndefinedValue;
    ScriptInstance* parsed = Nerith::scriptObjectOf(rules);
    int32_t index = 0;
    while (frame.hasNext(rules, index)) {
        const TaggedValue key = Nerith::aotNextName(frame.rec(), rules, index);
        sheetOf(self)->css()->setNamedProperty(key, copyOfStyle(frame, self, parsed->getNamedProperty(key)));
        transformOne(frame, self, key);
    }
    sheetOf(self)->_update();
    return kUndefinedValue;
}

ScriptInstance* StyleSheet::transform(ScriptInstance* self, TaggedValue formatObject, MethodEnv* env) {
    CompiledFrame frame(env);
    return transformStyle(frame, self, formatObject);
}

TaggedValue StyleSheet::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_StyleSheet::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::StyleSheet::kClassId,
                                       Abc::Script_StyleSheet::Global::Name::StyleSheet,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
