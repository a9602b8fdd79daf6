// The compiled bodies of FileReference, FileReferenceList, FileFilter, File
// and FileStream: their constructors, FileReference's load and save, File's
// separator and line ending, and the script initializers that define them.
#include <string>

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "PlayerLibraryGlue.h"
#include "player/script/ClassBodies.h"
#include "player/script/EnumerationClasses.h"
#include "player/script/PlayerToplevel.h"
#include "storage/files/FileFilterObject.h"
#include "storage/files/FileObject.h"
#include "storage/files/FilePaths.h"
#include "storage/files/FileReferenceObject.h"
#include "vm/core/AvmCore.h"
#include "vm/exec/CompiledBody.h"
#include "vm/exec/TryFrame.h"
#include "vm/library/data/ByteArrayClass.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/objects/ClassClosure.h"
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
namespace FileStatic = Abc::File::Static;

constexpr auto kFileSeparator =
    Nerith::slotField<Nerith::String*, FileClass>(FileStatic::kAnchor, FileStatic::Offset::_separator);
constexpr auto kFileLineEnding =
    Nerith::slotField<Nerith::String*, FileClass>(FileStatic::kAnchor, FileStatic::Offset::_lineEnding);

}  // namespace

TaggedValue FileReference::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue FileReference::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    namespace ReferenceStatic = Abc::FileReference::Static;
    Nerith::slotField<int32_t, FileReferenceClass>(ReferenceStatic::kAnchor,
                                                   ReferenceStatic::Offset::kInvalidParamError)
        .set(self, 2004);
    Nerith::slotField<int32_t, FileReferenceClass>(ReferenceStatic::kAnchor,
                                                   ReferenceStatic::Offset::kNullPointerError)
        .set(self, 2007);
    Nerith::slotField<int32_t, FileReferenceClass>(ReferenceStatic::kAnchor,
                                                   ReferenceStatic::Offset::kInvalidCallError)
        .set(self, 2037);
    Nerith::slotField<int32_t, FileReferenceClass>(ReferenceStatic::kAnchor,
                                                   ReferenceStatic::Offset::kLocalSecurityError)
        .set(self, 2028);
    return kUndefinedValue;
}

namespace {

Nerith::ClassClosure* byteArrayClass(PlayerToplevel* toplevel) {
    return toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId);
}

ScriptInstance* newByteArray(PlayerToplevel* toplevel) {
    Nerith::ClassClosure* byteArrays = byteArrayClass(toplevel);
    TaggedValue argv[] = {byteArrays->toValue()};
    return Nerith::scriptObjectOf(byteArrays->construct(0, argv));
}

}  // namespace

// _load(new ByteArray());
TaggedValue FileReference::load(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<FileReferenceObject*>(self)->_load(newByteArray(PlayerToplevel::of(self)));
    return kUndefinedValue;
}

// _ensureIsRootPlayer();
// var b:ByteArray = new ByteArray();
// if (data == null) throw new ArgumentError("data", 0);
// data is String or XML: its text (XML's markup); ByteArray: all its bytes;
// else String(data), a throw there becoming ArgumentError("data", 0).
// b.position = 0; _save(b, defaultFileName == null ? "" : defaultFileName);
TaggedValue FileReference::save(ScriptInstance* self, TaggedValue data, Nerith::String* defaultFileName,
                                MethodEnv* env) {
    CompiledFrame frame(env);
    PlayerToplevel* toplevel = PlayerToplevel::of(self);
    static_cast<FileReferenceClass*>(toplevel->playerClass(Abc::FileReference::kClassId))
        ->_ensureIsRootPlayer();
    ScriptInstance* bytes = newByteArray(toplevel);
    Nerith::ByteArray& store = static_cast<Nerith::ByteArrayObject*>(bytes)->store();
    const auto refuseData = [&] {
        frame.throwValue(
            frame.construct(toplevel->builtinClass(Nerith::kBuiltinClassArgumentError)->toValue(),
                            frame.text("data"), frame.value(0)));
    };
    if (Nerith::isNullOrUndefined(data))
        refuseData();
    if (Nerith::isObjectValue(data) &&
        Nerith::scriptObjectOf(data)->traits()->subtypeof(byteArrayClass(toplevel)->instanceTraits())) {
        const Nerith::ByteArray& source =
            static_cast<Nerith::ByteArrayObject*>(Nerith::scriptObjectOf(data))->store();
        store.write(source.bytes(), source.length());
    } else {
        Nerith::String* text = Nerith::tryCatch(
            frame.core(), 0, [&] { return toplevel->dataToString(data); },
            [&](Nerith::Exception*) -> Nerith::String* { return nullptr; });
        if (text == nullptr)
            refuseData();
        const Nerith::UTF8Text utf8(text);
        store.write(utf8.c_str(), uint32_t(utf8.length()));
    }
    store.setPosition(0);
    static_cast<FileReferenceObject*>(self)->_save(
        bytes, defaultFileName != nullptr ? defaultFileName : frame.text(""));
    return kUndefinedValue;
}

