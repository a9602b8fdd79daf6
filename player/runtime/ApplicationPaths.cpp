#include "player/runtime/ApplicationPaths.h"

#include <string>

#include "memory/SystemMalloc.h"
#include "player/runtime/PlatformStringConversion.h"
#include "player/runtime/SWFPlayer.h"
#include "player/script/PlayerAvmCore.h"
#include "player/util/CTFileManager.h"
#include "player/util/ZarvoFileString.h"
#include "vm/strings/VmString.h"

namespace {

using FolderQuery = int (CTFileManager::*)(ZarvoFileString&);

Nerith::String* folderAsScriptString(PlayerScript::PlayerAvmCore* core, FolderQuery query) {
    SWFPlayer* globals = SWFPlayer::existing();
    CTFileManager* files = globals != nullptr ? globals->fileManager() : nullptr;
    ZarvoFileString folder;
    if (files == nullptr || (files->*query)(folder) != 1 || folder.isEmpty())
        return nullptr;
    // The folder is a platform string: the player's text is its UTF-16.
    const std::string platformText = folder.getUTF8();
    char16_t* units = cfStringToUTF16(&platformText);
    if (units == nullptr)
        return nullptr;
    Nerith::String* path = core->newStringUTF16(units);
    TXgc::systemFree(units);
    return path;
}

}  // namespace

Nerith::String* applicationSupportPath(PlayerScript::PlayerAvmCore* core) {
    return folderAsScriptString(core, &CTFileManager::getApplicationSupportDirectory);
}

Nerith::String* applicationFolderPath(PlayerScript::PlayerAvmCore* core) {
    return folderAsScriptString(core, &CTFileManager::getBundlePath);
}

Nerith::String* applicationIdentityText(PlayerScript::PlayerAvmCore*, Nerith::String*, Nerith::String*) {
    // Without both values there is no text to ask for, and with them the
    // platform's identity service would make it: this platform has none.
    return nullptr;
}
