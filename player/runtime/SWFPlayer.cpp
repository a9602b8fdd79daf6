#include "player/runtime/SWFPlayer.h"

#include "memory/GCHeap.h"
#include "memory/HeapEntryFrame.h"
#include "platform/ios/player/CTPlayer.h"
#include "storage/files/ios/PosixFileManager.h"
#include "storage/sharedobject/SharedObjectList.h"

namespace {

SWFPlayer* g_instance = nullptr;

}  // namespace

SWFPlayer* SWFPlayer::instance(bool debuggerEnabled, TXgc::GC* collector) {
    if (g_instance == nullptr)
        g_instance = new SWFPlayer(debuggerEnabled, collector);
    return g_instance;
}

SWFPlayer* SWFPlayer::existing() {
    return g_instance;
}

SWFPlayer::SWFPlayer(bool debuggerEnabled, TXgc::GC* collector) : m_playerCollector(collector) {
    coreGlobals.debuggerEnabled = debuggerEnabled;
    // A player made while the heap aborts would be closed by its first
    // entry: none is made, and callers do nothing with the missing player.
    if (TXgc::GCHeap::isInAbortState())
        return;
    m_player = new CTPlayer(&coreGlobals, m_playerCollector);
}

SWFPlayer::~SWFPlayer() {
    if (m_player != nullptr) {
        m_player->deleteSelf();
        m_player = nullptr;
    }
    if (g_instance == this)
        g_instance = nullptr;
}

void SWFPlayer::stopPlayer() {
    if (m_player != nullptr)
        m_player->stop();
}

void SWFPlayer::setFolders(const char* storageRoot, const char* applicationFolder) {
    m_fileManager = std::make_unique<PosixFileManager>(storageRoot, applicationFolder);
    if (m_player == nullptr)
        return;
    m_player->lendContentFileManager(m_fileManager.get());
    // The player was made before the runtime knew its folders, so it has no
    // file managers of its own: its shared objects live under the runtime's
    // storage root, or nowhere (every getLocal would fail).
    if (m_player->getFileManager() == nullptr)
        m_player->sharedObjects()->setFileManagers(m_fileManager.get(), m_fileManager.get());
}
