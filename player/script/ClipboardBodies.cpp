// The compiled bodies of ClipboardFormats and ClipboardTransferMode (their
// constants) and Clipboard: access checks, the format map and its writers
// and readers, custom formats as object references and serialized copies,
// data handlers, file lists and file promise lists.
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/ClipboardObject.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "vm/errors/ErrorIds.h"
#include "vm/exec/CompiledBody.h"
#include "vm/library/collections/ArrayClass.h"
#include "vm/library/collections/ArrayObject.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/VmString.h"

namespace PlayerScript::PlayerLibraryAbc::Compiled {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
namespace Names = Abc::Clipboard::Instance::Name;
namespace StaticSlots = Abc::Clipboard::Static;
namespace HandlerSlots = Abc::Clipboard::Activation::setDataHandler;
using Nerith::CompiledFrame;
using Nerith::MethodEnv;
using Nerith::ScriptInstance;
using Nerith::String;
using Nerith::TaggedValue;

constexpr auto kLifetimeError =
    Nerith::slotField<String*, ClipboardClass>(StaticSlots::kAnchor, StaticSlots::Offset::LIFETIME_ERROR);
constexpr auto kReadAccessError =
    Nerith::slotField<String*, ClipboardClass>(StaticSlots::kAnchor, StaticSlots::Offset::READ_ACCESS_ERROR);
constexpr auto kWriteAccessError =
    Nerith::slotField<String*, ClipboardClass>(StaticSlots::kAnchor, StaticSlots::Offset::WRITE_ACCESS_ERROR);
constexpr auto kFromZarvo =
    Nerith::slotField<ScriptInstance*, ClipboardClass>(StaticSlots::kAnchor, StaticSlots::Offset::_fromZarvo);
constexpr auto kToZarvo =
    Nerith::slotField<ScriptInstance*, ClipboardClass>(StaticSlots::kAnchor, StaticSlots::Offset::_toZarvo);
constexpr auto kMapBuilt = Nerith::slotField<bool, ClipboardClass>(StaticSlots::kAnchor,
                                                                   StaticSlots::Offset::_wasFormatMapInitialized);
constexpr auto kHandlerFormat = Nerith::slotField<String*>(HandlerSlots::kAnchor, HandlerSlots::Offset::format);
constexpr auto kHandlerFunction =
    Nerith::slotField<ScriptInstance*>(HandlerSlots::kAnchor, HandlerSlots::Offset::handler);
constexpr auto kHandlerSerializable =
    Nerith::slotField<bool>(HandlerSlots::kAnchor, HandlerSlots::Offset::serializable);

constexpr char kZarvoPrefix[] = "zarvo:";
constexpr char kQorPrefix[] = "qor:";
constexpr char kReferencePrefix[] = "qor:reference:";
constexpr char kSerializationPrefix[] = "qor:serialization:";
constexpr char kFilePromiseListFormat[] = "qor:file promise list";

ClipboardObject* clipboardOf(ScriptInstance* self) {
    return static_cast<ClipboardObject*>(self);
}

ClipboardClass* clipboardClass(CompiledFrame& frame) {
    return static_cast<ClipboardClass*>(
        static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(Abc::Clipboard::kClassId));
}

template <size_t N>
bool startsWith(String* text, const char (&prefix)[N]) {
    return text->matchesLatin1(prefix, int32_t(N - 1), 0);
}

template <size_t N>
String* prefixed(CompiledFrame& frame, const char (&prefix)[N], String* format) {
    return frame.core()->concatStrings(frame.text(prefix), format);
}

// map[format]: the function stored for the format, or null.
// (A null format is the key "null".)
template <class Field>
ScriptInstance* mappedFunction(CompiledFrame& frame, const Field& map, ClipboardClass* cls, String* format) {
    ScriptInstance* dictionary = map.get(cls);
    if (dictionary == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    String* key = format != nullptr ? frame.core()->internString(format) : frame.text("null");
    const TaggedValue found = frame.toplevel()->getPublicProperty(dictionary->toValue(), key);
    return Nerith::isObjectValue(found) ? Nerith::scriptObjectOf(found) : nullptr;
}

// throw new <error class>(message, 0)
[[noreturn]] void throwNew(CompiledFrame& frame, uint32_t builtinClassId, String* message) {
    Nerith::ClassClosure* error = frame.toplevel()->builtinClass(builtinClassId);
    frame.throwValue(frame.construct(error->toValue(), message, int32_t(0)));
}

// Error.throwError(TypeError, 2007, name)
[[noreturn]] void throwNullParameter(CompiledFrame& frame, const char* name) {
    auto* toplevel = static_cast<PlayerToplevel*>(frame.toplevel());
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassTypeError, Nerith::kErrorNullParameter,
                                      {toplevel->errorArg(name)});
}

void requireAccess(CompiledFrame& frame, ScriptInstance* self, bool read, bool write) {
    frame.callMethod<TaggedValue(ScriptInstance*, bool, bool)>(Names::checkAccess, self, read, write);
}

bool isSystemFormat(CompiledFrame& frame, String* format) {
    return Clipboard::static_isSystemFormat(clipboardClass(frame), format, frame.env());
}

TaggedValue nativeFormat(CompiledFrame& frame, ScriptInstance* self, String* format) {
    return frame.callMethod<TaggedValue(ScriptInstance*, String*)>(Names::convertNativeFormat, self, format);
}

Nerith::ArrayObject* newArray(CompiledFrame& frame) {
    return Nerith::ArrayClass::ofToplevel(frame.toplevel())->newArray();
}

void push(Nerith::ArrayObject* array, TaggedValue value) {
    array->push(&value, 1);
}

// The object's values in enumeration order (for each ... in).
template <class Visit>
void forEachElement(CompiledFrame& frame, ScriptInstance* array, Visit&& visit) {
    if (array == nullptr)
        Nerith::aotThrowNullReference(frame.env());
    frame.forEachValue(array->toValue(), visit);
}

bool isOfClass(CompiledFrame& frame, TaggedValue value, uint32_t classId) {
    ScriptInstance* cls = static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(classId);
    return Nerith::aotIsType(frame.rec(), value, cls->toValue());
}

// Keeps the handler's storing flag raised for one store, also when the
// store throws (a flag left raised would open the general clipboard to
// every later write).
class StoringData {
public:
    explicit StoringData(ClipboardObject* clipboard) : m_clipboard(clipboard) {
        m_clipboard->setHandlerStoringData(true);
    }
    ~StoringData() { m_clipboard->setHandlerStoringData(false); }
    StoringData(const StoringData&) = delete;
    StoringData& operator=(const StoringData&) = delete;

private:
    ClipboardObject* m_clipboard;
};

}  // namespace

