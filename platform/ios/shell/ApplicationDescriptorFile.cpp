#include "platform/ios/shell/ApplicationDescriptorFile.h"

#include "CoreLibraryConstants.h"
#include "PlayerLibraryConstants.h"
#include "platform/ios/app/DescriptorNamespaces.h"
#include "player/runtime/QORRuntime.h"
#include "player/runtime/RuntimeFiles.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/core/AvmCore.h"
#include "vm/library/e4x/XMLClass.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/values/TaggedValue.h"

namespace appdescriptorfile {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;
using Nerith::TaggedValue;

// Calls the object's public method with the arguments, as script would.
TaggedValue callMethod(PlayerScript::PlayerToplevel* toplevel, Nerith::ScriptInstance* object,
                       const char* name, std::initializer_list<TaggedValue> arguments) {
    const TaggedValue method =
        toplevel->getPublicProperty(object->toValue(), toplevel->core()->internCString(name));
    TaggedValue argv[4] = {object->toValue()};
    uint32_t argc = 0;
    for (TaggedValue argument : arguments)
        argv[++argc] = argument;
    return toplevel->callValue(method, argc, argv);
}

Nerith::ScriptInstance* construct(Nerith::ClassClosure* cls) {
    TaggedValue argv[] = {cls->toValue()};
    return Nerith::scriptObjectOf(cls->construct(0, argv));
}

}  // namespace

Nerith::ScriptInstance* readDescriptorXML(QORRuntime& runtime, const std::string& path, std::string* text) {
    PlayerScript::PlayerToplevel* toplevel = runtime.toplevel();
    PlayerScript::PlayerAvmCore* core = runtime.avmCore();
    Nerith::ScriptInstance* bytes =
        construct(toplevel->builtinClass(Nerith::CoreLibraryAbc::ByteArray::kClassId));
    Nerith::ScriptInstance* stream = construct(toplevel->playerClass(Abc::FileStream::kClassId));
    Nerith::ScriptInstance* file =
        runtimefiles::newFile(toplevel, core->newStringUTF8(path.c_str(), int32_t(path.size())));
    callMethod(toplevel, stream, "open", {file->toValue(), Nerith::kNullObjectValue});
    const TaggedValue size = toplevel->getPublicProperty(file->toValue(), core->internCString("size"));
    callMethod(
        toplevel, stream, "readBytes",
        {bytes->toValue(), core->intToValue(0), core->uintToValue(uint32_t(core->valueToNumber(size)))});
    Nerith::String* contents = core->valueToString(bytes->toValue());
    if (text != nullptr)
        *text = Nerith::UTF8Text(contents).c_str();
    Nerith::ClassClosure* xmlClass = toplevel->builtinClass(Nerith::CoreLibraryAbc::XML::kClassId);
    TaggedValue argv[] = {xmlClass->toValue(), Nerith::stringValue(contents)};
    Nerith::ScriptInstance* xml = Nerith::scriptObjectOf(xmlClass->construct(1, argv));
    callMethod(toplevel, stream, "close", {});
    return xml;
}

int32_t descriptorNamespaceCode(QORRuntime& runtime, Nerith::ScriptInstance* xml) {
    PlayerScript::PlayerToplevel* toplevel = runtime.toplevel();
    // The root element's qualified name; the XML made from the file's text
    // is an XML object.
    const TaggedValue name = static_cast<Nerith::XMLObject*>(xml)->AS3_name();
    if (Nerith::isNullOrUndefined(name))
        return descriptorNamespaceVersion("");
    const TaggedValue uri = toplevel->getPublicProperty(name, toplevel->core()->internCString("uri"));
    const Nerith::UTF8Text text(toplevel->core()->valueToString(uri));
    return descriptorNamespaceVersion(text.c_str());
}

}  // namespace appdescriptorfile
