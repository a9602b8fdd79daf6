// TextField's compiled bodies of the rich-text clipboard and the selected
// text. Rich text is an XML text: a root <zarvorichtext version="1"> with a
// <textformat> element per run, in text order, the run's format properties
// as attributes and its text in parentheses, which keep white space at
// either end through the XML reader.
#include <algorithm>
#include <initializer_list>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "text/field/script/TextFieldObject.h"
#include "text/field/script/TextFormatObject.h"
#include "vm/core/Toplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/CompiledBodySlots.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/TryFrame.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/amf/Amf3CodecSupport.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/library/e4x/xml/XMLWriter.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr auto kRichTextFields = Nerith::slotField<ScriptInstance*, PlayerScript::TextFieldClass>(
    Abc::TextField::Static::kAnchor, Abc::TextField::Static::Offset::richTextFields);

// The TextFormat properties rich text carries, in order.
constexpr const char* kRichTextFieldNames[] = {
    "font",        "size",   "color",       "bold",    "italic",        "underline",
    "url",         "target", "align",       "leftMargin", "rightMargin", "indent",
    "leading",     "blockIndent", "kerning", "letterSpacing", "display"};

PlayerScript::TextFieldObject* fieldOf(ScriptInstance* self) {
    return static_cast<PlayerScript::TextFieldObject*>(self);
}

TaggedValue text(Nerith::AvmCore* core, const char* ascii) {
    return Nerith::stringValue(core->internCString(ascii));
}

// receiver.name(args), late-bound.
TaggedValue call(ScriptInstance* self, TaggedValue receiver, const char* name,
                 std::initializer_list<TaggedValue> args = {}) {
    return Nerith::callPublicMethod(self->toplevel(), receiver, name, uint32_t(args.size()), args.begin());
}

TaggedValue get(ScriptInstance* self, TaggedValue object, const char* name) {
    return self->toplevel()->getPublicProperty(object, self->core()->internCString(name));
}

// object[index] of an array or an XML list.
TaggedValue item(ScriptInstance* self, TaggedValue object, int32_t index) {
    Nerith::AvmCore* core = self->core();
    return self->toplevel()->getPublicProperty(object, core->internString(core->intToString(index)));
}

TaggedValue newXml(ScriptInstance* self, Nerith::String* source) {
    Nerith::Toplevel* toplevel = self->toplevel();
    TaggedValue argv[] = {Nerith::kUndefinedValue, Nerith::stringValue(source)};
    return toplevel->constructValue(Nerith::XMLClass::ofToplevel(toplevel)->toValue(), 1, argv);
}

// <textformat name="value" ...>(text)</textformat> of one run.
Nerith::String* runElementSource(ScriptInstance* self, ScriptInstance* format, Nerith::String* runText) {
    Nerith::AvmCore* core = self->core();
    Nerith::XMLTextOutput out;
    out.write("<textformat");
    for (const char* name : kRichTextFieldNames) {
        const TaggedValue value = get(self, format->toValue(), name);
        if (Nerith::isNullOrUndefined(value))
            continue;
        out.write(" ");
        out.write(name);
        out.write("=\"");
        Nerith::writeEscapedAttributeValue(out, core->valueToString(value));
        out.write("\"");
    }
    out.write(">");
    Nerith::String* wrapped = core->concatStrings(core->internCString("("), runText);
    Nerith::writeEscapedElementText(out, core->concatStrings(wrapped, core->internCString(")")));
    out.write("</textformat>");
    return out.toString(core);
}

}  // namespace

// public function get selectedText():String {
//     return text.substring(selectionBeginIndex, selectionEndIndex); }
Nerith::String* TextField::get_selectedText(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::TextFieldObject* field = fieldOf(self);
    Nerith::String* all = field->get_text();
    if (all == nullptr)
        Nerith::aotThrowNullReference(env);
    return all->AS3_substring(field->get_selectionBeginIndex(), field->get_selectionEndIndex());
}

Nerith::String* TextField::copyRichText(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerScript::TextFieldObject* field = fieldOf(self);
    return getXMLText(self, field->get_selectionBeginIndex(), field->get_selectionEndIndex(), env);
}