ENUMERATION_CLASS_BODIES(ClipboardFormats, StringConstant, {Offset::ZARVO_PREFIX, kZarvoPrefix},
                         {Offset::QOR_PREFIX, kQorPrefix}, {Offset::REFERENCE_PREFIX, kReferencePrefix},
                         {Offset::SERIALIZATION_PREFIX, kSerializationPrefix},
                         {Offset::TEXT_FORMAT, "qor:text"}, {Offset::HTML_FORMAT, "qor:html"},
                         {Offset::RICH_TEXT_FORMAT, "qor:rtf"}, {Offset::URL_FORMAT, "qor:url"},
                         {Offset::FILE_LIST_FORMAT, "qor:file list"}, {Offset::BITMAP_FORMAT, "qor:bitmap"},
                         {Offset::FILE_PROMISE_LIST_FORMAT, kFilePromiseListFormat})

ENUMERATION_CLASS_BODIES(ClipboardTransferMode, StringConstant, {Offset::ORIGINAL_PREFERRED, "originalPreferred"},
                         {Offset::ORIGINAL_ONLY, "originalOnly"}, {Offset::CLONE_PREFERRED, "clonePreferred"},
                         {Offset::CLONE_ONLY, "cloneOnly"})

// ---- Clipboard: the class ----

