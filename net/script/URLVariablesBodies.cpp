// The compiled bodies of URLVariables and of escapeMultiByte and
// unescapeMultiByte, whose byte rules are UrlEncoding's.
#include <memory>
#include <string>

#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "content/ScriptPlayer.h"
#include "memory/SystemMalloc.h"
#include "net/script/UrlEncoding.h"
#include "platform/ios/system/SystemTextEncoding.h"
#include "player/CorePlayer.h"
#include "player/script/ClassBodies.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/types/Traits.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::CompiledFrame;
using Nerith::kUndefinedValue;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::TaggedValue;

constexpr int32_t kErrorNotUrlEncoded = 2101;
// The conversion kind of text in the system code page.
constexpr int kSystemCodePageKind = 6;

struct SystemFree {
    void operator()(void* block) const { TXgc::systemFree(block); }
};
using SystemText = std::unique_ptr<char, SystemFree>;

bool usesCodePage(CompiledFrame& frame) {
    return static_cast<PlayerToplevel*>(frame.toplevel())->playerCore()->player()->useCodePage();
}

// The SWF version of the running content.
int contentVersion(CompiledFrame& frame) {
    return static_cast<PlayerToplevel*>(frame.toplevel())->getCurrentScriptPlayer()->getSwfVersion();
}

std::string utf8Of(Nerith::String* value, CompiledFrame& frame) {
    const Nerith::UTF8Text text(value != nullptr ? value : frame.text("null"));
    return std::string(text.c_str(), size_t(text.length()));
}

std::string fromSystemCodePage(std::string_view bytes) {
    const std::string terminated(bytes);
    SystemText converted(systemToUtf8(terminated.c_str(), kSystemCodePageKind, false));
    return converted != nullptr ? std::string(converted.get()) : terminated;
}

Nerith::String* escapeMultiByteText(CompiledFrame& frame, Nerith::String* value) {
    std::string bytes = utf8Of(value, frame);
    if (usesCodePage(frame) && contentVersion(frame) > 5) {
        SystemText converted(utf8ToSystemString(bytes.c_str(), false));
        if (converted != nullptr)
            bytes = converted.get();
    }
    const std::string escaped = urlencoding::escapeBytes(bytes);
    return frame.core()->newStringUTF8(escaped.c_str(), int32_t(escaped.size()));
}

Nerith::String* unescapeMultiByteText(CompiledFrame& frame, Nerith::String* value) {
    const std::string text = utf8Of(value, frame);
    const bool codePage = usesCodePage(frame);
    const bool wholeText = codePage && contentVersion(frame) >= 10;
    std::string result =
        urlencoding::unescapeBytes(text, codePage && !wholeText ? fromSystemCodePage : nullptr);
    if (wholeText)
        result = fromSystemCodePage(result);
    return frame.core()->newStringUTF8(result.c_str(), int32_t(result.size()));
}

bool isArray(CompiledFrame& frame, TaggedValue value) {
    if (!Nerith::isObjectValue(value) || Nerith::isNullOrUndefined(value))
        return false;
    Nerith::ClassClosure* arrayClass = Nerith::ArrayClass::ofToplevel(frame.toplevel());
    return Nerith::scriptObjectOf(value)->traits()->subtypeof(arrayClass->instanceTraits());
}

Nerith::String* unitsToString(CompiledFrame& frame, const char16_t* units, size_t count) {
    return frame.core()->newStringUTF16(units, int32_t(count));
}

}  // namespace

// ---- escapeMultiByte, unescapeMultiByte ----

Nerith::String* Script_MultiByteEscapes::escapeMultiByte(ScriptInstance*, Nerith::String* value,
                                                         MethodEnv* env) {
    CompiledFrame frame(env);
    return escapeMultiByteText(frame, value);
}

Nerith::String* Script_MultiByteEscapes::unescapeMultiByte(ScriptInstance*, Nerith::String* value,
                                                           MethodEnv* env) {
    CompiledFrame frame(env);
    return unescapeMultiByteText(frame, value);
}

// The script defines no class: its functions are bound by their traits.
TaggedValue Script_MultiByteEscapes::scriptInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// ---- URLVariables ----

// super(); if (source != null) decode(source);
TaggedValue URLVariables::constructor(ScriptInstance* self, Nerith::String* source, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    if (source != nullptr)
        frame.callMethod<TaggedValue(ScriptInstance*, Nerith::String*)>(
            Abc::URLVariables::Instance::Name::decode, self, source);
    return kUndefinedValue;
}

TaggedValue URLVariables::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