// var n:String = name; if (n == null || n == "") return null;
// var i:int = n.lastIndexOf("."); return i < 0 ? null : n.substr(i + 1);
Nerith::String* FileReference::get_extension(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    Nerith::String* name = static_cast<FileReferenceObject*>(self)->get_name();
    if (name == nullptr || name->length() == 0)
        return nullptr;
    for (int32_t i = name->length() - 1; i >= 0; i--) {
        if (name->charAt(i) == '.')
            return name->substring(frame.core()->sharedStrings(), i + 1, name->length());
    }
    return nullptr;
}

TaggedValue FileReferenceList::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue FileReferenceList::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_FileReferenceList::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::FileReferenceList::kClassId,
                                       Abc::Script_FileReferenceList::Global::Name::FileReferenceList,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

TaggedValue Script_FileReference::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::FileReference::kClassId,
                                       Abc::Script_FileReference::Global::Name::FileReference,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

// (the privilege "file", before anything runs)
// super();
// if (path != null) { if (pathIsURL.test(path)) url = path; else nativePath = path; }
TaggedValue File::constructor(ScriptInstance* self, Nerith::String* path, MethodEnv* env) {
    CompiledFrame frame(env);
    static_cast<FileObject*>(self)->checkFilePrivilege();
    frame.constructSuper(self);
    if (path != nullptr) {
        const Nerith::UTF8Text text(path);
        const uint32_t name = filepaths::isFileUrl(text.c_str()) ? Abc::File::Instance::Name::url
                                                                 : Abc::File::Instance::Name::nativePath;
        frame.setProperty(name, self, frame.value(path));
    }
    return kUndefinedValue;
}

// _separator = initSeparator();
// _lineEnding = (function ():String { return separator == "\\" ? "\r\n" : "\n"; })();
TaggedValue File::classInitializer(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    // This platform's separator is the slash.
    kFileSeparator.set(self, frame.text("/"));
    Nerith::ScopeStack<1> scopes;
    scopes.push(self);
    ScriptInstance* lineEnding = Nerith::newFunction(frame, Abc::File::Method::classInitializer_function1, scopes);
    kFileLineEnding.set(self, Nerith::stringOf(frame.call(lineEnding->toValue(), Nerith::kNullObjectValue)));
    return kUndefinedValue;
}

Nerith::String* File::classInitializer_function1(TaggedValue, MethodEnv* env) {
    CompiledFrame frame(env);
    ScriptInstance* file = Nerith::scriptObjectOf(frame.capturedScope(0));
    Nerith::String* separator = kFileSeparator.get(file);
    return frame.text(separator != nullptr && separator->equalsLatin1("\\") ? "\r\n" : "\n");
}

Nerith::String* File::static_get_separator(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kFileSeparator.get(self);
}

Nerith::String* File::static_get_lineEnding(ScriptInstance* self, MethodEnv* env) {
    CompiledFrame frame(env);
    return kFileLineEnding.get(self);
}

TaggedValue Script_File::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(
        global, Abc::File::kClassId, Abc::Script_File::Global::Name::File,
        {Abc::Referenced::Object, Abc::EventDispatcher::kName, Abc::FileReference::kName}, env);
}

// super(); the three texts as given.
TaggedValue FileFilter::constructor(ScriptInstance* self, Nerith::String* description, Nerith::String* extension,
                                    Nerith::String* macType, MethodEnv* env) {
    CompiledFrame frame(env);
    frame.constructSuper(self);
    auto* filter = static_cast<FileFilterObject*>(self);
    filter->set_description(description);
    filter->set_extension(extension);
    filter->set_macType(macType);
    return kUndefinedValue;
}

TaggedValue FileFilter::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_FileFilter::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::FileFilter::kClassId, Abc::Script_FileFilter::Global::Name::FileFilter,
                                       {Abc::Referenced::Object}, env);
}

TaggedValue FileStream::constructor(ScriptInstance* self, MethodEnv* env) {
    return classbodies::constructBase(self, env);
}

TaggedValue FileStream::classInitializer(ScriptInstance*, MethodEnv* env) {
    return classbodies::initializeNothing(env);
}

TaggedValue Script_FileStream::scriptInitializer(ScriptInstance* global, MethodEnv* env) {
    return classbodies::defineOneClass(global, Abc::FileStream::kClassId,
                                       Abc::Script_FileStream::Global::Name::FileStream,
                                       {Abc::Referenced::Object, Abc::EventDispatcher::kName}, env);
}

ENUMERATION_CLASS_BODIES(FileMode, StringConstant, {Offset::READ, "read"}, {Offset::WRITE, "write"},
                         {Offset::UPDATE, "update"}, {Offset::APPEND, "append"})

}  // namespace PlayerScript::PlayerLibraryAbc::Compiled