TaggedValue Clipboard::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* cls = static_cast<ClipboardClass*>(self);
    kLifetimeError.set(cls, frame.text("Attempt to access a dead clipboard"));
    kReadAccessError.set(cls, frame.text("Reading from clipboard not permitted in this context"));
    kWriteAccessError.set(cls, frame.text("Writing to clipboard not permitted in this context"));
    return Nerith::kUndefinedValue;
}

TaggedValue Script_Clipboard::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::Clipboard::kClassId, Abc::Script_Clipboard::Global::Name::Clipboard,
                                       {Abc::Referenced::Object}, env);
}

// super(); initFormatMap();
TaggedValue Clipboard::constructor(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    Clipboard::static_initFormatMap(clipboardClass(frame), env);
    return Nerith::kUndefinedValue;
}

// The first `ZARVO_PREFIX.length` (or `QOR_PREFIX.length`) characters are
// the prefix.
bool Clipboard::static_isSystemFormat(ScriptInstance*, String* format, MethodEnv* env) {
    if (format == nullptr)
        Nerith::aotThrowNullReference(env);
    return startsWith(format, kZarvoPrefix) || startsWith(format, kQorPrefix);
}

TaggedValue Clipboard::static_addFormatMapping(ScriptInstance* self, String* format, ScriptInstance* toNative,
                                               ScriptInstance* fromNative, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* cls = static_cast<ClipboardClass*>(self);
    String* key = frame.core()->internString(format);
    const auto store = [&](ScriptInstance* map, ScriptInstance* function) {
        if (map == nullptr)
            Nerith::aotThrowNullReference(env);
        frame.toplevel()->setPublicProperty(map->toValue(), key, frame.value(function));
    };
    store(kFromZarvo.get(cls), toNative);
    store(kToZarvo.get(cls), fromNative);
    return Nerith::kUndefinedValue;
}

// Once: two new Dictionaries, then a writer and a reader for each system
// format, in the map's order.
TaggedValue Clipboard::static_initFormatMap(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* cls = static_cast<ClipboardClass*>(self);
    if (kMapBuilt.get(cls))
        return Nerith::kUndefinedValue;
    Nerith::ClassClosure* dictionary = frame.toplevel()->builtinClass(Nerith::CoreLibraryAbc::Dictionary::kClassId);
    kFromZarvo.set(cls, Nerith::scriptObjectOf(frame.construct(dictionary->toValue())));
    kToZarvo.set(cls, Nerith::scriptObjectOf(frame.construct(dictionary->toValue())));
    namespace Method = Abc::Clipboard::Method;
    const struct {
        const char* format;
        uint32_t writer;
        uint32_t reader;
    } kMap[] = {
        {"qor:text", Method::static_initFormatMap_function1, Method::static_initFormatMap_function2},
        {"qor:html", Method::static_initFormatMap_function3, Method::static_initFormatMap_function4},
        {"qor:rtf", Method::static_initFormatMap_function5, Method::static_initFormatMap_function6},
        {"qor:url", Method::static_initFormatMap_function7, Method::static_initFormatMap_function8},
        {"qor:bitmap", Method::static_initFormatMap_function9, Method::static_initFormatMap_function10},
        {"qor:file list", Method::static_initFormatMap_function11, Method::static_initFormatMap_function12},
        {kFilePromiseListFormat, Method::static_initFormatMap_function13, Method::static_initFormatMap_function14},
    };
    Nerith::ScopeStack<1> scopes;
    scopes.push(self);
    for (const auto& row : kMap) {
        ScriptInstance* writer = Nerith::newFunction(frame, row.writer, scopes);
        ScriptInstance* reader = Nerith::newFunction(frame, row.reader, scopes);
        Clipboard::static_addFormatMapping(self, frame.text(row.format), writer, reader, env);
    }
    kMapBuilt.set(cls, true);
    return Nerith::kUndefinedValue;
}

// ---- The format map's writers and readers ----

