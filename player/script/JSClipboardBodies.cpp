// The compiled bodies of JSClipboard: MIME types mapped to clipboard
// formats and back, the drop effect and the allowed effects over the drag
// options, typed data checks before the clipboard stores, and URI lists.
#include <cstdint>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/StringClass.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace JsSlots = Abc::JSClipboard::Instance;
namespace JsStaticSlots = Abc::JSClipboard::Static;
namespace ClipboardNames = Abc::Clipboard::Instance::Name;
namespace OptionNames = Abc::NativeDragOptions::Instance::Name;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

constexpr auto kWritable = Nerith::slotField<bool>(JsSlots::kAnchor, JsSlots::Offset::_writable);
constexpr auto kForDragging = Nerith::slotField<bool>(JsSlots::kAnchor, JsSlots::Offset::_forDragging);
constexpr auto kClipboard = Nerith::slotField<ScriptInstance*>(JsSlots::kAnchor, JsSlots::Offset::_clipboard);
constexpr auto kDragOptions = Nerith::slotField<ScriptInstance*>(JsSlots::kAnchor, JsSlots::Offset::_dragOptions);
constexpr auto kDropAction = Nerith::slotField<String*>(JsSlots::kAnchor, JsSlots::Offset::_dropAction);
constexpr auto kPropagationStopped =
    Nerith::slotField<bool>(JsSlots::kAnchor, JsSlots::Offset::_propagationStopped);
constexpr auto kDropEffectNamesSlot =
    Nerith::slotField<ScriptInstance*>(JsStaticSlots::kAnchor, JsStaticSlots::Offset::_dropEffectNames);

// The MIME types and the clipboard formats they stand for.
struct TypeFormat {
    const char* type;
    const char* format;
};
constexpr TypeFormat kTypeFormats[] = {
    {"text/plain", "qor:text"},
    {"text/html", "qor:html"},
    {"text/uri-list", "qor:url"},
    {"image/x-vnd.korva.qor.bitmap", "qor:bitmap"},
    {"application/x-vnd.korva.qor.file-list", "qor:file list"},
};

// By index a bit set: 1 copy, 2 move, 4 link.
constexpr const char* kDropEffectNames[] = {"none",     "copy",     "move",     "copyMove",
                                            "link",     "copyLink", "linkMove", "all"};

// A MIME type's format; any other string as it is.
String* formatOfType(CompiledFrame& frame, String* type) {
    if (type != nullptr)
        for (const TypeFormat& entry : kTypeFormats)
            if (type->equalsLatin1(entry.type))
                return frame.text(entry.format);
    return type;
}

TaggedValue typeOfFormat(CompiledFrame& frame, TaggedValue format) {
    if (Nerith::isStringValue(format))
        for (const TypeFormat& entry : kTypeFormats)
            if (Nerith::stringOf(format)->equalsLatin1(entry.format))
                return frame.value(frame.text(entry.type));
    return format;
}

ScriptInstance* jsClipboardClass(CompiledFrame& frame) {
    return static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(Abc::JSClipboard::kClassId);
}

ScriptInstance* wrappedClipboard(CompiledFrame& frame, ScriptInstance* self) {
    ScriptInstance* clipboard = kClipboard.get(self);
    if (clipboard == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    return clipboard;
}

// _clipboard.setData(format, data, true)
bool store(CompiledFrame& frame, ScriptInstance* self, String* format, TaggedValue data) {
    return Nerith::aotToBoolean(frame.callProperty(ClipboardNames::setData, frame.value(wrappedClipboard(frame, self)),
                                                   format, data, true));
}

// throw new TypeError("Data for " + type + ending)
[[noreturn]] void throwDataType(CompiledFrame& frame, String* type, const char* ending) {
    String* message = frame.core()->concatStrings(frame.text("Data for "), type);
    message = frame.core()->concatStrings(message, frame.text(ending));
    Nerith::ClassClosure* error = frame.toplevel()->builtinClass(Nerith::kBuiltinClassTypeError);
    frame.throwValue(frame.construct(error->toValue(), message, int32_t(0)));
}

bool isOfPlayerClass(CompiledFrame& frame, TaggedValue value, uint32_t classId) {
    ScriptInstance* cls = static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(classId);
    return Nerith::aotIsType(frame.rec(), value, cls->toValue());
}

bool isOfBuiltinClass(CompiledFrame& frame, TaggedValue value, uint32_t classId) {
    return Nerith::aotIsType(frame.rec(), value, frame.toplevel()->builtinClass(classId)->toValue());
}

}  // namespace

