// The marks the phone keeps on an item, kept here as the item's extended
// attributes: whether device backups leave it out.
#include <errno.h>
#include <sys/xattr.h>

#include "storage/files/ios/PosixFileManager.h"

namespace {

constexpr const char* kBackupMark = "user.tilerunner.excluded-from-backup";

}  // namespace

int PosixFileManager::setExcludedFromBackup(const ZarvoFileString& path, bool excluded) {
    const char* name = path.getUTF8();
    if (name == nullptr || name[0] == 0)
        return 0;
    if (excluded)
        return setxattr(name, kBackupMark, "1", 1, 0) == 0 ? 1 : 0;
    // An item without the mark is already what was asked.
    return removexattr(name, kBackupMark) == 0 || errno == ENODATA ? 1 : 0;
}

int PosixFileManager::isExcludedFromBackup(const ZarvoFileString& path) {
    const char* name = path.getUTF8();
    if (name == nullptr || name[0] == 0)
        return 0;
    char value = 0;
    return getxattr(name, kBackupMark, &value, 1) == 1 && value == '1' ? 1 : 0;
}