namespace {

ClipboardObject* argument(ScriptInstance* clipboard, MethodEnv* env) {
    if (clipboard == nullptr)
        Nerith::aotThrowNullReference(env);
    return clipboardOf(clipboard);
}

}  // namespace

TaggedValue Clipboard::static_initFormatMap_function1(TaggedValue, ScriptInstance* clipboard, String* data,
                                                      MethodEnv* env) {
    CompiledFrame frame(env);
    argument(clipboard, env)->putString(data);
    return Nerith::kUndefinedValue;
}

String* Clipboard::static_initFormatMap_function2(TaggedValue, ScriptInstance* clipboard, MethodEnv* env) {
    CompiledFrame frame(env);
    return argument(clipboard, env)->getString();
}

TaggedValue Clipboard::static_initFormatMap_function3(TaggedValue, ScriptInstance* clipboard, String* data,
                                                      MethodEnv* env) {
    CompiledFrame frame(env);
    argument(clipboard, env)->putHTML(data);
    return Nerith::kUndefinedValue;
}

String* Clipboard::static_initFormatMap_function4(TaggedValue, ScriptInstance* clipboard, MethodEnv* env) {
    CompiledFrame frame(env);
    return argument(clipboard, env)->getHTML();
}

TaggedValue Clipboard::static_initFormatMap_function5(TaggedValue, ScriptInstance* clipboard, ScriptInstance* data,
                                                      MethodEnv* env) {
    CompiledFrame frame(env);
    argument(clipboard, env)->putRTF(data);
    return Nerith::kUndefinedValue;
}

ScriptInstance* Clipboard::static_initFormatMap_function6(TaggedValue, ScriptInstance* clipboard, MethodEnv* env) {
    CompiledFrame frame(env);
    return argument(clipboard, env)->getRTF();
}

TaggedValue Clipboard::static_initFormatMap_function7(TaggedValue, ScriptInstance* clipboard, String* data,
                                                      MethodEnv* env) {
    CompiledFrame frame(env);
    argument(clipboard, env)->putURL(data);
    return Nerith::kUndefinedValue;
}

String* Clipboard::static_initFormatMap_function8(TaggedValue, ScriptInstance* clipboard, MethodEnv* env) {
    CompiledFrame frame(env);
    return argument(clipboard, env)->getURL();
}

TaggedValue Clipboard::static_initFormatMap_function9(TaggedValue, ScriptInstance* clipboard, ScriptInstance* data,
                                                      MethodEnv* env) {
    CompiledFrame frame(env);
    argument(clipboard, env)->putBitmapData(data);
    return Nerith::kUndefinedValue;
}

ScriptInstance* Clipboard::static_initFormatMap_function10(TaggedValue, ScriptInstance* clipboard,
                                                           MethodEnv* env) {
    CompiledFrame frame(env);
    return argument(clipboard, env)->getBitmapData();
}

TaggedValue Clipboard::static_initFormatMap_function11(TaggedValue, ScriptInstance* clipboard, ScriptInstance* data,
                                                       MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(Names::putFileList,
                                                                     argument(clipboard, env), data);
    return Nerith::kUndefinedValue;
}

TaggedValue Clipboard::static_initFormatMap_function12(TaggedValue, ScriptInstance* clipboard, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.value(argument(clipboard, env)->getFileList());
}

TaggedValue Clipboard::static_initFormatMap_function13(TaggedValue, ScriptInstance* clipboard, ScriptInstance* data,
                                                       MethodEnv* env) {
    CompiledFrame frame(env);
    frame.callMethod<TaggedValue(ScriptInstance*, ScriptInstance*)>(Names::putFilePromiseList,
                                                                     argument(clipboard, env), data);
    return Nerith::kUndefinedValue;
}

TaggedValue Clipboard::static_initFormatMap_function14(TaggedValue, ScriptInstance* clipboard, MethodEnv* env) {
    CompiledFrame frame(env);
    return frame.value(frame.callMethod<ScriptInstance*(ScriptInstance*)>(Names::getFilePromiseList,
                                                                           argument(clipboard, env)));
}