TaggedValue JSClipboard::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    const struct {
        Nerith::SlotField<String*> slot;
        const char* type;
    } kTypes[] = {
        {Nerith::slotField<String*>(JsStaticSlots::kAnchor, JsStaticSlots::Offset::TEXT_TYPE), "text/plain"},
        {Nerith::slotField<String*>(JsStaticSlots::kAnchor, JsStaticSlots::Offset::HTML_TYPE), "text/html"},
        {Nerith::slotField<String*>(JsStaticSlots::kAnchor, JsStaticSlots::Offset::URI_LIST_TYPE), "text/uri-list"},
        {Nerith::slotField<String*>(JsStaticSlots::kAnchor, JsStaticSlots::Offset::BITMAP_TYPE),
         "image/x-vnd.korva.qor.bitmap"},
        {Nerith::slotField<String*>(JsStaticSlots::kAnchor, JsStaticSlots::Offset::FILE_LIST_TYPE),
         "application/x-vnd.korva.qor.file-list"},
    };
    for (const auto& entry : kTypes)
        entry.slot.set(self, frame.text(entry.type));
    Nerith::ArrayObject* names = Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray(8);
    for (const char* name : kDropEffectNames) {
        const TaggedValue value = frame.value(frame.text(name));
        names->push(&value, 1);
    }
    kDropEffectNamesSlot.set(self, names);
    return Nerith::kUndefinedValue;
}

TaggedValue Script_JSClipboard::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::JSClipboard::kClassId,
                                       Abc::Script_JSClipboard::Global::Name::JSClipboard, {Abc::Referenced::Object},
                                       env);
}

// _writable = writable; _forDragging = forDragging;
// _clipboard = clipboard ? clipboard : new Clipboard();
// if (forDragging) { _dragOptions = dragOptions ? dragOptions : new NativeDragOptions(); _dropAction = "none"; }
TaggedValue JSClipboard::constructor(ScriptInstance* self, bool writable, bool forDragging, ScriptInstance* clipboard,
                                     ScriptInstance* dragOptions, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
    kWritable.set(self, writable);
    kForDragging.set(self, forDragging);
    if (clipboard == nullptr)
        clipboard = Nerith::scriptObjectOf(frame.construct(toplevel->playerClass(Abc::Clipboard::kClassId)->toValue()));
    kClipboard.set(self, clipboard);
    if (forDragging) {
        if (dragOptions == nullptr)
            dragOptions = Nerith::scriptObjectOf(
                frame.construct(toplevel->playerClass(Abc::NativeDragOptions::kClassId)->toValue()));
        kDragOptions.set(self, dragOptions);
        kDropAction.set(self, frame.text("none"));
    }
    return Nerith::kUndefinedValue;
}

ScriptInstance* JSClipboard::get_clipboard(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kClipboard.get(self);
}

ScriptInstance* JSClipboard::get_dragOptions(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kDragOptions.get(self);
}

TaggedValue JSClipboard::set_dragOptions(ScriptInstance* self, ScriptInstance* value, MethodEnv* env) {
    CompiledFrame frame(env);
    kDragOptions.set(self, value);
    return Nerith::kUndefinedValue;
}

bool JSClipboard::get_propagationStopped(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kPropagationStopped.get(self);
}

TaggedValue JSClipboard::set_propagationStopped(ScriptInstance* self, bool value, MethodEnv* env) {
    CompiledFrame frame(env);
    kPropagationStopped.set(self, value);
    return Nerith::kUndefinedValue;
}

String* JSClipboard::get_dropEffect(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kDropAction.get(self);
}

// Only for a drag, and only one of the four actions.
TaggedValue JSClipboard::set_dropEffect(ScriptInstance* self, String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!kForDragging.get(self) || value == nullptr)
        return Nerith::kUndefinedValue;
    for (const char* action : {"copy", "move", "link", "none"})
        if (value->equalsLatin1(action))
            kDropAction.set(self, value);
    return Nerith::kUndefinedValue;
}

String* JSClipboard::get_effectAllowed(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* options = kDragOptions.get(self);
    if (options == nullptr)
        return frame.text("all");
    const auto allowed = [&](uint32_t name) { return Nerith::aotToBoolean(frame.getProperty(name, options)); };
    const uint32_t index = (allowed(OptionNames::allowCopy) ? 1 : 0) + (allowed(OptionNames::allowMove) ? 2 : 0) +
                           (allowed(OptionNames::allowLink) ? 4 : 0);
    return Nerith::aotCoerceToString(frame.rec(),
                                     kDropEffectNamesSlot.get(jsClipboardClass(frame))->getIndexedProperty(index));
}

TaggedValue JSClipboard::set_effectAllowed(ScriptInstance* self, String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!kWritable.get(self) || value == nullptr)
        return Nerith::kUndefinedValue;
    for (uint32_t index = 0; index < std::size(kDropEffectNames); index++) {
        if (!value->equalsLatin1(kDropEffectNames[index]))
            continue;
        ScriptInstance* options = kDragOptions.get(self);
        if (options == nullptr)
            Nerith::aotThrowNullReference(env);
        frame.setProperty(OptionNames::allowCopy, options, (index & 1) != 0);
        frame.setProperty(OptionNames::allowMove, options, (index & 2) != 0);
        frame.setProperty(OptionNames::allowLink, options, (index & 4) != 0);
        break;
    }
    return Nerith::kUndefinedValue;
}