// for each (pair in source.split("&")) {
//     var p = pair.indexOf("=");
//     if (p == -1) Error.throwError(Error, 2101);
//     var name = _unescape(pair.substring(0, p)), value = _unescape(pair.substring(p + 1));
//     var current = this[name];
//     if (current == undefined) this[name] = value;
//     else { if (!(current is Array)) this[name] = current = [current]; current.push(value); }
// }
TaggedValue URLVariables::decode(ScriptInstance* self, Nerith::String* source, MethodEnv* env) {
    CompiledFrame frame(env);
    if (source == nullptr)
        Nerith::aotThrowNullReference(env);
    namespace Names = Abc::URLVariables::Instance::Name;
    using Unescape = Nerith::String*(ScriptInstance*, Nerith::String*);
    Nerith::Toplevel* toplevel = frame.toplevel();
    const Nerith::UTF16Text text(source);
    const std::u16string_view units(text.units(), size_t(text.length()));
    size_t start = 0;
    for (;;) {
        frame.checkInterrupt();
        const size_t end = std::min(units.find(u'&', start), units.size());
        const std::u16string_view pair = units.substr(start, end - start);
        const size_t equals = pair.find(u'=');
        if (equals == std::u16string_view::npos)
            static_cast<PlayerToplevel*>(frame.toplevel())->throwPlayerErrorOfClass(Nerith::kBuiltinClassError, kErrorNotUrlEncoded);
        Nerith::String* name =
            frame.callMethod<Unescape>(Names::_unescape, self, unitsToString(frame, pair.data(), equals));
        Nerith::String* value = frame.callMethod<Unescape>(
            Names::_unescape, self, unitsToString(frame, pair.data() + equals + 1, pair.size() - equals - 1));
        Nerith::String* key = frame.core()->internString(name);
        const TaggedValue current = toplevel->getPublicProperty(self->toValue(), key);
        if (Nerith::isNullOrUndefined(current)) {
            toplevel->setPublicProperty(self->toValue(), key, frame.value(value));
        } else {
            TaggedValue values = current;
            if (!isArray(frame, current)) {
                values = Nerith::ArrayClass::ofToplevel(toplevel)->newArrayFromValues(&values, 1)->toValue();
                toplevel->setPublicProperty(self->toValue(), key, values);
            }
            const TaggedValue pushed = frame.value(value);
            static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(values))->push(&pushed, 1);
        }
        if (end == units.size())
            break;
        start = end + 1;
    }
    return kUndefinedValue;
}

// name=value pairs of every enumerable property, an Array giving one pair
// per element, joined by "&".
Nerith::String* URLVariables::toString(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::AvmCore* core = frame.core();
    Nerith::Toplevel* toplevel = frame.toplevel();
    Nerith::String* result = frame.text("");
    bool first = true;
    auto append = [&](Nerith::String* escapedName, TaggedValue value) {
        Nerith::String* pair = core->concatStrings(escapedName, frame.text("="));
        pair = core->concatStrings(pair,
                                   escapeMultiByteText(frame, Nerith::aotValueToString(frame.rec(), value)));
        if (!first)
            result = core->concatStrings(result, frame.text("&"));
        result = core->concatStrings(result, pair);
        first = false;
    };
    frame.forEachName(self->toValue(), [&](TaggedValue nameValue) {
        Nerith::String* name = Nerith::aotValueToString(frame.rec(), nameValue);
        Nerith::String* escapedName = escapeMultiByteText(frame, name);
        const TaggedValue value = toplevel->getPublicProperty(self->toValue(), core->internString(name));
        if (!isArray(frame, value)) {
            append(escapedName, value);
            return;
        }
        for (int32_t i = 0;
             i < int32_t(static_cast<Nerith::ArrayObject*>(Nerith::scriptObjectOf(value))->getLength()); i++)
            append(escapedName, frame.getIndex(value, i));
    });
    return result;
}

// return unescapeMultiByte(value.replace(/\+/g, " "));
Nerith::String* URLVariables::_unescape(ScriptInstance*, Nerith::String* value, MethodEnv* env) {
    CompiledFrame frame(env);
    if (value == nullptr)
        Nerith::aotThrowNullReference(env);
    const Nerith::UTF16Text text(value);
    std::u16string units(text.units(), size_t(text.length()));
    for (char16_t& unit : units) {
        if (unit == u'+')
            unit = u' ';
    }
    return unescapeMultiByteText(frame, unitsToString(frame, units.data(), units.size()));
}

TaggedValue Script_URLVariables::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::URLVariables::kClassId,
                                       Abc::Script_URLVariables::Global::Name::URLVariables,
                                       {Abc::Referenced::Object}, env);
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