// ---- Clipboard: access ----

// A dead clipboard, then the read and write flags the caller asks about.
TaggedValue Clipboard::checkAccess(ScriptInstance* self, bool read, bool write, MethodEnv* env) {
    CompiledFrame frame(env);
    ClipboardObject* clipboard = clipboardOf(self);
    ClipboardClass* cls = clipboardClass(frame);
    if (!clipboard->get_alive())
        throwNew(frame, Nerith::kBuiltinClassIllegalOperationError, kLifetimeError.get(cls));
    if (read && !clipboard->get_canReadContents())
        throwNew(frame, Nerith::kBuiltinClassSecurityError, kReadAccessError.get(cls));
    if (write && !clipboard->get_canWriteContents())
        throwNew(frame, Nerith::kBuiltinClassSecurityError, kWriteAccessError.get(cls));
    return Nerith::kUndefinedValue;
}

bool Clipboard::hasFormat(ScriptInstance* self, String* format, MethodEnv* env) {
    CompiledFrame frame(env);
    requireAccess(frame, self, false, false);
    ScriptInstance* formats = clipboardOf(self)->get_formats();
    const uint32_t count = formats->getLengthValue();
    for (uint32_t i = 0; i < count; i++)
        if (Nerith::aotStrictEquals(formats->getIndexedProperty(i), frame.value(format)))
            return true;
    return false;
}

// ---- Clipboard: storing ----

bool Clipboard::setData(ScriptInstance* self, String* format, TaggedValue data, bool serializable, MethodEnv* env) {
    CompiledFrame frame(env);
    ClipboardObject* clipboard = clipboardOf(self);
    if (format == nullptr || Nerith::isNullOrUndefined(data)) {
        if (clipboard->get_swfVersion() > 9)
            throwNullParameter(frame, format == nullptr ? "format" : "data");
        if (format == nullptr)
            return false;
    }
    if (format->equalsLatin1(kFilePromiseListFormat) && !clipboard->get_supportsFilePromise())
        return false;
    requireAccess(frame, self, false, true);
    return frame.callMethod<bool(ScriptInstance*, String*, TaggedValue, bool)>(Names::convertZarvoFormat, self,
                                                                              format, data, serializable);
}

bool Clipboard::convertZarvoFormat(ScriptInstance* self, String* format, TaggedValue data, bool serializable,
                                   MethodEnv* env) {
    CompiledFrame frame(env);
    if (isSystemFormat(frame, format)) {
        ScriptInstance* writer = mappedFunction(frame, kFromZarvo, clipboardClass(frame), format);
        if (writer == nullptr)
            return false;
        frame.call(writer->toValue(), Nerith::kNullObjectValue, self, data);
        return true;
    }
    clipboardOf(self)->putObjectReference(prefixed(frame, kReferencePrefix, format), data);
    if (serializable)
        frame.callMethod<TaggedValue(ScriptInstance*, String*, TaggedValue)>(
            Names::putSerialization, self, prefixed(frame, kSerializationPrefix, format), data);
    return true;
}

// A new ByteArray receives writeObject(data) in the default encoding.
TaggedValue Clipboard::putSerialization(ScriptInstance* self, String* format, TaggedValue data, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ClassClosure* byteArrayClass =
        frame.toplevel()->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(
        Nerith::scriptObjectOf(frame.construct(byteArrayClass->toValue())));
    bytes->writeObject(data);
    clipboardOf(self)->putByteArray(format, bytes);
    return Nerith::kUndefinedValue;
}

// ---- Clipboard: data handlers ----