ScriptInstance* JSClipboard::get_types(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* types = Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray();
    const TaggedValue formats = frame.getProperty(ClipboardNames::formats, wrappedClipboard(frame, self));
    if (Nerith::isNullOrUndefined(formats))
        Nerith::aotThrowNullOrUndefined(env, formats);
    ScriptInstance* list = Nerith::scriptObjectOf(formats);
    const uint32_t count = list->getLengthValue();
    for (uint32_t i = 0; i < count; i++) {
        const TaggedValue type = typeOfFormat(frame, list->getIndexedProperty(i));
        types->push(&type, 1);
    }
    return types;
}

TaggedValue JSClipboard::getData(ScriptInstance* self, String* type, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.callProperty(ClipboardNames::getData, frame.value(wrappedClipboard(frame, self)),
                              formatOfType(frame, type), frame.text("originalPreferred"));
}

bool JSClipboard::setData(ScriptInstance* self, String* type, TaggedValue data, MethodEnv* env) {
    CompiledFrame frame(env);
    if (!kWritable.get(self))
        return false;
    String* format = formatOfType(frame, type);
    const auto is = [&](const char* mime) { return type != nullptr && type->equalsLatin1(mime); };
    if (is("text/plain") || is("text/html")) {
        if (!Nerith::isStringValue(data))
            throwDataType(frame, type, " must be of type String");
        return store(frame, self, format, data);
    }
    if (is("text/uri-list")) {
        if (!Nerith::isStringValue(data))
            throwDataType(frame, type, " must be of type String");
        ScriptInstance* uris =
            JSClipboard::static_urisFromURIList(jsClipboardClass(frame), Nerith::stringOf(data), env);
        if (uris->getLengthValue() != 1)
            return false;
        return store(frame, self, format, uris->getIndexedProperty(0));
    }
    if (is("image/x-vnd.korva.qor.bitmap")) {
        if (!isOfPlayerClass(frame, data, Abc::BitmapData::kClassId))
            throwDataType(frame, type, " must be of type zarvo.display.BitmapData");
        return store(frame, self, format, data);
    }
    if (is("application/x-vnd.korva.qor.file-list")) {
        const char* ending = " must be an array containing objects of type zarvo.filesystem.File";
        if (Nerith::isNullOrUndefined(data))
            Nerith::aotThrowNullOrUndefined(env, data);
        const bool isArray = isOfBuiltinClass(frame, data, Nerith::kBuiltinClassArray);
        if (!isArray && !(Nerith::isObjectValue(data) &&
                          Nerith::scriptObjectOf(data)->hasNamedProperty(frame.value(frame.text("length")))))
            throwDataType(frame, type, ending);
        ScriptInstance* files = Nerith::scriptObjectOf(data);
        if (!isArray) {
            Nerith::ArrayObject* copy = Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray();
            const uint32_t length =
                Nerith::aotToUint(frame.toplevel()->getPublicProperty(data, frame.text("length")));
            for (uint32_t i = 0; i < length; i++) {
                const TaggedValue element = files->getIndexedProperty(i);
                copy->push(&element, 1);
            }
            files = copy;
        }
        const uint32_t count = files->getLengthValue();
        for (uint32_t i = 0; i < count; i++)
            if (!isOfPlayerClass(frame, files->getIndexedProperty(i), Abc::File::kClassId))
                throwDataType(frame, type, ending);
        return store(frame, self, format, frame.value(files));
    }
    return store(frame, self, format, data);
}

TaggedValue JSClipboard::clearData(ScriptInstance* self, String* type, MethodEnv* env) {
    CompiledFrame frame(env);
    if (kWritable.get(self))
        frame.callProperty(ClipboardNames::clearData, frame.value(wrappedClipboard(frame, self)), formatOfType(frame, type));
    return Nerith::kUndefinedValue;
}

TaggedValue JSClipboard::clearAllData(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callProperty(ClipboardNames::clear, frame.value(wrappedClipboard(frame, self)));
    return Nerith::kUndefinedValue;
}

// var uris = s.split(/\b\r?\n\b/, 4294967295);
// if (uris.length > 0 && uris[0].match(/^#/)) uris.shift();
ScriptInstance* JSClipboard::static_urisFromURIList(ScriptInstance*, String* s, MethodEnv* env) {
    CompiledFrame frame(env);
    if (s == nullptr)
        Nerith::aotThrowNullReference(env);
    const TaggedValue lineBreak = frame.construct(
        frame.toplevel()->builtinClass(Nerith::kBuiltinClassRegExp)->toValue(), frame.text("\\b\\r?\\n\\b"));
    auto* strings = static_cast<Nerith::StringClass*>(frame.toplevel()->builtinClass(Nerith::kBuiltinClassString));
    ScriptInstance* uris = strings->_split(s, lineBreak, 4294967295u);
    const uint32_t count = uris->getLengthValue();
    if (count == 0)
        return uris;
    const TaggedValue first = uris->getIndexedProperty(0);
    if (!Nerith::isStringValue(first) || !Nerith::stringOf(first)->matchesLatin1("#", 1, 0))
        return uris;
    Nerith::ArrayObject* rest = Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray(count - 1);
    for (uint32_t i = 1; i < count; i++) {
        const TaggedValue uri = uris->getIndexedProperty(i);
        rest->push(&uri, 1);
    }
    return rest;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
