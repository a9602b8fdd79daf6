#include "storage/files/FileObject.h"

#include <string>

#include "player/script/PlayerToplevel.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "storage/files/ios/PosixFileManager.h"
#include "vm/core/AvmCore.h"
#include "vm/library/NativeClassCreation.h"
#include "vm/objects/BuiltinClassTable.h"
#include "vm/strings/StringText.h"
#include "vm/strings/VmString.h"
#include "vm/errors/ErrorIds.h"

namespace PlayerScript {

namespace {


}  // namespace

FileClass::FileClass(Nerith::DispatchTable* classTable)
    : FileReferenceClass(classTable, Nerith::createNativeInstance<FileObject>) {}

Nerith::ClassClosure* FileClass::createClassClosure(Nerith::DispatchTable* classTable) {
    return Nerith::createNativeClassObject<FileClass>(classTable);
}

void FileObject::throwArgumentError(int32_t id, const char* parameter) {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    if (id == Nerith::kErrorNullParameter)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, id,
                                          {toplevel->errorArg(parameter)});
    toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassArgumentError, id);
}

void FileObject::set_nativePath(Nerith::String* value) {
    if (value == nullptr)
        throwArgumentError(Nerith::kErrorNullParameter, "nativePath");
    const Nerith::UTF8Text text(value);
    if (text.length() == 0 || text.c_str()[0] != '/')
        throwArgumentError(Nerith::kErrorInvalidParameter, nullptr);
    setPath(core()->newStringUTF8(filepaths::normalizePath(text.c_str()).c_str()));
    m_urlRoot = filepaths::UrlRoot::kFile;
}

void FileObject::set_url(Nerith::String* value) {
    if (value == nullptr)
        throwArgumentError(Nerith::kErrorNullParameter, "url");
    const Nerith::UTF8Text text(value);
    std::string nativePath;
    filepaths::UrlRoot root = filepaths::UrlRoot::kFile;
    if (!filepaths::pathFromUrl(text.c_str(), nativePath, root))
        throwArgumentError(Nerith::kErrorInvalidParameter, nullptr);
    setPath(core()->newStringUTF8(nativePath.c_str()));
    m_urlRoot = root;
}

Nerith::String* FileObject::get_url() {
    Nerith::String* nativePath = path();
    if (nativePath == nullptr)
        return nullptr;
    const Nerith::UTF8Text text(nativePath);
    return core()->newStringUTF8(filepaths::urlFromPath(text.c_str(), m_urlRoot).c_str());
}

double FileObject::get_size() {
    Nerith::String* nativePath = path();
    ZarvoFileString filePath;
    uint64_t size = 0;
    if (nativePath != nullptr) {
        filePath.setFromVmString(nativePath);
        // Reading needs no storage folders: a file manager without a root.
        PosixFileManager files("");
        if (files.exists(filePath) == 1 && files.getPathSize(filePath, &size) == 1)
            return double(size);
    }
    PlayerToplevel::of(this)->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kFileErrorMissing);
}

}  // namespace PlayerScript
