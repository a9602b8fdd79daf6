// What the phone keeps about a File's item, and what it refuses: the backup
// mark, the download mark, the icon, opening with another application.
#include <string>

#include "player/script/PlayerErrorIds.h"
#include "player/script/PlayerToplevel.h"
#include "storage/files/FileObject.h"
#include "storage/files/FileRoots.h"
#include "storage/files/ios/PosixFileManager.h"
#include "vm/objects/BuiltinClassTable.h"

namespace PlayerScript {

Nerith::TaggedValue FileObject::get_icon() {
    checkReadAccess();
    return Nerith::kNullObjectValue;
}

bool FileObject::get_preventBackup() {
    if (path() == nullptr || path()->length() == 0)
        return m_preventBackup;
    PosixFileManager files("");
    const ZarvoFileString native(pathText().c_str());
    if (files.exists(native) == 0)
        return m_preventBackup;
    return files.isExcludedFromBackup(native) != 0;
}

void FileObject::set_preventBackup(bool value) {
    m_preventBackup = value;
    if (path() == nullptr || path()->length() == 0)
        return;
    PosixFileManager files("");
    const ZarvoFileString native(pathText().c_str());
    // Where the system keeps no mark the value stays only here.
    if (files.exists(native) != 0)
        files.setExcludedFromBackup(native, value);
}

bool FileObject::get_downloaded() {
    checkReadAccess();
    PosixFileManager files("");
    return files.getDownloadedStatus(ZarvoFileString(pathText().c_str())) != 0;
}

void FileObject::set_downloaded(bool value) {
    checkReadAccess();
    PosixFileManager files("");
    if (files.setDownloadedStatus(ZarvoFileString(pathText().c_str()), "", "", value) != 1)
        throwLastError(files);
}

void FileObject::openWithDefaultApplication() {
    PlayerToplevel* toplevel = PlayerToplevel::of(this);
    const std::string native = pathText();
    const std::string& bundle = FileRoots::applicationDirectory();
    if (!bundle.empty() && filepaths::hasPathPrefix(native, bundle))
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kFileErrorIllegalPath);
    checkReadAccess();
    PosixFileManager files("");
    const ZarvoFileString path(native.c_str());
    if (files.isBlackListed(path) != 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIllegalOperationError, kFileErrorAccessDenied);
    if (files.exists(path) == 0)
        toplevel->throwPlayerErrorOfClass(Nerith::kBuiltinClassIOError, kFileErrorMissing);
    // The system opens nothing and names no error of its own: IOError 2038
    // rather than an id left over from an earlier call.
    files.setLastError(kFileErrorNone);
    if (files.openWithDefaultApplication(path) != 1)
        throwLastError(files);
}

}  // namespace PlayerScript
