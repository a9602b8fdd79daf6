#include "player/RuntimeStorage.h"

#include <cstring>

#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"

namespace {

constexpr int kMaxLinksFollowed = 30;

}  // namespace

std::string runtimeStorageDirectory(CTFileManager* files) {
    ZarvoFileString path;
    if (files == nullptr || files->getApplicationSupportDirectory(path) == 0)
        return {};
    path.appendPathComponent("Korva");
    path.appendPathComponent("QOR");
    // At most kMaxLinksFollowed links are followed (a loop ends there).
    for (int i = 0; i < kMaxLinksFollowed; i++) {
        const std::string before = path.getUTF8();
        if (files->readLink(path) == 0 || before == path.getUTF8())
            break;
    }
    return path.getUTF8();
}

std::string settingsFilePath(CTFileManager* files) {
    const std::string folder = runtimeStorageDirectory(files);
    return folder.empty() ? folder : folder + "/settings.txt";
}