bool Clipboard::setDataHandler(ScriptInstance* self, String* format, ScriptInstance* handler, bool serializable,
                               MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::aotNewActivation(env);
    kHandlerFormat.set(activation, format);
    kHandlerFunction.set(activation, handler);
    kHandlerSerializable.set(activation, serializable);
    ClipboardObject* clipboard = clipboardOf(self);
    if (clipboard->get_swfVersion() > 9) {
        if (format == nullptr)
            throwNullParameter(frame, "format");
        if (handler == nullptr)
            throwNullParameter(frame, "handler");
    }
    if (format != nullptr && format->equalsLatin1(kFilePromiseListFormat) && !clipboard->get_supportsFilePromise())
        return false;
    requireAccess(frame, self, false, true);
    Nerith::ScopeStack<2> scopes;
    scopes.push(self);
    scopes.push(activation);
    ScriptInstance* fullHandler =
        Nerith::newFunction(frame, Abc::Clipboard::Method::setDataHandler_function1, scopes);
    if (isSystemFormat(frame, format)) {
        if (mappedFunction(frame, kFromZarvo, clipboardClass(frame), format) == nullptr)
            return false;
        clipboard->nativeSetHandler(format, fullHandler);
        return true;
    }
    clipboard->nativeSetHandler(prefixed(frame, kReferencePrefix, format), fullHandler);
    if (serializable)
        clipboard->nativeSetHandler(prefixed(frame, kSerializationPrefix, format), fullHandler);
    return true;
}

// The full handler: the data the handler makes, stored as setData stores it
// with the storing flag raised.
TaggedValue Clipboard::setDataHandler_function1(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* activation = Nerith::scriptObjectOf(frame.capturedScope(0));
    ScriptInstance* self = Nerith::scriptObjectOf(frame.capturedScope(1));
    ScriptInstance* handler = kHandlerFunction.get(activation);
    const TaggedValue made = frame.call(frame.value(handler), Nerith::kNullObjectValue);
    const TaggedValue data = Nerith::aotUndefinedToNull(Nerith::aotAsType(
        frame.rec(), made, frame.toplevel()->objectClass()->toValue()));
    ClipboardObject* clipboard = clipboardOf(self);
    StoringData storing(clipboard);
    frame.callMethod<bool(ScriptInstance*, String*, TaggedValue, bool)>(
        Names::setData, self, kHandlerFormat.get(activation), data, kHandlerSerializable.get(activation));
    return Nerith::kUndefinedValue;
}

// ---- Clipboard: reading ----

TaggedValue Clipboard::getData(ScriptInstance* self, String* format, String* transferMode, MethodEnv* env) {
    CompiledFrame frame(env);
    requireAccess(frame, self, true, false);
    const TaggedValue direct = nativeFormat(frame, self, format);
    if (Nerith::aotToBoolean(direct))
        return direct;
    const auto original = [&] {
        return frame.callMethod<TaggedValue(ScriptInstance*, String*)>(Names::getOriginal, self, format);
    };
    const auto clone = [&] {
        return frame.callMethod<TaggedValue(ScriptInstance*, String*)>(Names::getClone, self, format);
    };
    const auto is = [&](const char* mode) { return transferMode != nullptr && transferMode->equalsLatin1(mode); };
    if (is("originalPreferred")) {
        const TaggedValue found = original();
        return !Nerith::isNullOrUndefined(found) ? found : clone();
    }
    if (is("originalOnly"))
        return original();
    if (is("clonePreferred")) {
        const TaggedValue found = clone();
        return !Nerith::isNullOrUndefined(found) ? found : original();
    }
    if (is("cloneOnly"))
        return clone();
    String* mode = transferMode != nullptr ? transferMode : frame.text("null");
    throwNew(frame, Nerith::kBuiltinClassError,
             frame.core()->concatStrings(frame.text("Illegal value for transferMode: "), mode));
}

TaggedValue Clipboard::getOriginal(ScriptInstance* self, String* format, MethodEnv* env) {
    CompiledFrame frame(env);
    if (format == nullptr)
        Nerith::aotThrowNullReference(env);
    return nativeFormat(frame, self, prefixed(frame, kReferencePrefix, format));
}

TaggedValue Clipboard::getClone(ScriptInstance* self, String* format, MethodEnv* env) {
    CompiledFrame frame(env);
    if (format == nullptr)
        Nerith::aotThrowNullReference(env);
    return nativeFormat(frame, self, prefixed(frame, kSerializationPrefix, format));
}