Nerith::String* TextField::getXMLText(ScriptInstance* self, int32_t beginIndex, int32_t endIndex, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::AvmCore* core = self->core();
    PlayerScript::TextFieldObject* field = fieldOf(self);
    ScriptInstance* runs = field->getTextRuns(beginIndex, endIndex);
    Nerith::String* raw = field->getRawText();
    if (runs == nullptr || raw == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue root = newXml(self, core->internCString("<zarvorichtext version=\"1\"/>"));
    const auto* list = static_cast<Nerith::ArrayObject*>(runs);
    for (uint32_t i = 0; i < list->getLength(); i++) {
        const TaggedValue run = item(self, runs->toValue(), int32_t(i));
        if (Nerith::isNullOrUndefined(run))
            Nerith::aotThrowNullReference(env);
        const int32_t begin = Nerith::aotToInt(get(self, run, "beginIndex"));
        const int32_t end = Nerith::aotToInt(get(self, run, "endIndex"));
        const TaggedValue format = get(self, run, "textFormat");
        if (!Nerith::isObjectValue(format) || Nerith::isNullOrUndefined(format))
            Nerith::aotThrowNullReference(env);
        Nerith::String* source = runElementSource(self, Nerith::scriptObjectOf(format), raw->AS3_substring(begin, end));
        call(self, root, "appendChild", {newXml(self, source)});
    }
    return core->valueToString(call(self, root, "toXMLString"));
}

TaggedValue TextField::insertXMLText(ScriptInstance* self, int32_t beginIndex, int32_t endIndex,
                                     Nerith::String* richText, bool pasting, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::AvmCore* core = self->core();
    PlayerScript::TextFieldObject* field = fieldOf(self);
    const TaggedValue xml = newXml(self, richText);
    const TaggedValue version = call(self, xml, "attribute", {text(core, "version")});
    if (!core->valueToString(version)->equalsLatin1("1"))
        PlayerScript::PlayerToplevel::of(self)->throwPlayerErrorOfClass(Nerith::kBuiltinClassError,
                                                                        kErrorRichTextUnreadable);
    int32_t start = std::min(beginIndex, endIndex);
    int32_t end = std::max(beginIndex, endIndex);
    const TaggedValue elements = call(self, xml, "elements");
    const int32_t count = Nerith::aotToInt(call(self, elements, "length"));
    bool inserted = false;
    for (int32_t i = 0; i < count; i++) {
        const TaggedValue element = item(self, elements, i);
        if (Nerith::isNullOrUndefined(element))
            Nerith::aotThrowNullReference(env);
        auto* format = PlayerScript::TextFormatObject::create(PlayerScript::PlayerToplevel::of(self));
        const TaggedValue attributes = call(self, element, "attributes");
        const int32_t attributeCount = Nerith::aotToInt(call(self, attributes, "length"));
        for (int32_t a = 0; a < attributeCount; a++) {
            const TaggedValue attribute = item(self, attributes, a);
            Nerith::String* name = core->valueToString(get(self, call(self, attribute, "name"), "localName"));
            Nerith::String* value = core->valueToString(attribute);
            const bool flag = name->equalsLatin1("bold") || name->equalsLatin1("italic") ||
                              name->equalsLatin1("underline");
            self->toplevel()->setPublicProperty(
                format->toValue(), core->internString(name),
                flag ? Nerith::booleanValue(value->equalsLatin1("true")) : Nerith::stringValue(value));
        }
        Nerith::String* content = core->valueToString(call(self, element, "toString"));
        Nerith::String* runText = content->AS3_substring(1, double(content->length()) - 1);
        if (pasting && field->get_maxChars() > 0) {
            const int32_t room = field->get_maxChars() - field->get_length() + (end - start);
            if (room < int32_t(runText->length())) {
                if (room < 1)
                    return Nerith::kUndefinedValue;
                runText = runText->AS3_substring(0, room);
            }
        }
        field->replaceText(start, end, runText);
        field->setTextFormat(format, start, start + int32_t(runText->length()));
        start += int32_t(runText->length());
        if (pasting)
            field->setSelection(start, start);
        end = start;
        inserted = true;
    }
    if (!inserted)
        field->replaceText(start, end, core->emptyString());
    return Nerith::kUndefinedValue;
}

bool TextField::pasteRichText(ScriptInstance* self, Nerith::String* richText, MethodEnv* env) {
    CompiledFrame frame(env);
    if (richText == nullptr)
        PlayerScript::PlayerToplevel::of(self)->throwPlayerErrorOfClass(
            Nerith::kBuiltinClassArgumentError, Nerith::kErrorNullParameter,
            {PlayerScript::PlayerToplevel::of(self)->errorArg("richText")});
    PlayerScript::TextFieldObject* field = fieldOf(self);
    return Nerith::tryCatch(
        self->core(), Nerith::TryFrame::kCatchAll,
        [&] {
            insertXMLText(self, field->get_selectionBeginIndex(), field->get_selectionEndIndex(), richText, true,
                          env);
            return true;
        },
        [](Nerith::Exception*) { return false; });
}

// The class's one static: the names rich text carries.
TaggedValue TextField::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* names = Nerith::ArrayClass::ofToplevel(self->toplevel())->newArray();
    for (const char* name : kRichTextFieldNames) {
        const TaggedValue value = text(self->core(), name);
        names->push(&value, 1);
    }
    kRichTextFields.set(self, names);
    return Nerith::kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
