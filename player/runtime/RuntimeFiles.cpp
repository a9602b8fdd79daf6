#include "player/runtime/RuntimeFiles.h"

#include "PlayerLibraryConstants.h"
#include "player/script/PlayerAvmCore.h"
#include "player/script/PlayerToplevel.h"
#include "vm/objects/ClassClosure.h"
#include "vm/objects/ScriptInstance.h"
#include "vm/strings/VmString.h"

namespace runtimefiles {

namespace {

namespace Abc = PlayerScript::PlayerLibraryAbc;

Nerith::String* stringProperty(PlayerScript::PlayerToplevel* toplevel, Nerith::ScriptInstance* file,
                               const char* name) {
    Nerith::AvmCore* core = toplevel->core();
    return core->stringOrNullOf(toplevel->getPublicProperty(file->toValue(), core->internCString(name)));
}

}  // namespace

Nerith::ScriptInstance* newFile(PlayerScript::PlayerToplevel* toplevel, Nerith::String* path) {
    Nerith::ClassClosure* fileClass = toplevel->playerClass(Abc::File::kClassId);
    Nerith::TaggedValue argv[] = {fileClass->toValue(),
                                  path != nullptr ? Nerith::stringValue(path) : Nerith::kNullStringValue};
    return Nerith::scriptObjectOf(fileClass->construct(1, argv));
}

Nerith::ScriptInstance* newFileOfUrl(PlayerScript::PlayerToplevel* toplevel, Nerith::String* url) {
    Nerith::ScriptInstance* file = newFile(toplevel, nullptr);
    toplevel->setPublicProperty(file->toValue(), toplevel->core()->internCString("url"),
                                Nerith::stringValue(url));
    return file;
}

Nerith::String* nativePathOf(PlayerScript::PlayerToplevel* toplevel, Nerith::ScriptInstance* file) {
    return stringProperty(toplevel, file, "nativePath");
}

Nerith::String* urlOf(PlayerScript::PlayerToplevel* toplevel, Nerith::ScriptInstance* file) {
    return stringProperty(toplevel, file, "url");
}

}  // namespace runtimefiles