TaggedValue Clipboard::convertNativeFormat(ScriptInstance* self, String* format, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* reader = mappedFunction(frame, kToZarvo, clipboardClass(frame), format);
    if (reader != nullptr)
        return Nerith::aotUndefinedToNull(frame.call(reader->toValue(), Nerith::kNullObjectValue, self));
    if (format == nullptr)
        Nerith::aotThrowNullReference(env);
    if (startsWith(format, kReferencePrefix))
        return clipboardOf(self)->getObjectReference(format);
    if (startsWith(format, kSerializationPrefix))
        return frame.callMethod<TaggedValue(ScriptInstance*, String*)>(Names::getDeserialization, self, format);
    return Nerith::kNullObjectValue;
}

TaggedValue Clipboard::getDeserialization(ScriptInstance* self, String* format, MethodEnv* env) {
    CompiledFrame frame(env);
    auto* bytes = static_cast<Nerith::ByteArrayObject*>(clipboardOf(self)->getByteArray(format));
    if (bytes == nullptr)
        return Nerith::kNullObjectValue;
    bytes->set_position(0);
    return Nerith::aotUndefinedToNull(bytes->readObject());
}

// ---- Clipboard: files ----

// The native path of every File, or nothing stored at all.
TaggedValue Clipboard::putFileList(ScriptInstance* self, ScriptInstance* files, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* paths = newArray(frame);
    forEachElement(frame, files, [&](TaggedValue file) {
        if (!isOfClass(frame, file, Abc::File::kClassId))
            throwNew(frame, Nerith::kBuiltinClassTypeError,
                     frame.text("Data for file list format must be an array of Files"));
        push(paths, frame.getProperty(Abc::File::Instance::Name::nativePath, file));
    });
    clipboardOf(self)->nativePutFileList(paths);
    return Nerith::kUndefinedValue;
}

ScriptInstance* Clipboard::getFilePromiseList(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* promises = newArray(frame);
    ScriptInstance* wrappers = clipboardOf(self)->nativeGetFilePromiseList();
    if (wrappers == nullptr)
        return promises;
    forEachElement(frame, wrappers, [&](TaggedValue wrapper) {
        if (!isOfClass(frame, wrapper, Abc::FilePromiseWrapper::kClassId))
            throwNew(frame, Nerith::kBuiltinClassTypeError,
                     frame.text("An unexpected error occurred while retrieving file promise clipboard data."));
        push(promises, frame.getProperty(Abc::FilePromiseWrapper::Instance::Name::filePromise, wrapper));
    });
    return promises;
}

TaggedValue Clipboard::putFilePromiseList(ScriptInstance* self, ScriptInstance* promises, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::ArrayObject* wrappers = newArray(frame);
    ScriptInstance* wrapperClass =
        static_cast<PlayerToplevel*>(frame.toplevel())->playerClass(Abc::FilePromiseWrapper::kClassId);
    forEachElement(frame, promises, [&](TaggedValue promise) {
        if (!isOfClass(frame, promise, Abc::IFilePromise::kClassId))
            throwNew(frame, Nerith::kBuiltinClassTypeError,
                     frame.text("Data for file promise list format must be an array of IFilePromises"));
        const TaggedValue path = frame.getProperty(Abc::IFilePromise::Instance::Name::relativePath, promise);
        String* relativePath = Nerith::aotCoerceToString(frame.rec(), path);
        if (relativePath == nullptr || relativePath->indexOfLatin1("..", 2, 0, relativePath->length()) >= 0)
            throwNew(frame, Nerith::kBuiltinClassArgumentError, frame.text("Invalid relativePath"));
        frame.getProperty(Abc::IFilePromise::Instance::Name::isAsync, promise);
        push(wrappers, frame.construct(wrapperClass->toValue(), promise));
    });
    clipboardOf(self)->nativePutFilePromiseList(wrappers);
    return Nerith::kUndefinedValue;
}

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
