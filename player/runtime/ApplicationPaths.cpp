#include "player/runtime/ApplicationPaths.h"

#include <string>

#include "memory/SystemMalloc.h"
#include "player/RuntimeStorage.h"
#include "player/runtime/PlatformStringConversion.h"
#include "player/runtime/SWFPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "vm/strings/VmString.h"

namespace {

using FolderQuery = int (CTFileManager::*)(ZarvoFileString&);

CTFileManager* platformFiles() {
    SWFPlayer* globals = SWFPlayer::existing();
    return globals != nullptr ? globals->fileManager() : nullptr;
}

Nerith::String* platformTextAsScriptString(PlayerScript::PlayerAvmCore* core, const std::string& platformText) {
    if (platformText.empty())
        return nullptr;
    // The folder is a platform string: the player's text is its UTF-16.
    char16_t* units = cfStringToUTF16(&platformText);
    if (units == nullptr)
        return nullptr;
    Nerith::String* path = core->newStringUTF16(units);
    TXgc::systemFree(units);
    return path;
}

Nerith::String* folderAsScriptString(PlayerScript::PlayerAvmCore* core, FolderQuery query) {
    CTFileManager* files = platformFiles();
    ZarvoFileString folder;
    if (files == nullptr || (files->*query)(folder) != 1 || folder.isEmpty())
        return nullptr;
    return platformTextAsScriptString(core, folder.getUTF8());
}

}  // namespace

Nerith::String* applicationSupportPath(PlayerScript::PlayerAvmCore* core) {
    return folderAsScriptString(core, &CTFileManager::getApplicationSupportDirectory);
}

Nerith::String* applicationFolderPath(PlayerScript::PlayerAvmCore* core) {
    return folderAsScriptString(core, &CTFileManager::getBundlePath);
}

Nerith::String* runtimeStoragePath(PlayerScript::PlayerAvmCore* core) {
    return platformTextAsScriptString(core, runtimeStorageDirectory(platformFiles()));
}

Nerith::String* applicationIdentityText(PlayerScript::PlayerAvmCore*, Nerith::String*, Nerith::String*) {
    // Without both values there is no text to ask for, and with them the
    // platform's identity service would make it: this platform has none.
    return nullptr;
}
