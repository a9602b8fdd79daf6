// SWFPlayer: the process-wide holder of what the platform layer and the
// player share: the platform globals and the one player (a CTPlayer). The
// runtime host makes it once at start and deletes it at shutdown; between
// the two the player never changes.
#pragma once

#include <memory>

#include "player/runtime/CoreGlobalsHost.h"

class CTFileManager;

namespace TXgc {
class GC;
}

class SWFPlayer final : public CoreGlobalsHost {
public:
    // The singleton: the first call makes it with the flag (and its player
    // on `collector`); later calls ignore both until it is deleted.
    static SWFPlayer* instance(bool debuggerEnabled, TXgc::GC* collector);
    // The singleton, or null.
    static SWFPlayer* existing();
    // Deletes the player, then the globals.
    ~SWFPlayer() override;

    // Null when the player could not be made (the heap aborts).
    CTPlayer* getPlayer() override { return m_player; }
    CTGlobals* getCoreGlobals() override { return &coreGlobals; }
    void stopPlayer() override;

    // The platform's file system over the application's folders: its
    // storage root (empty: none) and the application folder, both UTF-8.
    // Null until the runtime host sets the folders.
    CTFileManager* fileManager() const { return m_fileManager.get(); }
    void setFolders(const char* storageRoot, const char* applicationFolder);

private:
    SWFPlayer(bool debuggerEnabled, TXgc::GC* collector);

    TXgc::GC* const m_playerCollector;
    CTPlayer* m_player = nullptr;
    std::unique_ptr<CTFileManager> m_fileManager;
};
